/*
 * These tests draw the puzzle screen on an in-memory display and read back what stands around the
 * board. The fixture draws the screen before each test, and the help and clue box tests then draw
 * the help panel themselves. Most checks name a text row and column counted from 1, or the pixel
 * rectangle those cells cover. The redraw tests instead keep a copy of the frame, disturb or
 * repeat the advertisement panel, and expect the same frame again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "platform/display.hpp"
#include "screens/screens.hpp"
#include "support/picture_checks.hpp"
#include "support/screen_text.hpp"

namespace vemla::screens {
namespace {

using namespace vemla::testing;  // the picture checks and colours

// Box-drawing characters as the game's code page 437 bytes.
std::string cp437(std::u32string_view text) {
  static const std::map<char32_t, char> kBoxes{
      {U'╔', '\xC9'}, {U'╗', '\xBB'}, {U'╚', '\xC8'}, {U'╝', '\xBC'}, {U'═', '\xCD'},
      {U'║', '\xBA'}, {U'╦', '\xCB'}, {U'╩', '\xCA'}, {U'╡', '\xB5'}, {U'╞', '\xC6'}};
  std::string out;
  // Each character becomes one byte, so a string's length is also its width in columns. A box
  // character missing from the table makes at() throw, which fails the test instead of comparing a
  // wrong byte.
  for (char32_t c : text) out += c < 128 ? static_cast<char>(c) : kBoxes.at(c);
  return out;
}

class Panels : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no drawing carries over. The mode is set
  // first because the screen is drawn in graphics mode.
  Panels() {
    display.set_screen_mode(platform::ScreenMode::graphics);
    draw_puzzle_screen(display);
  }
  platform::Display display;
};

TEST_F(Panels, HelpRowsShowTheirPiecesInTextAndKeyColours) {
  draw_help_panel(display);
  // A run of text in one colour, with the column where it starts.
  struct Piece {
    int column;
    std::string_view text;
    int colour;
  };
  // The pieces of a row join without gaps and fill 35 columns, 45 to 79. In the first row 45 + 15
  // = 60, 60 + 4 = 64 and 64 + 16 = 80, one past the end.
  const Piece pieces[][5] = {
      {{45, " Use ArrowKeys ", 7}, {60, "\x1B\x18\x19\x1A", 14}, {64, " To Move Cursor ", 7}},
      {{45, "    Type/Re-type Any Character     ", 7}},
      {{45, "    ", 7}, {49, "Spacebar", 14}, {57, " To Erase Character    ", 7}},
      {{45, "         ", 7},
       {54, "+", 14},
       {55, " Or ", 7},
       {59, "-", 14},
       {60, " For Clues          ", 7}},
      {{45, "   ", 7},
       {48, "[", 14},
       {49, " or ", 7},
       {53, "]", 14},
       {54, " To Toggle Across/Down    ", 7}},
      {{45, "      ", 7},
       {51, "\\", 14},
       {52, " or ", 7},
       {56, "/", 14},
       {57, " To See Solution       ", 7}},
      {{45, "             ", 7}, {58, "Esc", 14}, {61, " To Quit           ", 7}},
  };
  for (int i = 0; i < 7; ++i) {
    for (const Piece& p : pieces[i]) {
      // Rows with fewer than five pieces are padded with empty ones, which have nothing to
      // compare.
      if (p.text.empty()) continue;
      EXPECT_TRUE(text_shows(display, 23 + i, p.column, p.text, p.colour));
    }
  }
  // Nothing beyond column 79, and the three columns between frames and help stay board grey.
  EXPECT_TRUE(all_pixels(display, {632, 352, 639, 463}, kGrey));
  // Cells are 8 by 16 pixels, so columns 42 to 44 are x 328 to 351, and rows 23 to 29 are y 352 to
  // 463.
  EXPECT_TRUE(all_pixels(display, {328, 352, 351, 463}, kGrey));
  // The colour is state that later writes use, so the panel has to end on green whatever it wrote
  // last.
  EXPECT_EQ(display.foreground(), kGreen);
}

TEST_F(Panels, ClueBoxFramesInGreenWithRow26LeftAlone) {
  draw_help_panel(display);
  struct FrameRow {
    int row;
    std::u32string_view frame;
  };
  const FrameRow rows[] = {
      {23, U" ╔══╦════════╡Across╞═════════════════╗ "},
      {24, U" ║  ║                                 ║ "},
      {25, U" ╚══╩═════════════════════════════════╝ "},
      {27, U" ╔══╦═════════╡Down╞══════════════════╗ "},
      {28, U" ║  ║                                 ║ "},
      {29, U" ╚══╩═════════════════════════════════╝ "},
  };
  for (const auto& [row, frame] : rows) {
    // Counted before conversion, in characters: 40 of them from column 2 end at column 41, just
    // before the grey gap.
    ASSERT_EQ(frame.size(), 40U);
    EXPECT_TRUE(text_shows(display, row, 2, cp437(frame), kGreen)) << "frame row " << row;
  }
  EXPECT_TRUE(all_pixels(display, {0, 400, 351, 415}, kGrey));  // row 26
  EXPECT_TRUE(all_pixels(display, {0, 352, 7, 463}, kGrey));    // column 1
  EXPECT_TRUE(all_pixels(display, {0, 464, 639, 479}, kGrey));  // row 30
}

TEST_F(Panels, AdvertisementRowsInYellow) {
  const std::string_view rows[] = {
      "                          ", "        ATTENTION         ", "   MARKETING EXECUTIVES   ",
      "           Your           ", "       Company's Ad       ", "       In This Spot       ",
      "        Will Echo         ", "     Around The World     ", "   For Info, e-Mail to:   ",
      "        Ambrelquist       ",
  };
  // Row 17, the contact line, is left out here and has its own test below.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(text_shows(display, 7 + i, 49, rows[i], kYellow));
  EXPECT_TRUE(text_shows(display, 18, 49, " Or Snail-Mail To Address ", kYellow));
  EXPECT_TRUE(text_shows(display, 19, 49, "  Shown At End Of Vemla   ", kYellow));
  EXPECT_TRUE(text_shows(display, 20, 49, std::string(26, ' '), kYellow));
}

TEST_F(Panels, ContactLineIsACentredMailAddressOnAnExampleDomain) {
  const auto [line, colour] = read_text(display, 17, 49, 26);
  EXPECT_EQ(colour, kYellow);
  ASSERT_EQ(line.find('?'), std::string::npos) << line;
  const auto first = line.find_first_not_of(' ');
  const auto last = line.find_last_not_of(' ');
  // A blank line would give no start position, and substr would throw on it, so the test stops
  // here.
  ASSERT_NE(first, std::string::npos);
  const std::string address = line.substr(first, last - first + 1);
  const std::size_t left = first;
  const std::size_t right = line.size() - 1 - last;
  // An odd spare column goes to the right: 15 characters in 26 columns leave 5 before and 6 after.
  EXPECT_TRUE(left == right || left + 1 == right) << "\"" << line << "\"";
  EXPECT_EQ(address.find(' '), std::string::npos) << address;
  const auto at = address.find('@');
  ASSERT_NE(at, std::string::npos) << address;
  EXPECT_GT(at, 0U);
  EXPECT_TRUE(address.ends_with(".example")) << address;
}

TEST_F(Panels, DrawingTheAdvertisementPanelAgainChangesNothing) {
  const auto before = display.frame();
  draw_advertisement_panel(display);
  EXPECT_TRUE(same_frame(before, display.frame()));
  EXPECT_EQ(display.foreground(), kYellow);
  // Equal pixels would not reveal a moved pen, so the drawing state is checked as well.
  EXPECT_EQ(display.logical_pen(), (platform::Point{500, 10}));
}

TEST_F(Panels, AdvertisementPanelReplacesWhatAPromptDrewOverIt) {
  const auto before = display.frame();
  // As a prompt does: clear the inside to green, then write a box of text.
  display.fill_region({392, 40}, kGreen, 4);
  display.set_colour(kYellow);
  // The 16 characters cover columns 52 to 67, inside the panel's text columns 49 to 74, so the
  // redraw has to cover both the green and the letters.
  display.set_text_position(12, 52);
  display.write_text("Save Game? (Y/N)");
  draw_advertisement_panel(display);
  EXPECT_TRUE(same_frame(before, display.frame()));
}

TEST_F(Panels, AdvertisementPanelRebuildsFromAGreyArea) {
  const auto before = display.frame();
  // The grey box takes in all the panel's text, x 384 to 591 and y 96 to 319, so the panel must
  // not rely on anything drawn there before.
  display.fill_box(platform::Point{352, 15}, {630, 328}, kGrey);
  draw_advertisement_panel(display);
  EXPECT_TRUE(same_frame(before, display.frame()));
}

}  // namespace
}  // namespace vemla::screens
