#include "save/progress_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <string>
#include <utility>

namespace vemla::save {
namespace {

// What a byte of the progress line puts in its cell. The game writes only capitals and the
// empty-cell byte; a lower-case letter is taken as its capital and anything else as empty, so
// that a damaged file can never bring a character the board has no glyph for.
char cell_letter(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte);
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 'a' + 'A');
  return 0;
}

// The number at the start of a second line split off by hand, after any blanks.
std::optional<int> number_in(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  int value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) {
    return std::nullopt;
  }
  return value;
}

// Where the cursor may stand: a cell of the grid, 1 to 125.
bool is_grid_cell(int number) { return number >= 1 && number <= puzzle::kCellCount; }

// The cursor's cell for the second line's number, however the line ended: that cell, else (none,
// or no cell of the grid) cell 1.
int cursor_cell_for(std::optional<int> number) {
  return number && is_grid_cell(*number) ? *number : 1;
}

}  // namespace

std::optional<Progress> read_progress(platform::Files& files, std::string_view name) {
  using platform::ErrorCode;
  const ErrorCode open_error = files.open_for_reading(name);
  if (open_error == ErrorCode::bad_file_number || open_error == ErrorCode::file_not_found ||
      open_error == ErrorCode::bad_file_name) {
    return std::nullopt;
  }
  std::string line;
  int cursor = 0;
  files.read_line(line);
  const ErrorCode cursor_error = files.read_integer(cursor);
  // A file with bare LF line ends comes back as one line with nothing after it: split it at the
  // first LF. An LF in a line that a CR ended is just another byte of that line.
  std::string second;
  bool second_cut = false;
  if (std::size_t lf = line.find('\n');
      cursor_error == ErrorCode::past_end_of_file && lf != std::string::npos) {
    second = line.substr(lf + 1);
    line.resize(lf);
    // A second line that the longest line cut holds no whole number either.
    second_cut = files.read_was_cut();
  }
  files.close();

  Progress progress;
  // Nothing of a file that failed part-way is offered back: it may be anything.
  if (files.unreadable()) {
    progress.unreadable = files.unreadable()->reason;
    return progress;
  }
  // The game's own read of the number, or one of a line split off at a bare LF.
  const std::optional<int> number = !second.empty()
                                        ? (second_cut ? std::nullopt : number_in(second))
                                    : cursor_error == ErrorCode::none ? std::optional(cursor)
                                                                      : std::nullopt;
  progress.cursor_cell = cursor_cell_for(number);
  // A line shorter than 125 bytes leaves the remaining cells empty; bytes past 125 are ignored.
  for (std::size_t k = 0; k < progress.letters.size() && k < line.size(); ++k) {
    progress.letters[k] = cell_letter(static_cast<unsigned char>(line[k]));
    if (progress.letters[k] != 0) progress.letters_found = true;
  }
  return progress;
}

std::string spare_name(std::string_view name, const std::tm& when, int n) {
  const std::size_t dot = std::min(name.rfind('.'), name.size());
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "-%Y%m%d-%H%M%S", &when);
  std::string spare = std::string(name.substr(0, dot)) + stamp.data();
  if (n > 1) spare += "-" + std::to_string(n);
  return spare + std::string(name.substr(dot));
}

bool is_spare_name(std::string_view candidate, std::string_view name) {
  const std::size_t dot = std::min(name.rfind('.'), name.size());
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = name.substr(dot);
  if (!candidate.starts_with(stem) || !candidate.ends_with(extension)) return false;
  candidate.remove_prefix(stem.size());
  candidate.remove_suffix(extension.size());
  // "-YYYYMMDD-HHMMSS", then "-n" or nothing.
  const auto digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (candidate.size() < 16 || candidate[0] != '-' || candidate[9] != '-' ||
      !digits(candidate.substr(1, 8)) || !digits(candidate.substr(10, 6))) {
    return false;
  }
  candidate.remove_prefix(16);
  return candidate.empty() || (candidate[0] == '-' && digits(candidate.substr(1)));
}

std::optional<std::string> newest_spare(const std::vector<std::string>& names,
                                        std::string_view name) {
  // "-YYYYMMDD-HHMMSS" sorts as text; the turn after it as a number (-10 after -9).
  const std::size_t stem = std::min(name.rfind('.'), name.size());
  const auto order = [stem](const std::string& spare) {
    const std::string stamp = spare.substr(stem, 16);
    const std::string rest = spare.substr(stem + 16);
    const int n = rest.starts_with("-") ? std::atoi(rest.c_str() + 1) : 1;
    return std::make_pair(stamp, n);
  };
  std::optional<std::string> newest;
  for (const std::string& candidate : names) {
    if (!is_spare_name(candidate, name)) continue;
    if (!newest || order(candidate) > order(*newest)) newest = candidate;
  }
  return newest;
}

namespace {

// The first line: each cell's letter, or the empty-cell byte.
std::string progress_line(const puzzle::Board& board) {
  std::string line(puzzle::kCellCount, static_cast<char>(kEmptyCellByte));
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    if (char c = board.letter(cell); c != 0) line[static_cast<std::size_t>(cell - 1)] = c;
  }
  return line;
}

}  // namespace

std::string progress_bytes(const puzzle::Board& board) {
  return progress_line(board) + "\r\n " + std::to_string(board.current_cell) + " \r\n";
}

platform::ErrorCode write_progress(platform::Files& files, std::string_view name,
                                   const puzzle::Board& board, bool new_file) {
  using platform::ErrorCode;
  const std::string line = progress_line(board);
  // Once a step fails the save is lost: the later writes are skipped, so the reason the player is
  // told stays that of the first failure. The close still runs, to drop the unfinished file.
  const ErrorCode opened =
      new_file ? files.open_new_for_writing(name) : files.open_for_writing(name);
  if (opened != ErrorCode::none) return opened;
  ErrorCode error = files.write_line(line);
  if (error == ErrorCode::none) error = files.write_integer(board.current_cell);
  if (error == ErrorCode::none) return files.close();
  files.close();
  return error;
}

ProgressFileFlaw find_progress_file_flaw(std::span<const std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  if (size < kSmallestProgressFile || size > kLargestProgressFile) {
    return ProgressFileFlaw::wrong_size;
  }
  const auto line_end_at = [bytes](std::size_t at) {
    return bytes[at] == '\r' && bytes[at + 1] == '\n';
  };
  constexpr std::size_t kCells = puzzle::kCellCount;
  if (!line_end_at(kCells) || !line_end_at(size - 2)) return ProgressFileFlaw::wrong_line_ends;

  bool letters = false;
  for (const std::uint8_t byte : bytes.first(kCells)) {
    if (cell_letter(byte) != 0) {
      letters = true;
    } else if (byte != kEmptyCellByte) {
      return ProgressFileFlaw::stray_cell_byte;
    }
  }

  // " n ": a space, the digits without a leading zero, a space.
  const std::span<const std::uint8_t> cursor = bytes.subspan(kCells + 2, size - kCells - 4);
  const std::span<const std::uint8_t> digits = cursor.subspan(1, cursor.size() - 2);
  int cell = 0;
  for (const std::uint8_t digit : digits) {
    if (digit < '0' || digit > '9') return ProgressFileFlaw::bad_cursor_cell;
    cell = cell * 10 + (digit - '0');
  }
  if (cursor.front() != ' ' || cursor.back() != ' ' || digits.front() == '0' ||
      !is_grid_cell(cell)) {
    return ProgressFileFlaw::bad_cursor_cell;
  }
  return letters ? ProgressFileFlaw::none : ProgressFileFlaw::no_letters;
}

bool is_progress_file_start(std::string_view bytes) {
  if (bytes.size() > kLargestProgressFile) return false;
  const std::size_t cells = std::min(bytes.size(), std::size_t{puzzle::kCellCount});
  for (const char c : bytes.substr(0, cells)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != kEmptyCellByte && (byte < 'A' || byte > 'Z')) return false;
  }
  // What follows the cells, as far as it goes: CR LF, a space, 1 to 3 digits, a space, CR LF.
  std::string_view rest = bytes.substr(cells);
  constexpr std::string_view kLineEnd = "\r\n ";
  const std::string_view head = kLineEnd.substr(0, std::min(rest.size(), kLineEnd.size()));
  if (!rest.starts_with(head)) return false;
  rest.remove_prefix(head.size());
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits > 3) return false;
  rest.remove_prefix(digits);
  constexpr std::string_view kEnd = " \r\n";
  return (digits > 0 || rest.empty()) && kEnd.starts_with(rest);
}

}  // namespace vemla::save
