/*
 * Builds the bytes of a crossword file in memory: a 0x34-byte header, the solution grid, the
 * player's grid, then the strings, each ended by a NUL. build_puz_file lays out everything with
 * the checksum fields still zero, sums the finished sections and only then writes the sums into
 * the header. The clue list from clues_in_file_order feeds the clue count, the strings and the
 * checksums, so the three agree. No state is kept between calls.
 */
#include "frontends/exports/puz_file.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace vemla::frontends::exports {
namespace {

constexpr std::size_t kHeaderSize = 0x34;
constexpr std::size_t kChecksumOffset = 0x00;
constexpr std::size_t kMagicOffset = 0x02;
constexpr std::size_t kCibChecksumOffset = 0x0E;
constexpr std::size_t kMaskedLowOffset = 0x10;
constexpr std::size_t kMaskedHighOffset = 0x14;
constexpr std::size_t kVersionOffset = 0x18;
constexpr std::size_t kCibOffset = 0x2C;  // width, height, clue count, puzzle type, scrambled
constexpr std::size_t kCibSize = 8;
// The explicit length of 12 keeps the closing NUL; built from the literal alone, the view would
// stop at 11 characters.
constexpr std::string_view kMagic{"ACROSS&DOWN\0", 12};
constexpr std::string_view kVersion{"1.3\0", 4};
constexpr std::string_view kMask = "ICHEATED";
constexpr std::uint16_t kPuzzleTypeNormal = 0x0001;
constexpr std::array<std::uint8_t, 1> kNul{0};

// The format's running checksum: rotate right by one bit, then add the byte.
std::uint16_t checksum(std::span<const std::uint8_t> bytes, std::uint16_t sum) {
  for (const std::uint8_t byte : bytes) {
    // The bit shifted out at the bottom comes back at the top: a sum of 0x0001 turns into 0x8000,
    // and adding 'A' (0x41) gives 0x8041. The casts drop any carry beyond 16 bits.
    sum = static_cast<std::uint16_t>((sum >> 1) | ((sum & 1U) << 15));
    sum = static_cast<std::uint16_t>(sum + byte);
  }
  return sum;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Low byte first, whatever the machine's own order: 0x1234 is stored as 34 12. Both bytes must
// already exist, as nothing is appended.
void put_u16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value) {
  file[at] = static_cast<std::uint8_t>(value & 0xFF);
  file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void append(std::vector<std::uint8_t>& file, std::string_view text) {
  file.insert(file.end(), text.begin(), text.end());
}

// An empty string still writes its NUL here, although strings_checksum skips it: a reader finds
// the strings by counting terminators.
void append_string(std::vector<std::uint8_t>& file, std::string_view text) {
  append(file, text);
  file.push_back(0);
}

// The clues in the file's order: by first cell in reading order, Across before Down at a cell
// that starts both, which is clue-number order.
std::vector<std::string_view> clues_in_file_order() {
  using puzzle::kAcrossClues;
  using puzzle::kAcrossWords;
  using puzzle::kDownClues;
  using puzzle::kDownWords;
  std::vector<std::string_view> clues;
  std::size_t a = 0;
  std::size_t d = 0;
  while (a < kAcrossWords.size() || d < kDownWords.size()) {
    // The test for the end of the Down list comes first, so neither list is read past its end. The
    // merge needs both lists sorted by first cell.
    const bool across_next =
        d == kDownWords.size() ||
        (a < kAcrossWords.size() && kAcrossWords[a].first_cell <= kDownWords[d].first_cell);
    clues.push_back(across_next ? kAcrossClues[a++] : kDownClues[d++]);
  }
  return clues;
}

// Checksum of the strings section: title, author, copyright with their NULs, the clues
// without, the notes with theirs; empty strings are left out.
std::uint16_t strings_checksum(std::span<const std::string_view> clues, std::uint16_t sum) {
  // The lambda holds sum by reference, so each call carries on from the previous one.
  const auto with_nul = [&sum](std::string_view text) {
    if (text.empty()) return;
    sum = checksum(bytes_of(text), sum);
    sum = checksum(kNul, sum);
  };
  for (const std::string_view text :
       {std::string_view(kPuzTitle), puzzle::kMaker, puzzle::kCopyright}) {
    with_nul(text);
  }
  for (const std::string_view clue : clues) sum = checksum(bytes_of(clue), sum);
  with_nul(kPuzNotes);
  return sum;
}

}  // namespace

std::vector<std::uint8_t> build_puz_file(const Letters& letters) {
  using puzzle::kGridSize;
  constexpr std::size_t cells = kGridSize * kGridSize;
  const std::vector<std::string_view> clues = clues_in_file_order();

  std::vector<std::uint8_t> file(kHeaderSize, 0);
  std::copy(kMagic.begin(), kMagic.end(), file.begin() + kMagicOffset);
  std::copy(kVersion.begin(), kVersion.end(), file.begin() + kVersionOffset);
  file[kCibOffset] = kGridSize;
  file[kCibOffset + 1] = kGridSize;
  put_u16(file, kCibOffset + 2, static_cast<std::uint16_t>(clues.size()));
  put_u16(file, kCibOffset + 4, kPuzzleTypeNormal);

  // Black squares are '.' in both grids; an empty cell of the player's grid is '-'.
  for (const auto& row : kSquares) {
    for (const Square& square : row) {
      file.push_back(static_cast<std::uint8_t>(square.black ? '.' : square.solution));
    }
  }
  for (const auto& row : kSquares) {
    for (const Square& square : row) {
      const char letter = player_letter(letters, square);
      // Black is tested before the letter, since player_letter gives 0 for a black square too and
      // would turn it into '-'.
      file.push_back(static_cast<std::uint8_t>(square.black ? '.' : letter != 0 ? letter : '-'));
    }
  }
  append_string(file, kPuzTitle);
  append_string(file, puzzle::kMaker);
  append_string(file, puzzle::kCopyright);
  for (const std::string_view clue : clues) append_string(file, clue);
  append_string(file, kPuzNotes);

  // Taken only after the last append, because a growing vector may move its bytes and leave the
  // span dangling. With 13 x 13 = 169 cells the solution starts at byte 52, the player's grid at
  // 221 and the strings at 390.
  const std::span<const std::uint8_t> all(file);
  const auto solution = all.subspan(kHeaderSize, cells);
  const auto grid = all.subspan(kHeaderSize + cells, cells);
  const std::uint16_t cib = checksum(all.subspan(kCibOffset, kCibSize), 0);
  // Runs from the inside out, each sum seeding the next: header fields, solution, player's grid,
  // strings. The parts below start from 0 instead.
  const std::uint16_t whole = strings_checksum(clues, checksum(grid, checksum(solution, cib)));
  const std::array<std::uint16_t, 4> parts{cib, checksum(solution, 0), checksum(grid, 0),
                                           strings_checksum(clues, 0)};
  put_u16(file, kChecksumOffset, whole);
  put_u16(file, kCibChecksumOffset, cib);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // With a first part of 0x3412, 'I' (0x49) ^ 0x12 stores 0x5B at 0x10, and 'A' (0x41) ^ 0x34
    // stores 0x75 at 0x14.
    file[kMaskedLowOffset + i] = static_cast<std::uint8_t>(kMask[i] ^ (parts[i] & 0xFF));
    file[kMaskedHighOffset + i] = static_cast<std::uint8_t>(kMask[i + 4] ^ (parts[i] >> 8));
  }
  return file;
}

}  // namespace vemla::frontends::exports
