/*
 * Draws what stands beside and under the grid: the key help, the empty clue boxes and the
 * advertisement. The wording sits in constant tables, one entry per text row. Text goes to
 * character cells but frames and fills to board units, so the view and window set by
 * draw_empty_board must be in force. Of the two advertisement functions one draws the panel whole,
 * while the other only empties it for another use.
 */
#include <array>
#include <string_view>

#include "draw/colour_roles.hpp"
#include "platform/code_page_437.hpp"
#include "screens/board_view.hpp"
#include "screens/clue_boxes.hpp"
#include "screens/screens.hpp"

namespace vemla::screens {

namespace {

using platform::Point;

constexpr int kKeyColour = platform::colour::kYellow;
constexpr int kHelpColour = platform::colour::kLightGrey;

struct Piece {
  int colour;
  std::string_view text;
};
using HelpRow = std::array<Piece, 5>;  // unused pieces are empty

// Converted to one byte per cell, since a UTF-8 arrow takes three. The first help row then comes
// to 15 + 4 + 16 = 35 cells. The tables hold views, so converted text needs a named constant that
// outlives them.
constexpr auto kArrows = platform::cp437(u8"←↑↓→");

// The key help, text rows 23 to 29 from column 45: 35 cells a row, the keys in yellow.
// clang-format off
constexpr std::array<HelpRow, 7> kHelpRows{{
    {{{kHelpColour, " Use ArrowKeys "}, {kKeyColour, kArrows},
      {kHelpColour, " To Move Cursor "}}},
    {{{kHelpColour, "    Type/Re-type Any Character     "}}},
    {{{kHelpColour, "    "}, {kKeyColour, "Spacebar"}, {kHelpColour, " To Erase Character    "}}},
    {{{kHelpColour, "         "}, {kKeyColour, "+"}, {kHelpColour, " Or "}, {kKeyColour, "-"},
      {kHelpColour, " For Clues          "}}},
    {{{kHelpColour, "   "}, {kKeyColour, "["}, {kHelpColour, " or "}, {kKeyColour, "]"},
      {kHelpColour, " To Toggle Across/Down    "}}},
    {{{kHelpColour, "      "}, {kKeyColour, "\\"}, {kHelpColour, " or "}, {kKeyColour, "/"},
      {kHelpColour, " To See Solution       "}}},
    {{{kHelpColour, "             "}, {kKeyColour, "Esc"}, {kHelpColour, " To Quit           "}}},
}};
// clang-format on
constexpr int kHelpFirstRow = 23;

struct FrameRow {
  int row;
  std::string_view text;
};

// The two clue-box frames, 40 cells a row from column 2.
constexpr auto kAcrossTop = platform::cp437(u8" ╔══╦════════╡Across╞═════════════════╗ ");
constexpr auto kDownTop = platform::cp437(u8" ╔══╦═════════╡Down╞══════════════════╗ ");
// The gaps are the number and clue fields that clue_boxes.cpp fills, so drawing the frames again
// wipes the clues until they are highlighted anew.
constexpr auto kFrameMiddle = platform::cp437(u8" ║  ║                                 ║ ");
constexpr auto kFrameBottom = platform::cp437(u8" ╚══╩═════════════════════════════════╝ ");
constexpr std::array<FrameRow, 6> kClueBoxFrames{{
    {kAcrossBoxFrame.first_row, kAcrossTop},
    {kAcrossBoxFrame.first_row + 1, kFrameMiddle},
    {kAcrossBoxFrame.last_row, kFrameBottom},
    {kDownBoxFrame.first_row, kDownTop},
    {kDownBoxFrame.first_row + 1, kFrameMiddle},
    {kDownBoxFrame.last_row, kFrameBottom},
}};
// Each row from column 2, a blank on either side of the frame.
static_assert(kAcrossBoxFrame.first_column == 3 && kAcrossBoxFrame.last_column == 40 &&
              kDownBoxFrame.first_column == 3 && kDownBoxFrame.last_column == 40);
// Measured after conversion, where bytes equal cells. 40 cells from column 2 end at column 41, one
// past the frame's right edge.
static_assert(kAcrossTop.view().size() == 40 && kDownTop.view().size() == 40 &&
              kFrameMiddle.view().size() == 40 && kFrameBottom.view().size() == 40);

constexpr auto kShadeRow = platform::cp437(u8"▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓");

// The advertisement, text rows 7 to 20 from column 49, 26 cells a row.
constexpr std::array<std::string_view, 14> kAdvertisementRows{{
    "                          ",
    "        ATTENTION         ",
    "   MARKETING EXECUTIVES   ",
    "           Your           ",
    "       Company's Ad       ",
    "       In This Spot       ",
    "        Will Echo         ",
    "     Around The World     ",
    "   For Info, e-Mail to:   ",
    "        Ambrelquist       ",
    " info@ambrelquist.example ",
    " Or Snail-Mail To Address ",
    "  Shown At End Of Vemla   ",
    "                          ",
}};
constexpr int kAdvertisementFirstRow = 7;

}  // namespace

void draw_help_panel(platform::Display& display) {
  int row = kHelpFirstRow;
  for (const HelpRow& pieces : kHelpRows) {
    // The position is set once a row; each piece goes on where the one before it ended, so a
    // change of length in one piece shifts the rest of its row.
    display.set_text_position(row++, 45);
    for (const Piece& piece : pieces) {
      if (piece.text.empty()) continue;
      display.set_colour(piece.colour);
      display.write_text(piece.text);
    }
  }
  display.set_colour(draw::kClueFrameColour);
  for (const FrameRow& frame : kClueBoxFrames) {
    display.set_text_position(frame.row, 2);
    display.write_text(frame.text);
  }
}

void clear_advertisement_panel(platform::Display& display) {
  // The fill spreads from a point inside the panel over whatever is there and stops only at the
  // frame's colour. It therefore needs the closed frame already drawn, and anything in that same
  // colour inside the panel would hold it back.
  display.fill_region({392, 40}, draw::kAdvertisementColour, draw::kPanelFrameColour);
}

void draw_advertisement_panel(platform::Display& display) {
  display.draw_box(kPanelFirst, kPanelLast, draw::kPanelFrameColour);
  display.draw_box(Point{353, 16}, {629, 327}, draw::kPanelFrameColour);
  // The frame must come before this fill, or the green would run out over the board.
  display.fill_region({360, 20}, draw::kAdvertisementColour, draw::kPanelFrameColour);

  display.set_colour(draw::kAdvertisementColour);
  // The shade covers rows 6 to 21 and the text then replaces rows 7 to 20 from column 49, so a
  // border of shade stays visible: one row above and below, and columns 46 to 48 on the left.
  for (int row = 6; row <= 21; ++row) {
    display.set_text_position(row, 46);
    display.write_text(kShadeRow);
  }
  display.set_colour(draw::kAdvertisementTextColour);
  int row = kAdvertisementFirstRow;
  for (std::string_view text : kAdvertisementRows) {
    display.set_text_position(row++, 49);
    display.write_text(text);
  }
  display.plot_point({500, 10});
}

}  // namespace vemla::screens
