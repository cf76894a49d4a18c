#include "save/progress_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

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

// The cursor cell from the text of the second line; outside 1..125 (or no number) it is cell 1.
int cursor_cell_from(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return 1;
  text.remove_prefix(start);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || value < 1 || value > puzzle::kCellCount) return 1;
  (void)end;
  return value;
}

// The first line of the file: a byte for each cell, its letter or the empty-cell byte.
std::string progress_line(const puzzle::Board& board) {
  std::string line(puzzle::kCellCount, static_cast<char>(kEmptyCellByte));
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    if (char c = board.letter(cell); c != 0) line[static_cast<std::size_t>(cell - 1)] = c;
  }
  return line;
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
  if (cursor_error != ErrorCode::none) cursor = 0;
  // A file with bare LF line ends comes back as one line with nothing after it: split it at the
  // first LF. An LF in a line that a CR ended is just another byte of that line.
  std::string second;
  if (std::size_t lf = line.find('\n');
      cursor_error == ErrorCode::past_end_of_file && lf != std::string::npos) {
    second = line.substr(lf + 1);
    line.resize(lf);
  }
  files.close();

  Progress progress;
  // Nothing of a file that failed part-way is offered back: it may be anything.
  if (files.unreadable()) {
    progress.unreadable = files.unreadable()->reason;
    return progress;
  }
  progress.cursor_cell = second.empty() ? (cursor >= 1 && cursor <= puzzle::kCellCount ? cursor : 1)
                                        : cursor_cell_from(second);
  // A line shorter than 125 bytes leaves the remaining cells empty; bytes past 125 are ignored.
  for (std::size_t k = 0; k < progress.letters.size() && k < line.size(); ++k) {
    progress.letters[k] = cell_letter(static_cast<unsigned char>(line[k]));
    if (progress.letters[k] != 0) progress.letters_found = true;
  }
  return progress;
}

std::string spare_name(const platform::Files& files, std::string_view name, const std::tm& when) {
  const std::size_t dot = std::min(name.rfind('.'), name.size());
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "-%Y%m%d-%H%M%S", &when);
  const std::string stem = std::string(name.substr(0, dot)) + stamp.data();
  const std::string_view extension = name.substr(dot);
  std::string candidate = stem + std::string(extension);
  // One save a run, and a second game in the folder is turned away: "-2" is already rare.
  for (int n = 2; n < 100 && files.exists(candidate); ++n) {
    candidate = stem + "-" + std::to_string(n) + std::string(extension);
  }
  return candidate;
}

platform::ErrorCode write_progress(platform::Files& files, std::string_view name,
                                   const puzzle::Board& board) {
  using platform::ErrorCode;
  const std::string line = progress_line(board);
  // Once a step fails the save is lost: the later writes are skipped, so the reason the player is
  // told stays that of the first failure. The close still runs, to drop the unfinished file.
  if (const ErrorCode error = files.open_for_writing(name); error != ErrorCode::none) return error;
  ErrorCode error = files.write_line(line);
  if (error == ErrorCode::none) error = files.write_integer(board.current_cell);
  if (error == ErrorCode::none) return files.close();
  files.close();
  return error;
}

std::string progress_file_bytes(const puzzle::Board& board) {
  return platform::line_bytes(progress_line(board)) + platform::integer_bytes(board.current_cell);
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
  if (cursor.front() != ' ' || cursor.back() != ' ' || digits.front() == '0' || cell < 1 ||
      cell > puzzle::kCellCount) {
    return ProgressFileFlaw::bad_cursor_cell;
  }
  return letters ? ProgressFileFlaw::none : ProgressFileFlaw::no_letters;
}

}  // namespace vemla::save
