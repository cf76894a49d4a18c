/*
 * Builds the crossword as one byte vector and writes it to disk. The header is allocated zeroed
 * and its size and clue-count fields are filled first, because a checksum covers them. The two
 * grids and the clue list are then made, summed and appended behind the header with the other
 * strings. Clue order has to be the same in the checksum and in the body, so both use one list.
 */
#include "puzzle/puz_export.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/solution.hpp"

namespace vemla::puzzle {
namespace {

constexpr std::string_view kTitle = "The KESTRAVON Crossword VOL I - 8";
constexpr std::string_view kAuthor = "Ambrelquist";
constexpr std::string_view kCopyright = "(c) 1995 Ambrelquist";
constexpr std::size_t kHeaderSize = 0x34;

// The format's running checksum: rotate right one bit, then add the byte.
std::uint16_t checksum(const std::uint8_t* data, std::size_t size, std::uint16_t sum) {
  for (std::size_t i = 0; i < size; ++i) {
    // The low bit comes back as bit 15, so 0x0003 becomes 0x8001; the addition below wraps at 16
    // bits.
    sum = static_cast<std::uint16_t>((sum & 1) != 0 ? (sum >> 1) + 0x8000 : sum >> 1);
    sum = static_cast<std::uint16_t>(sum + data[i]);
  }
  return sum;
}

// A NUL adds nothing but still rotates the sum, so with_nul changes the result.
std::uint16_t checksum(std::string_view text, std::uint16_t sum, bool with_nul) {
  sum = checksum(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), sum);
  if (with_nul) {
    const std::uint8_t nul = 0;
    sum = checksum(&nul, 1, sum);
  }
  return sum;
}

// Low byte first: 0x1234 is stored as 34 12. Both bytes must already exist in out.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The clues as the format orders them: by first cell in reading order, Across before Down.
std::vector<std::string_view> clues_in_file_order() {
  std::vector<std::string_view> clues;
  std::size_t across = 0;
  std::size_t down = 0;
  // One pass is enough because both word tables run in order of first cell. Cell 1 gives 1 Across,
  // then 1 Down; cell 2 gives only 2 Down.
  for (int cell = 1; cell <= kCellCount; ++cell) {
    if (across < kAcrossWords.size() && kAcrossWords[across].first_cell == cell) {
      clues.push_back(kAcrossClues[across++]);
    }
    if (down < kDownWords.size() && kDownWords[down].first_cell == cell) {
      clues.push_back(kDownClues[down++]);
    }
  }
  return clues;
}

// Text checksum over the strings: title, author and copyright with their NULs, clues without.
std::uint16_t strings_checksum(const std::vector<std::string_view>& clues, std::uint16_t sum) {
  sum = checksum(kTitle, sum, true);
  sum = checksum(kAuthor, sum, true);
  sum = checksum(kCopyright, sum, true);
  for (std::string_view clue : clues) sum = checksum(clue, sum, false);
  return sum;
}

}  // namespace

std::vector<std::uint8_t> build_puz_file() {
  constexpr std::size_t kCells = kGridSize * kGridSize;
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  const char magic[] = "ACROSS&DOWN";
  // sizeof counts the closing NUL, so the 12 bytes fill 0x02 to 0x0D, right up to the checksum at
  // 0x0E.
  std::memcpy(&out[0x02], magic, sizeof magic);
  std::memcpy(&out[0x18], "1.3", 4);
  out[0x2C] = kGridSize;
  out[0x2D] = kGridSize;
  const std::vector<std::string_view> clues = clues_in_file_order();
  put16(out, 0x2E, static_cast<std::uint16_t>(clues.size()));
  put16(out, 0x30, 1);

  // Solution letters sit at the even positions of each 27-character solution row.
  std::vector<std::uint8_t> solution;
  std::vector<std::uint8_t> blank;
  for (int row = 0; row < kGridSize; ++row) {
    for (int column = 0; column < kGridSize; ++column) {
      // The map decides what is black, since the solution row holds a block character there. For a
      // letter, column 2 of the top row reads index 5, the S of SEAT.
      const bool black = kBlackSquareMap[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#';
      const char letter = kSolutionRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(2 * column + 1)];
      solution.push_back(static_cast<std::uint8_t>(black ? '.' : letter));
      blank.push_back(static_cast<std::uint8_t>(black ? '.' : '-'));
    }
  }

  // Covers 0x2C to 0x33, so it must follow the writes to those fields.
  const std::uint16_t cib = checksum(&out[0x2C], 8, 0);
  const std::uint16_t sum_solution = checksum(solution.data(), kCells, 0);
  const std::uint16_t sum_blank = checksum(blank.data(), kCells, 0);
  const std::uint16_t sum_strings = strings_checksum(clues, 0);
  // Each call takes the previous sum as its seed, chaining header fields, solution, blank grid and
  // strings; another order would give another value.
  std::uint16_t whole = checksum(solution.data(), kCells, cib);
  whole = checksum(blank.data(), kCells, whole);
  whole = strings_checksum(clues, whole);
  put16(out, 0x00, whole);
  put16(out, 0x0E, cib);
  const std::uint16_t parts[4] = {cib, sum_solution, sum_blank, sum_strings};
  const char low_mask[] = "ICHE";
  const char high_mask[] = "ATED";
  for (int i = 0; i < 4; ++i) {
    // Low bytes go to 0x10-0x13 and high bytes to 0x14-0x17, each XORed with its mask letter:
    // 0x1234 in slot 0 gives 0x7D and 0x53.
    out[static_cast<std::size_t>(0x10 + i)] = static_cast<std::uint8_t>(low_mask[i] ^ (parts[i] & 0xFF));
    out[static_cast<std::size_t>(0x14 + i)] = static_cast<std::uint8_t>(high_mask[i] ^ (parts[i] >> 8));
  }

  out.insert(out.end(), solution.begin(), solution.end());
  out.insert(out.end(), blank.begin(), blank.end());
  auto put_string = [&out](std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  };
  put_string(kTitle);
  put_string(kAuthor);
  put_string(kCopyright);
  for (std::string_view clue : clues) put_string(clue);
  // Empty notes still take their one NUL; strings_checksum leaves them out.
  put_string("");  // notes
  return out;
}

std::string write_puz_file(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = build_puz_file();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late write failure shows up in the check below.
  if (out) out.close();
  if (!out) return path.string() + ": " + std::strerror(errno);
  return "";
}

}  // namespace vemla::puzzle
