/*
 * Checks glyph command strings by running them on a Display and comparing the pixels that come
 * out. The letter and digit tests draw one glyph from a fixed start and measure its extent
 * relative to that start. The clue number tests draw the empty board, keep a copy, add the
 * numbers, and compare the difference with digits drawn alone on a separate display. That second
 * drawing takes its start points from the same tables as the board, so a wrong start is caught
 * only by the test that measures digits against the cell lines.
 */
#include "draw/glyphs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/cell_marks.hpp"
#include "draw/interpreter.hpp"
#include "platform/display.hpp"
#include "puzzle/grid.hpp"
#include "screens/screens.hpp"
#include "support/pixels.hpp"
#include "support/printers.hpp"

namespace vemla::draw {
namespace {

using platform::Display;
using platform::Point;
using testing::PixelSet;

// Far enough from the screen edges that a glyph reaching 12 rows up is not cut off.
constexpr Point kStart{100, 100};

// The pixels a string draws from the start on a black screen, and where it leaves the pen.
struct Trace {
  PixelSet pixels;
  Point pen;
};

// Pixels come back relative to kStart, with negative y above the baseline, while the pen stays in
// screen coordinates. Only nonzero colours are collected, so anything a string draws in colour 0
// would go unnoticed here.
Trace trace(std::string_view commands) {
  Display d;
  d.set_pen_pixel(kStart);
  EXPECT_EQ(draw_command_string(d, commands), platform::ErrorCode::none) << commands;
  Trace t{{}, d.pen_pixel()};
  for (const auto& [x, y] : testing::pixels_where(d, [](int c) { return c != 0; })) {
    t.pixels.insert({x - kStart.x, y - kStart.y});
  }
  return t;
}

// The start values lie outside any glyph, so the first pixel replaces all four. With no pixels,
// bottom stays at -1000, and the tests' exact check of bottom then fails instead of passing on an
// empty glyph.
struct Extent {
  int left = 1000, right = -1000, top = 1000, bottom = -1000;
  std::set<int> rows;
};

Extent extent_of(const PixelSet& pixels) {
  Extent e;
  for (const auto& [x, y] : pixels) {
    e.left = std::min(e.left, x);
    e.right = std::max(e.right, x);
    e.top = std::min(e.top, y);
    e.bottom = std::max(e.bottom, y);
    e.rows.insert(y);
  }
  return e;
}

TEST(LetterGlyphs, CoverThirteenRowsAndTheirColumns) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    SCOPED_TRACE(std::string("letter ") + letter);
    const Extent e = extent_of(trace(letter_glyph(letter)).pixels);
    EXPECT_EQ(e.bottom, 0);
    EXPECT_EQ(e.top, -12);
    // Top and bottom alone would accept a glyph with a gap; 13 distinct rows between -12 and 0
    // mean that none is empty.
    EXPECT_EQ(e.rows.size(), 13U) << "a row without letter pixels";
    if (letter == 'G') {
      EXPECT_EQ(e.left, 0);
    } else if (std::string_view("CKOQ").find(letter) != std::string_view::npos) {
      EXPECT_EQ(e.left, 1);
    } else {
      EXPECT_GE(e.left, 2);
    }
    if (letter == 'D') {
      EXPECT_EQ(e.right, 11);
    } else {
      EXPECT_LE(e.right, 10);
    }
  }
}

TEST(DigitGlyphs, AreSevenRowsHighAndAdvanceThePen) {
  constexpr std::array<int, 10> kAdvance{5, 4, 5, 5, 6, 5, 5, 5, 5, 5};  // for 0, 1, ..., 9
  for (int digit = 0; digit <= 9; ++digit) {
    SCOPED_TRACE("digit " + std::to_string(digit));
    const Trace t = trace(digit_glyph(digit).commands);
    const Extent e = extent_of(t.pixels);
    EXPECT_EQ(e.bottom, 0);
    EXPECT_EQ(e.top, -6);
    EXPECT_EQ(e.rows.size(), 7U);
    EXPECT_GE(e.left, 0);
    // The next digit starts where the pen is left, so the glyph must end before that column: a 1
    // advances by 4 and may use columns 0 to 3.
    EXPECT_LT(e.right, kAdvance[static_cast<std::size_t>(digit)]) << "touches the next digit";
    EXPECT_EQ(t.pen, (Point{kStart.x + kAdvance[static_cast<std::size_t>(digit)], kStart.y}));
  }
}

class ClueNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    screens::draw_empty_board(board);
    // The copy has to be taken between the two drawing calls, as it is the reference for what the
    // numbers changed.
    plain.assign(board.pixels().begin(), board.pixels().end());
    draw_clue_numbers(board);
  }

  // The black pixels of a number's digit glyphs, drawn alone from its start on a grey board.
  static PixelSet digits_at(int number, Point board_start) {
    // The whole screen is painted in colour 7 first, because on a black screen the search for
    // colour 0 would match the background too. The view and window set afterwards let screen_point
    // turn a board position into a pixel: 480 window rows lie on the 421 screen rows from 59 to
    // 479.
    Display d;
    d.set_view({0, 0}, {639, 479}, 7);
    d.set_view({0, 59}, {639, 479});
    d.set_window({0, 0}, {639, 479});
    d.set_pen_pixel(d.screen_point(board_start));
    std::string commands = "c0";
    // All digits go into one string, so the pen advance of each one places the next: in 46 the 6
    // starts 6 pixels after the 4.
    for (const char c : std::to_string(number)) commands += digit_glyph(c - '0').commands;
    EXPECT_EQ(draw_command_string(d, commands), platform::ErrorCode::none);
    return testing::pixels_where(d, [](int c) { return c == 0; });
  }

  Display board;
  std::vector<std::uint8_t> plain;  // the board before the numbers
};

TEST_F(ClueNumbers, LandWhereEachNumberStarts) {
  PixelSet expected;
  for (const ClueNumberRow& row : kClueNumberRows) {
    for (const RowNumber& n : row.numbers) {
      // A number of 0 marks an entry without a clue number.
      if (n.number == 0) continue;
      for (const auto& p : digits_at(n.number, {n.start_x, row.start.y})) {
        EXPECT_EQ(board.pixel(p.first, p.second), 0)
            << "number " << n.number << " pixel (" << p.first << "," << p.second << ")";
        // A digit pixel that falls on an already black line changes nothing, so it is checked for
        // colour above but left out of the expected changes.
        if (plain[static_cast<std::size_t>(p.second * platform::kScreenWidth + p.first)] != 0) {
          expected.insert(p);
        }
      }
    }
  }
  PixelSet changed;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] != board.pixels()[i]) {
      changed.insert({static_cast<int>(i) % platform::kScreenWidth,
                      static_cast<int>(i) / platform::kScreenWidth});
    }
  }
  // Equality works both ways: it finds missing digit pixels and also stray pixels drawn anywhere
  // else on the screen.
  EXPECT_EQ(changed, expected);
}

TEST_F(ClueNumbers, StandInTheCellsThatStartTheWords) {
  // A set, because a cell that starts both an Across and a Down word gives the same number twice.
  std::set<int> numbers;
  for (const auto* words : {&puzzle::kAcrossWords, &puzzle::kDownWords}) {
    for (const puzzle::Word& w : *words) {
      SCOPED_TRACE("number " + std::to_string(w.number));
      const auto mark = clue_number_of_cell(w.first_cell);
      ASSERT_TRUE(mark.has_value());
      EXPECT_EQ(mark->number, w.number);
      numbers.insert(w.number);
      // Inside the cell's lines (the frame's outer lines at the edge), the left line allowed:
      // 46 begins on it.
      const Point top_left = board.screen_point({11 + 24 * (w.column - 1), 15 + 24 * (w.row - 1)});
      // Cells are 24 board units apart, so row 1, column 1 spans (11, 15) to (35, 39) before the
      // conversion to screen pixels.
      const Point bottom_right =
          board.screen_point({35 + 24 * (w.column - 1), 39 + 24 * (w.row - 1)});
      const Extent e = extent_of(digits_at(w.number, mark->start));
      EXPECT_GE(e.left, top_left.x);
      EXPECT_LE(e.left, top_left.x + 3);
      EXPECT_LT(e.right, bottom_right.x);
      // In row 1 the line above the digits is taken at board y 16 instead of 15.
      const int upper_line = board.screen_point({0, w.row == 1 ? 16 : 15 + 24 * (w.row - 1)}).y;
      EXPECT_EQ(e.top, upper_line + 2) << "one grey row between the upper line and the digits";
      EXPECT_LT(e.bottom, bottom_right.y);
    }
  }
  EXPECT_EQ(numbers.size(), 50U);
  // Counting over every cell shows that no cell outside the word starts carries a number.
  int numbered_cells = 0;
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell)
    numbered_cells += clue_number_of_cell(cell) ? 1 : 0;
  EXPECT_EQ(numbered_cells, 50);
}

}  // namespace
}  // namespace vemla::draw
