// The .puz export read back byte by byte, its checksums recomputed here from the format.
#include "frontends/exports/puz_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/solution.hpp"

namespace vemla::frontends::exports {
namespace {

using namespace vemla::puzzle;

using Bytes = std::vector<std::uint8_t>;

// Across Lite's checksum: for each byte, rotate the 16-bit sum right one bit, then add the byte.
std::uint16_t cksum(const Bytes& data, std::size_t from, std::size_t count, std::uint16_t sum) {
  // from + count must not pass the end of data. The running sum comes in and goes out, so a
  // checksum can continue from one block into the next.
  for (std::size_t i = from; i < from + count; ++i) {
    // The shift drops the lowest bit, so it is noted first and put back as the top bit. That bit
    // is 0 after the shift, so adding 0x8000 cannot overflow; the addition of the byte may, and
    // wraps at 16 bits.
    const bool low_bit = (sum & 1) != 0;
    sum = static_cast<std::uint16_t>(sum >> 1);
    if (low_bit) sum = static_cast<std::uint16_t>(sum + 0x8000);
    sum = static_cast<std::uint16_t>(sum + data[i]);
  }
  return sum;
}

// Sums the characters alone. A caller that wants the closing NUL counted adds it to the text
// first.
std::uint16_t cksum(const std::string& text, std::uint16_t sum) {
  const Bytes data(text.begin(), text.end());
  return cksum(data, 0, data.size(), sum);
}

// Numbers are stored low byte first: the bytes 0x02 0x80 read as 0x8002. Both bytes must be inside
// data.
std::uint16_t u16(const Bytes& data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

// The export taken apart by parse. The raw bytes are kept beside the fields because the checksums
// are computed over offsets in the file. When parse stops early, the remaining fields stay empty
// or 0.
struct PuzFile {
  Bytes bytes;
  int width = 0;
  int height = 0;
  int clue_count = 0;
  std::string solution;
  std::string player_grid;
  std::string title, author, copyright, notes;
  std::vector<std::string> clues;
  std::size_t end = 0;  // offset after the notes
};

// Reads one NUL-terminated string at pos; fails the test if the file ends first.
std::string read_string(const Bytes& data, std::size_t& pos) {
  std::string text;
  while (pos < data.size() && data[pos] != 0) text += static_cast<char>(data[pos++]);
  EXPECT_LT(pos, data.size()) << "string \"" << text << "\" runs off the end of the file";
  // Steps over the NUL, so pos stands on the first byte of the next string. The strings have no
  // lengths or offsets and can be found only by reading them in order.
  ++pos;
  return text;
}

PuzFile parse(Bytes bytes) {
  PuzFile puz;
  puz.bytes = std::move(bytes);
  const Bytes& b = puz.bytes;
  if (b.size() < 0x34) {
    ADD_FAILURE() << "file of " << b.size() << " bytes is shorter than the header";
    return puz;
  }
  puz.width = b[0x2C];
  puz.height = b[0x2D];
  puz.clue_count = u16(b, 0x2E);
  // Both grids have one byte for each square, black ones too. For 13 by 13 that is 169 bytes each,
  // so the strings begin at 52 + 338 = 390.
  const std::size_t cells = static_cast<std::size_t>(puz.width * puz.height);
  std::size_t pos = 0x34;
  if (b.size() < pos + 2 * cells) {
    ADD_FAILURE() << "file of " << b.size() << " bytes ends inside the grids";
    return puz;
  }
  puz.solution.assign(b.begin() + static_cast<long>(pos),
                      b.begin() + static_cast<long>(pos + cells));
  pos += cells;
  puz.player_grid.assign(b.begin() + static_cast<long>(pos),
                         b.begin() + static_cast<long>(pos + cells));
  pos += cells;
  puz.title = read_string(b, pos);
  puz.author = read_string(b, pos);
  puz.copyright = read_string(b, pos);
  // The count comes from the header, so a wrong one shows later: one too few, and the last clue is
  // read as the notes and end falls short of the file's size.
  for (int i = 0; i < puz.clue_count && pos < b.size(); ++i)
    puz.clues.push_back(read_string(b, pos));
  puz.notes = read_string(b, pos);
  puz.end = pos;
  return puz;
}

// Title, author and copyright count with their NULs, clues without; empty strings not at all.
std::uint16_t text_checksum(const PuzFile& puz, std::uint16_t sum) {
  // The order of the strings is part of the result, because the sum is rotated before each byte is
  // added.
  for (const std::string* text : {&puz.title, &puz.author, &puz.copyright}) {
    if (!text->empty()) sum = cksum(*text + '\0', sum);
  }
  for (const std::string& clue : puz.clues) sum = cksum(clue, sum);
  // The notes count like the title, with their NUL, but come after the clues.
  if (!puz.notes.empty()) sum = cksum(puz.notes + '\0', sum);
  return sum;
}

// A game in progress: right and wrong letters, the first and the last cell, gaps between.
Letters some_letters() {
  // Letters starts with each cell at 0, which means empty. Cell n is stored at n - 1, and Q in
  // cell 4 is a wrong letter, where the solution has T.
  Letters letters{};
  for (const auto& [cell, letter] : {std::pair{1, 'S'},
                                     {2, 'E'},
                                     {4, 'Q'},
                                     {9, 'P'},
                                     {60, 'E'},
                                     {66, 'Z'},
                                     {124, 'S'},
                                     {125, 'H'}}) {
    letters[static_cast<std::size_t>(cell - 1)] = letter;
  }
  return letters;
}

class PuzExport : public ::testing::Test {
 protected:
  // Built and parsed anew for each test, from a board without letters.
  PuzFile puz = parse(build_puz_file(Letters{}));
  std::size_t cells() const { return static_cast<std::size_t>(puz.width * puz.height); }
};

// Both files, blank and in progress: the checksums cover the player's grid too.
struct Export {
  const char* name;
  PuzFile puz;
};
std::vector<Export> both_exports() {
  return {{"blank", parse(build_puz_file(Letters{}))},
          {"in progress", parse(build_puz_file(some_letters()))}};
}

TEST(PuzChecksum, WorkedExampleRotatesBeforeAdding) {
  // 0 -> 0 + 0x01 = 0x0001; 0x0001 rotated is 0x8000, + 0x02 = 0x8002.
  EXPECT_EQ(cksum(Bytes{0x01, 0x02}, 0, 2, 0), 0x8002);
  // 0x8002 rotated is 0x4001, + 0xFF = 0x4100.
  EXPECT_EQ(cksum(Bytes{0xFF}, 0, 1, 0x8002), 0x4100);
}

TEST_F(PuzExport, HeaderNamesTheFormatAndTheGrid) {
  const Bytes& b = puz.bytes;
  // The length of 12 is given because the text has a NUL at its end, which has to be compared as
  // well; a plain literal would stop before it.
  EXPECT_EQ(std::string(b.begin() + 2, b.begin() + 14), std::string("ACROSS&DOWN\0", 12));
  EXPECT_EQ(std::string(b.begin() + 0x18, b.begin() + 0x1C), std::string("1.3\0", 4));
  EXPECT_EQ(puz.width, 13);
  EXPECT_EQ(puz.height, 13);
  EXPECT_EQ(puz.clue_count, 58);
  EXPECT_EQ(puz.clues.size(), 58u);
  EXPECT_EQ(u16(b, 0x30), 0x0001) << "puzzle type";
  EXPECT_EQ(u16(b, 0x32), 0x0000) << "scrambled tag";
}

TEST(PuzChecksums, CibAndFileChecksumsMatchTheContents) {
  for (const auto& [name, puz] : both_exports()) {
    const Bytes& b = puz.bytes;
    const std::size_t cells = 13 * 13;
    // The eight bytes from 0x2C are the width, the height, the clue count, the puzzle type and the
    // scrambled tag.
    const std::uint16_t cib = cksum(b, 0x2C, 8, 0);
    EXPECT_EQ(u16(b, 0x0E), cib) << name << ": CIB checksum";
    // The file checksum goes on from the header's sum instead of starting at 0, then takes in the
    // two grids and the strings. Another order would give another value.
    std::uint16_t whole = cib;
    whole = cksum(b, 0x34, cells, whole);
    whole = cksum(b, 0x34 + cells, cells, whole);
    whole = text_checksum(puz, whole);
    EXPECT_EQ(u16(b, 0x00), whole) << name << ": file checksum";
  }
}

TEST(PuzChecksums, MaskedChecksumsSpellIcheatedOverThePartChecksums) {
  for (const auto& [name, puz] : both_exports()) {
    const Bytes& b = puz.bytes;
    const std::size_t cells = 13 * 13;
    // Here each of the four parts starts again from 0, unlike in the file checksum, where one sum
    // runs through them.
    const std::uint16_t parts[4] = {cksum(b, 0x2C, 8, 0), cksum(b, 0x34, cells, 0),
                                    cksum(b, 0x34 + cells, cells, 0), text_checksum(puz, 0)};
    const char* mask = "ICHEATED";
    for (int i = 0; i < 4; ++i) {
      // The low bytes of the four sums are XORed with the first half of the mask and stored from
      // 0x10, the high bytes with the second half from 0x14. A first sum of 0x8002 would give 0x02
      // ^ 'I' = 0x4B at 0x10 and 0x80 ^ 'A' = 0xC1 at 0x14.
      EXPECT_EQ(b[0x10 + i], static_cast<std::uint8_t>(mask[i] ^ (parts[i] & 0xFF)))
          << name << ": low " << i;
      EXPECT_EQ(b[0x14 + i], static_cast<std::uint8_t>(mask[i + 4] ^ (parts[i] >> 8)))
          << name << ": high " << i;
    }
  }
}

TEST(PuzPlayerGrid, HoldsEachLetterInItsCellAndDashesElsewhere) {
  // Cells are numbered in reading order over the white squares of the map.
  const Letters letters = some_letters();
  std::string expected;
  int cell = 0;
  for (const std::string_view row : kBlackSquareMap) {
    for (const char c : row) {
      if (c == '#') {
        expected += '.';
        continue;
      }
      // The counter moves on white squares alone, since the black ones are passed over above, so
      // it always matches the cell's index in letters.
      const char letter = letters[static_cast<std::size_t>(cell++)];
      expected += letter != 0 ? letter : '-';
    }
  }
  const PuzFile puz = parse(build_puz_file(letters));
  EXPECT_EQ(puz.player_grid, expected);
  EXPECT_EQ(puz.player_grid.substr(0, 13), "..SE-Q.----..") << "row 1";
  // The last row has eight white squares, cells 118 to 125, so S in 124 and H in 125 are its last
  // two.
  EXPECT_EQ(puz.player_grid.substr(13 * 12, 13), "..----.--SH..") << "row 13";
  EXPECT_EQ(puz.solution, parse(build_puz_file(Letters{})).solution) << "the solution changed";
}

TEST_F(PuzExport, GridsHoldTheSolutionAndABlankBoard) {
  std::string solution;
  std::string blank;
  for (const std::string_view row : kSolutionGrid) {
    for (const char c : row) {
      // A black square is '#' in the program's tables and '.' in the file.
      solution += c == '#' ? '.' : c;
      blank += c == '#' ? '.' : '-';
    }
  }
  EXPECT_EQ(puz.solution, solution);
  EXPECT_EQ(puz.player_grid, blank);
  EXPECT_EQ(puz.solution.substr(0, 13), "..SEAT.UPON..");
}

TEST_F(PuzExport, StringsCarryTitleWithDateAuthorCopyrightAndNotes) {
  EXPECT_EQ(puz.title, "The KESTRAVON Crossword VOL I - 8, April 3, 1995");
  EXPECT_EQ(puz.author, "Ambrelquist");
  EXPECT_EQ(puz.copyright, "(c) 1995 Ambrelquist");
  EXPECT_EQ(puz.notes,
            "The KESTRAVON Crossword, VOL I - 8, of April 3, 1995. Puzzle and program by "
            "Ambrelquist.");
  EXPECT_EQ(puz.end, puz.bytes.size()) << "bytes after the notes";
}

TEST_F(PuzExport, CluesRunInCellOrderAcrossBeforeDown) {
  // Number the grid afresh and list each number's Across clue, then its Down clue.
  const auto white = [](int r, int c) {
    // A place off the grid counts as black, so words may start or end at the edge. The bounds are
    // tested first, which keeps the lookup inside the map.
    return r >= 0 && r < kGridSize && c >= 0 && c < kGridSize &&
           kBlackSquareMap[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '.';
  };
  // Words and clues share their index, so the position of the numbered word is also that of its
  // clue.
  const auto clue_for = [](const auto& words, const auto& clues, int number) -> std::string {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i].number == number) return std::string(clues[i]);
    }
    ADD_FAILURE() << "no word numbered " << number;
    return "";
  };
  std::vector<std::string> expected;
  int number = 0;
  for (int r = 0; r < kGridSize; ++r) {
    for (int c = 0; c < kGridSize; ++c) {
      if (!white(r, c)) continue;
      // A word starts where the square before it is black or off the grid and the one after it is
      // white, so a single white square makes no word.
      const bool across = !white(r, c - 1) && white(r, c + 1);
      const bool down = !white(r - 1, c) && white(r + 1, c);
      if (!across && !down) continue;
      // A square that starts a word both ways takes one number and gives two clues.
      ++number;
      if (across) expected.push_back(clue_for(kAcrossWords, kAcrossClues, number));
      if (down) expected.push_back(clue_for(kDownWords, kDownClues, number));
    }
  }
  // 50 numbers carry 58 clues, so 8 squares start a word in both directions. Number 1 is one of
  // them, and its two clues come before that of 2 Down.
  ASSERT_EQ(number, 50);
  EXPECT_EQ(puz.clues, expected);
  ASSERT_EQ(puz.clues.size(), 58u);
  EXPECT_EQ(puz.clues[0], "Bench");            // 1 Across
  EXPECT_EQ(puz.clues[1], kDownClues[0]);      // 1 Down
  EXPECT_EQ(puz.clues[2], kDownClues[1]);      // 2 Down
  EXPECT_EQ(puz.clues[57], kAcrossClues[28]);  // 50 Across
}

}  // namespace
}  // namespace vemla::frontends::exports
