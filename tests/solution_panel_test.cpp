#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "draw/cell_marks.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/pc.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/solution.hpp"
#include "screens/screens.hpp"
#include "support/picture_checks.hpp"
#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla::screens {
namespace {

using platform::HostKey;
using namespace vemla::testing;  // the picture checks and colours

bool is_black_square(int row, int column) {
  return puzzle::kBlackSquareMap[static_cast<std::size_t>(row - 1)]
                                [static_cast<std::size_t>(column - 1)] == '#';
}

// The mini-grid's lines in screen pixels: columns k = 1..14 and rows j = 1..14 of the lines
// that bound its 13 columns and rows (the inner line of each double edge).
int column_line(int k) { return k == 1 ? 411 : k == 14 ? 620 : 427 + 16 * (k - 2); }
int row_line(int j) { return j == 1 ? 79 : j == 14 ? 288 : 16 * (j + 4) - 1; }

Rect mini_cell(int row, int column) {
  return {column_line(column) + 1, row_line(row) + 1, column_line(column + 1) - 1,
          row_line(row + 1) - 1};
}

// Where shapes 4 and 5 reach one pixel past their cells into open ones (cell interiors).
const Rect kOverlaps[] = {
    {476, 142, 490, 142},  // bottom row of (4,5)
    {492, 142, 506, 142},  // bottom row of (4,6)
    {524, 142, 538, 142},  // bottom row of (4,8)
    {540, 142, 554, 142},  // bottom row of (4,9)
    {476, 128, 476, 142},  // left column of (4,5)
    {492, 160, 492, 174},  // left column of (6,6)
};

bool in_rect(const Rect& r, int x, int y) {
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

bool in_overlap(int x, int y) {
  // The same strips with the grid-line pixels they cross.
  return (y == 142 && ((x >= 476 && x <= 507) || (x >= 524 && x <= 556))) ||
         (x == 476 && y >= 127 && y <= 142) || (x == 492 && y >= 158 && y <= 174);
}

class SolutionPanel : public ::testing::Test {
 protected:
  SolutionPanel() {
    display.set_screen_mode(platform::ScreenMode::graphics);
    draw_puzzle_screen(display);
    draw_help_panel(display);
    display.set_colour(kYellow);
  }
  // Shows the panel and closes it again; returns the picture while it was shown.
  platform::Display show_and_close() {
    show_solution_panel(display);
    const platform::Display shown = display;
    close_solution_panel(display);
    return shown;
  }

  platform::Display display;
};

TEST_F(SolutionPanel, MiniGridEdgesAreRedAndDoubleOrTriple) {
  const platform::Display w = show_and_close();
  EXPECT_TRUE(all_pixels(w, {410, 77, 621, 79}, kRed));    // top edge, three rows
  EXPECT_TRUE(all_pixels(w, {410, 288, 621, 289}, kRed));  // bottom edge
  EXPECT_TRUE(all_pixels(w, {410, 77, 411, 289}, kRed));   // left edge
  EXPECT_TRUE(all_pixels(w, {620, 77, 621, 289}, kRed));   // right edge
  EXPECT_TRUE(testing::text_shows(w, 20, 56, " Press Any Key.... ", kRed));
}

TEST_F(SolutionPanel, LinesBetweenOpenCellsAreRed) {
  const platform::Display w = show_and_close();
  for (int j = 1; j <= 13; ++j) {
    for (int k = 1; k <= 13; ++k) {
      if (is_black_square(j, k)) continue;
      const Rect c = mini_cell(j, k);
      if (k < 13 && !is_black_square(j, k + 1)) {
        for (int y = c.y1; y <= c.y2; ++y) {
          if (in_overlap(c.x2 + 1, y)) continue;
          EXPECT_EQ(w.pixel(c.x2 + 1, y), kRed)
              << "line right of (" << j << ", " << k << ") at y " << y;
        }
      }
      if (j < 13 && !is_black_square(j + 1, k)) {
        for (int x = c.x1; x <= c.x2; ++x) {
          if (in_overlap(x, c.y2 + 1)) continue;
          EXPECT_EQ(w.pixel(x, c.y2 + 1), kRed)
              << "line under (" << j << ", " << k << ") at x " << x;
        }
      }
    }
  }
}

TEST_F(SolutionPanel, OpenCellsShowTheSolutionLetterInYellow) {
  const platform::Display w = show_and_close();
  for (int j = 1; j <= 13; ++j) {
    for (int k = 1; k <= 13; ++k) {
      if (is_black_square(j, k)) continue;
      const char letter = puzzle::kSolutionRows[static_cast<std::size_t>(j - 1)]
                                               [static_cast<std::size_t>(2 * k - 1)];
      // The letter's text cell, but for its last pixel row, which carries the line below.
      const Rect text = testing::cell_rect(j + 5, 51 + 2 * k);
      const auto glyph = platform::glyph_rows(static_cast<std::uint8_t>(letter));
      for (int gy = 0; gy < platform::kCellHeight - 1; ++gy) {
        for (int gx = 0; gx < platform::kCellWidth; ++gx) {
          const int x = text.x1 + gx;
          const int y = text.y1 + gy;
          if (in_overlap(x, y)) continue;
          const bool on = ((glyph[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) != 0;
          EXPECT_EQ(w.pixel(x, y), on ? kYellow : kBlack)
              << "letter " << letter << " of cell (" << j << ", " << k << ") at (" << x << ", " << y
              << ")";
        }
      }
      const Rect c = mini_cell(j, k);
      for (int y = c.y1; y <= c.y2; ++y) {
        for (int x = c.x1; x <= c.x2; ++x) {
          if (in_overlap(x, y)) continue;
          const int p = w.pixel(x, y);
          EXPECT_TRUE(p == kBlack || p == kYellow)
              << "cell (" << j << ", " << k << ") pixel (" << x << ", " << y << ") is " << p;
        }
      }
    }
  }
}

TEST_F(SolutionPanel, ShapesFourAndFiveReachOnePixelIntoTheOpenCells) {
  const platform::Display w = show_and_close();
  for (const Rect& r : kOverlaps) EXPECT_TRUE(all_pixels(w, r, kGrey));
  // Just above the strips the open cells are untouched.
  EXPECT_TRUE(only_colours(w, {477, 141, 506, 141}, {kBlack, kYellow, kRed}));
  EXPECT_TRUE(only_colours(w, {524, 141, 554, 141}, {kBlack, kYellow, kRed}));
  EXPECT_TRUE(only_colours(w, {477, 128, 477, 140}, {kBlack, kYellow}));
  EXPECT_TRUE(only_colours(w, {493, 160, 493, 174}, {kBlack, kYellow}));
}

TEST_F(SolutionPanel, EachGroupOfBlackSquaresShowsAsOneGreyArea) {
  const platform::Display w = show_and_close();
  for (int j = 1; j <= 13; ++j) {
    for (int k = 1; k <= 13; ++k) {
      if (!is_black_square(j, k)) continue;
      const Rect c = mini_cell(j, k);
      // The block character's cell, where it lies inside the mini-grid cell, is hidden.
      const Rect block = testing::cell_rect(j + 5, 51 + 2 * k);
      const Rect hidden{std::max(c.x1, block.x1), std::max(c.y1, block.y1),
                        std::min(c.x2, block.x2), std::min(c.y2, block.y2)};
      EXPECT_TRUE(all_pixels(w, hidden, kGrey)) << "black square (" << j << ", " << k << ")";
      // So are the lines between two black squares of a group.
      if (k < 13 && is_black_square(j, k + 1)) {
        EXPECT_TRUE(all_pixels(w, {c.x2 + 1, c.y1, c.x2 + 1, c.y2}, kGrey))
            << "line right of (" << j << ", " << k << ")";
      }
      if (j < 13 && is_black_square(j + 1, k)) {
        // The lower parts of shapes 4 and 5 begin one pixel right of the left edge of (6,5)
        // and (6,9): the first pixel of the line above each stays red.
        const int x1 = (j == 5 && (k == 5 || k == 9)) ? c.x1 + 1 : c.x1;
        EXPECT_TRUE(all_pixels(w, {x1, c.y2 + 1, c.x2, c.y2 + 1}, kGrey))
            << "line under (" << j << ", " << k << ")";
      }
    }
  }
  for (int x : {476, 540}) {
    EXPECT_EQ(w.pixel(x, 159), kRed);
    EXPECT_TRUE(all_pixels(w, {x, 160, x, 174}, kBlack));
    EXPECT_TRUE(all_pixels(w, {x + 1, 160, x + 14, 174}, kGrey));
  }
}

TEST_F(SolutionPanel, DrawsNothingOutsideTheAdvertisementPanelFrame) {
  const platform::Display before = display;
  const platform::Display w = show_and_close();
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (in_rect({352, 72, 630, 347}, x, y)) continue;
      ASSERT_EQ(w.pixel(x, y), before.pixel(x, y)) << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(all_pixels(w, {352, 72, 353, 347}, kRed));  // the frame itself stays
}

TEST_F(SolutionPanel, ClosingRestoresTheScreenExactly) {
  const auto before = display.frame();
  show_and_close();
  EXPECT_TRUE(same_frame(before, display.frame()));
  EXPECT_EQ(display.foreground(), kYellow);
}

TEST_F(SolutionPanel, ShowingTwiceGivesTheSamePictures) {
  const auto before = display.frame();
  const platform::Display first = show_and_close();
  const platform::Display second = show_and_close();
  EXPECT_TRUE(same_frame(first.frame(), second.frame()));
  EXPECT_TRUE(same_frame(before, display.frame()));
}

TEST_F(SolutionPanel, ThePlayersLettersChangeNothingButTheGrid) {
  const platform::Display plain = show_and_close();
  // A letter in cell 1 (cursor (69, 35)), drawn as letter entry does.
  display.plot_point({70, 33}, kGrey);
  draw::draw_letter_in_current_cell(display, {}, 'W');
  const auto with_letter = display.frame();
  const platform::Display w = show_and_close();
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (in_rect({11, 72, 324, 347}, x, y)) continue;
      ASSERT_EQ(w.pixel(x, y), plain.pixel(x, y)) << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(same_frame(with_letter, display.frame()));
}

// The game with keys typed after the title screen's key; its screen and board at the end.
struct Played {
  explicit Played(std::initializer_list<HostKey> keys) : host(keys) { game.run(); }
  testing::TempFolder folder;
  testing::ScriptedHost host;
  platform::Pc pc{host, folder.path()};
  app::Game game{pc};
};

// Any key closes the panel and is used up by it: the key after it is the next command.
TEST(SolutionPanelInTheGame, AnyKeyClosesItAndIsUsedUp) {
  const HostKey title = HostKey::typed('x');
  const HostKey backslash = HostKey::typed('\\');
  const HostKey z = HostKey::typed('z');
  const Played typed{title, z};
  const struct {
    const char* name;
    HostKey key;
  } closers[] = {
      {"Esc", HostKey::typed(27)},
      {"a letter", HostKey::typed('q')},
      {"Space", HostKey::typed(' ')},
      {"an arrow", HostKey::extended_key(platform::scan::kUp)},
      {"F1", HostKey::extended_key(platform::scan::kF1)},
      {"the slash", HostKey::typed('/')},
  };
  for (const auto& c : closers) {
    const Played closed{title, backslash, c.key, z};
    EXPECT_EQ(closed.game.waiting_for(), app::WaitingFor::play) << c.name;
    EXPECT_EQ(closed.game.board().letters, typed.game.board().letters) << c.name;
    EXPECT_EQ(closed.game.board().current_cell, 1) << c.name;
    EXPECT_TRUE(same_frame(typed.pc.display.frame(), closed.pc.display.frame())) << c.name;
  }
}

// A close request while the solution shows closes the panel and asks to save, as Esc in play does.
TEST(SolutionPanelInTheGame, ACloseRequestClosesItAndAsksToSave) {
  const Played asked{HostKey::typed('x'), HostKey::typed('\\'), HostKey::close_request()};
  EXPECT_EQ(asked.game.waiting_for(), app::WaitingFor::save_prompt);
  EXPECT_TRUE(testing::text_shows(asked.pc.display, 13, 54, "  Save?  ", kYellow));
  EXPECT_FALSE(testing::text_shows(asked.pc.display, 20, 56, " Press Any Key.... ", kRed));
}

}  // namespace
}  // namespace vemla::screens
