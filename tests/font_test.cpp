/*
 * Checks the bitmap glyphs that glyph_rows returns for a character code, one byte to a pixel row
 * with bit 7 on the left and row 0 at the top. No copy of the font is kept here: the tests demand
 * fixed masks for the blocks and otherwise compare glyphs with one another, so a drawing may
 * change as long as lines still meet, shades still differ and arrows still mirror. Small helpers
 * reduce a glyph to a pixel count, a set of edge rows or a text picture, and the picture is
 * attached to failing expectations.
 */
#include "platform/font.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace vemla::platform {
namespace {

// Builds the picture from the same rows the expectations read, so a failure shows the shape
// itself; a row of 0xF0 comes out as "####....".
std::string show(std::uint8_t code) {
  std::string out = "\ncode " + std::to_string(code) + ":\n";
  for (const std::uint8_t row : glyph_rows(code)) {
    // Counting down from bit 7 puts the glyph's left side on the left of the text. The shift binds
    // tighter than the &, so this tests (row >> b) & 1.
    for (int b = 7; b >= 0; --b) out += (row >> b & 1) != 0 ? '#' : '.';
    out += '\n';
  }
  return out;
}

// The result runs from 0 to 128 for 16 rows of 8 pixels, which makes 64 the half-filled mark that
// the shade test uses.
int pixel_count(std::uint8_t code) {
  int n = 0;
  for (const std::uint8_t row : glyph_rows(code)) n += std::popcount(row);
  return n;
}

// Rows whose leftmost (bit 7) or rightmost (bit 0) pixel is set, as a bit set of row numbers.
std::uint16_t edge_column(std::uint8_t code, std::uint8_t bit) {
  std::uint16_t rows = 0;
  for (int i = 0; i < 16; ++i) {
    // Row i becomes bit i, so a line touching the edge only in row 7 gives 0x0080. Row 15 gives
    // 0x8000, which still fits the 16-bit result.
    if ((glyph_rows(code)[static_cast<std::size_t>(i)] & bit) != 0) rows |= 1U << i;
  }
  return rows;
}

TEST(Font, BlocksAndHalfBlocks) {
  for (int i = 0; i < 16; ++i) {
    const auto row = static_cast<std::size_t>(i);
    EXPECT_EQ(glyph_rows(219)[row], 0xFF) << show(219);
    EXPECT_EQ(glyph_rows(220)[row], i < 8 ? 0x00 : 0xFF) << show(220);
    EXPECT_EQ(glyph_rows(223)[row], i < 8 ? 0xFF : 0x00) << show(223);
    EXPECT_EQ(glyph_rows(221)[row], 0xF0) << show(221);
    EXPECT_EQ(glyph_rows(222)[row], 0x0F) << show(222);
  }
}

// The game's shaded panel is drawn with 178 and its fills pass over it, so every row of the dark
// shade must hold both colours.
TEST(Font, ShadesGrowDarkerAndEveryRowOfTheDarkShadeIsMixed) {
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t row = glyph_rows(178)[static_cast<std::size_t>(i)];
    EXPECT_NE(row, 0x00) << "row " << i << show(178);
    EXPECT_NE(row, 0xFF) << "row " << i << show(178);
  }
  // Together these four checks order the shades around half coverage: 176 stays below 64 of the
  // 128 pixels, 178 goes above it, and 177 lies strictly between the two.
  EXPECT_LT(pixel_count(176), pixel_count(177)) << show(176) << show(177);
  EXPECT_LT(pixel_count(177), pixel_count(178)) << show(177) << show(178);
  EXPECT_GT(pixel_count(178), 64) << show(178);
  EXPECT_LT(pixel_count(176), 64) << show(176);
}

TEST(Font, StraightLinesOfTheBoxDrawingSet) {
  // 196 one full row, 205 two; 179 one full column, 186 two.
  auto full_rows = [](std::uint8_t code) {
    int n = 0;
    for (const std::uint8_t row : glyph_rows(code)) {
      // Rejects partly filled rows, so the count below really is a count of unbroken lines. EXPECT
      // is needed here because ASSERT returns without a value and cannot be used in a lambda that
      // returns int.
      EXPECT_TRUE(row == 0x00 || row == 0xFF) << show(code);
      n += row == 0xFF ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(full_rows(196), 1);
  EXPECT_EQ(full_rows(205), 2);
  for (const std::uint8_t code : {179, 186}) {
    const std::uint8_t first = glyph_rows(code)[0];
    // With every row equal to row 0 the line runs unbroken from top to bottom. That is also why
    // the box-drawing test may take row 0 of 179 and 186 as its pattern for vertical lines.
    for (const std::uint8_t row : glyph_rows(code)) EXPECT_EQ(row, first) << show(code);
    EXPECT_EQ(std::popcount(first), code == 179 ? 1 : 2) << show(code);
  }
}

// Which line leaves a box-drawing character on each side.
enum Line : std::uint8_t { kNone, kSingle, kDouble };
// One row of the table below. The Line values double as indexes into the vertical and horizontal
// patterns, so their order must match those arrays.
struct BoxCharacter {
  std::uint8_t code;
  Line up, down, left, right;
};

TEST(Font, BoxDrawingCharactersJoinTheirNeighbours) {
  // Code, then the line that leaves it upwards, downwards, to the left and to the right.
  const std::vector<BoxCharacter> table = {
      {179, kSingle, kSingle, kNone, kNone},     {180, kSingle, kSingle, kSingle, kNone},
      {181, kSingle, kSingle, kDouble, kNone},   {182, kDouble, kDouble, kSingle, kNone},
      {183, kNone, kDouble, kSingle, kNone},     {184, kNone, kSingle, kDouble, kNone},
      {185, kDouble, kDouble, kDouble, kNone},   {186, kDouble, kDouble, kNone, kNone},
      {187, kNone, kDouble, kDouble, kNone},     {188, kDouble, kNone, kDouble, kNone},
      {189, kDouble, kNone, kSingle, kNone},     {190, kSingle, kNone, kDouble, kNone},
      {191, kNone, kSingle, kSingle, kNone},     {192, kSingle, kNone, kNone, kSingle},
      {193, kSingle, kNone, kSingle, kSingle},   {194, kNone, kSingle, kSingle, kSingle},
      {195, kSingle, kSingle, kNone, kSingle},   {196, kNone, kNone, kSingle, kSingle},
      {197, kSingle, kSingle, kSingle, kSingle}, {198, kSingle, kSingle, kNone, kDouble},
      {199, kDouble, kDouble, kNone, kSingle},   {200, kDouble, kNone, kNone, kDouble},
      {201, kNone, kDouble, kNone, kDouble},     {202, kDouble, kNone, kDouble, kDouble},
      {203, kNone, kDouble, kDouble, kDouble},   {204, kDouble, kDouble, kNone, kDouble},
      {205, kNone, kNone, kDouble, kDouble},     {206, kDouble, kDouble, kDouble, kDouble},
      {207, kSingle, kNone, kDouble, kDouble},   {208, kDouble, kNone, kSingle, kSingle},
      {209, kNone, kSingle, kDouble, kDouble},   {210, kNone, kDouble, kSingle, kSingle},
      {211, kDouble, kNone, kNone, kSingle},     {212, kSingle, kNone, kNone, kDouble},
      {213, kNone, kSingle, kNone, kDouble},     {214, kNone, kDouble, kNone, kSingle},
      {215, kDouble, kDouble, kSingle, kSingle}, {216, kSingle, kSingle, kDouble, kDouble},
      {217, kSingle, kNone, kSingle, kNone},     {218, kNone, kSingle, kNone, kSingle},
  };
  // What each kind of line looks like where it crosses a cell edge.
  const std::uint8_t vertical[] = {0x00, glyph_rows(179)[0], glyph_rows(186)[0]};
  // The left edge of 196 and 205 serves as the pattern for right edges too, since their rows are
  // required to be either full or empty.
  const std::uint16_t horizontal[] = {0, edge_column(196, 0x80), edge_column(205, 0x80)};
  for (const BoxCharacter& c : table) {
    // Code 183, for example, has no line up, a double line down and a single one to the left: row
    // 0 must be 0x00, row 15 must equal a row of 186, the left edge must touch just where 196
    // does, and the right edge must be empty.
    EXPECT_EQ(glyph_rows(c.code)[0], vertical[c.up]) << "top edge" << show(c.code);
    EXPECT_EQ(glyph_rows(c.code)[15], vertical[c.down]) << "bottom edge" << show(c.code);
    EXPECT_EQ(edge_column(c.code, 0x80), horizontal[c.left]) << "left edge" << show(c.code);
    EXPECT_EQ(edge_column(c.code, 0x01), horizontal[c.right]) << "right edge" << show(c.code);
  }
}

TEST(Font, ArrowsPointTheirWay) {
  // 24 up and 25 down: a shaft in one column with the head at its end; 26 right, 27 left.
  auto widest_row = [](std::uint8_t code) {
    int best = 0;
    for (int i = 1; i < 16; ++i) {
      // The strict comparison keeps the topmost row when several are equally wide.
      if (std::popcount(glyph_rows(code)[static_cast<std::size_t>(i)]) >
          std::popcount(glyph_rows(code)[static_cast<std::size_t>(best)])) {
        best = i;
      }
    }
    return best;
  };
  EXPECT_LT(widest_row(24), 6) << show(24);
  EXPECT_GT(widest_row(25), 9) << show(25);
  for (int i = 0; i < 16; ++i) {
    const auto row = static_cast<std::size_t>(i);
    EXPECT_EQ(glyph_rows(25)[row], glyph_rows(24)[15 - row])
        << "down is up flipped" << show(24) << show(25);
    std::uint8_t mirrored = 0;
    // Bit b moves to bit 7 - b, so 0x0C (00001100) becomes 0x30 (00110000).
    for (int b = 0; b < 8; ++b) mirrored |= ((glyph_rows(26)[row] >> b) & 1) << (7 - b);
    EXPECT_EQ(glyph_rows(27)[row], mirrored) << "left is right mirrored" << show(26) << show(27);
  }
  // The head of 26 lies on the right: above and below the shaft only right-hand pixels.
  const int shaft = widest_row(26);
  EXPECT_GE(std::popcount(glyph_rows(26)[static_cast<std::size_t>(shaft)]), 6) << show(26);
  for (const int i : {shaft - 1, shaft + 1}) {
    const std::uint8_t row = glyph_rows(26)[static_cast<std::size_t>(i)];
    EXPECT_NE(row, 0) << show(26);
    // The mask covers the left four columns. Together with the check for a non-zero row, it places
    // the head's pixels in the right half.
    EXPECT_EQ(row & 0xF0, 0) << show(26);
  }
}

TEST(Font, OnlyTheBlankCodesAreBlank) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    // Comparing two truth values checks both directions: a blank code must have no pixels, and any
    // other code must have at least one.
    EXPECT_EQ(pixel_count(static_cast<std::uint8_t>(code)) == 0, blank)
        << show(static_cast<std::uint8_t>(code));
  }
}

TEST(Font, LettersWithMarksAreNotThePlainLetters) {
  // é É ü Ç ñ α against e E u C n a.
  struct Pair {
    std::uint8_t accented, plain;
  };
  for (const Pair p : {Pair{130, 'e'}, Pair{144, 'E'}, Pair{129, 'u'}, Pair{128, 'C'},
                       Pair{164, 'n'}, Pair{224, 'a'}}) {
    // The vectors compare by content, so one differing row is enough to pass. Begin and end come
    // from separate calls, which relies on glyph_rows handing out the same storage for the same
    // code.
    EXPECT_NE(
        std::vector<std::uint8_t>(glyph_rows(p.accented).begin(), glyph_rows(p.accented).end()),
        std::vector<std::uint8_t>(glyph_rows(p.plain).begin(), glyph_rows(p.plain).end()))
        << show(p.accented) << show(p.plain);
  }
}

}  // namespace
}  // namespace vemla::platform
