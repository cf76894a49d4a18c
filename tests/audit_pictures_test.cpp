// Pictures checked cell by cell and pixel by pixel where the other tests look only at samples:
// the farewell text screen, the two prompt boxes and the ends of the help rows.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/game.hpp"
#include "platform/pc.hpp"
#include "support/picture_checks.hpp"
#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla {
namespace {

namespace fs = std::filesystem;
using namespace vemla::testing;  // the picture checks and colours

struct AuditRun : ::testing::Test {
  TempFolder folder;
  ScriptedHost host;
  std::unique_ptr<platform::Pc> pc = std::make_unique<platform::Pc>(host, folder.path());
  std::unique_ptr<app::Game> game = std::make_unique<app::Game>(*pc);

  const platform::Display& play(std::string_view keys) {
    host.type(keys);
    game->run();
    return pc->display;
  }
};

// What each farewell row holds from column 1 to 80, and the attribute of each stretch.
struct Stretch {
  int first_column;
  std::string text;
  std::uint8_t attribute;
};

std::string repeat(std::size_t n, char c) { return std::string(n, c); }

TEST_F(AuditRun, FarewellScreenCellsAndAttributes) {
  const platform::Display& d = play("x\x1bn");
  ASSERT_EQ(d.screen_mode(), platform::ScreenMode::text);
  ASSERT_EQ(game->waiting_for(), app::WaitingFor::farewell);

  const std::string shade = repeat(80, '\xB2');
  const std::string rule = repeat(38, '\xCD');
  const std::array<std::string_view, 4> block{
      "      The KESTRAVON Crossword     ",
      "       Published Every Monday     ",
      "                by                ",
      "           Ambrelquist            ",
  };
  for (int row = 1; row <= 25; ++row) {
    // Start from the shade (rows 1 to 24) or the blank row the mode switch left (row 25).
    std::string text = row <= 24 ? shade : repeat(80, ' ');
    std::string attrs = repeat(80, row <= 24 ? '\x42' : '\x07');
    auto put = [&](int column, std::string_view s, char attribute) {
      text.replace(static_cast<std::size_t>(column - 1), s.size(), s);
      attrs.replace(static_cast<std::size_t>(column - 1), s.size(), s.size(), attribute);
    };
    if (row == 3) put(21, " \xC9" + rule + "\xBB ", '\x47');
    if (row >= 4 && row <= 11) put(21, " \xBA" + repeat(38, ' ') + "\xBA ", '\x47');
    if (row == 12) put(21, " \xC8" + rule + "\xBC ", '\x47');
    if (row == 14) put(17, "            Your Comments Are Welcome              ", '\x1F');
    for (int column = 1; column <= 80; ++column) {
      const platform::TextCell cell = d.text_cell(row, column);
      const bool in_block = row >= 4 && row <= 11 && column >= 25 && column <= 58;
      const auto expected_attr = static_cast<std::uint8_t>(in_block ? 0x1C : attrs[column - 1]);
      EXPECT_EQ(cell.attribute, expected_attr) << "row " << row << ", column " << column;
      if (in_block) {
        const std::size_t line = static_cast<std::size_t>(row - 4);
        if (line < 4) {
          EXPECT_EQ(cell.character, static_cast<std::uint8_t>(block[line][column - 25]))
              << "row " << row << ", column " << column;
        }
      } else {
        EXPECT_EQ(cell.character, static_cast<std::uint8_t>(text[column - 1]))
            << "row " << row << ", column " << column;
      }
    }
  }
  EXPECT_EQ(d.text_row(), 24);
  EXPECT_EQ(d.text_column(), 1);
}

// A prompt box: its rows from row 11 at column 54, black cells with yellow text, on the green
// inside of the advertisement panel's frame.
void expect_prompt_box(const platform::Display& d, std::span<const std::string_view> rows) {
  const int width = static_cast<int>(rows[0].size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(text_shows(d, 11 + static_cast<int>(i), 54, rows[i], kYellow)) << "row " << i;
  }
  const Rect box{8 * 53, 160, 8 * (53 + width) - 1, 160 + 16 * static_cast<int>(rows.size()) - 1};
  EXPECT_EQ(extent_of(d, kBlack, {353, 73, 629, 346}), box);
  // The fill from (392, 40) leaves nothing of the shade or the advertisement: only green.
  for (const Rect& around : {Rect{354, 74, 628, box.y1 - 1}, Rect{354, box.y2 + 1, 628, 345},
                             Rect{354, 74, box.x1 - 1, 345}, Rect{box.x2 + 1, 74, 628, 345}}) {
    EXPECT_TRUE(all_pixels(d, around, kGreen)) << around;
  }
  EXPECT_TRUE(all_pixels(d, {352, 72, 630, 73}, kRed));
}

TEST_F(AuditRun, SavePromptBox) {
  const std::array<std::string_view, 6> rows{"         ", " Want To ", "  Save?  ",
                                             "         ", "   Y/N   ", "         "};
  const platform::Display& d = play("x\x1b");
  ASSERT_EQ(game->waiting_for(), app::WaitingFor::save_prompt);
  expect_prompt_box(d, rows);
}

TEST_F(AuditRun, ContinueOrRenewPromptBox) {
  {
    ScriptedHost first_host;
    first_host.type("xK\x1by");
    platform::Pc first_pc(first_host, folder.path());
    app::Game(first_pc).run();
  }
  const std::array<std::string_view, 8> rows{"           ", "  Want To  ", "  Continue ",
                                             "     OR    ", "    Renew  ", "           ",
                                             "    C/R    ", "           "};
  const platform::Display& d = play("x");
  ASSERT_EQ(game->waiting_for(), app::WaitingFor::continue_prompt);
  expect_prompt_box(d, rows);
}

TEST_F(AuditRun, HelpRowsEndAtColumn79AndLeaveColumn80Grey) {
  const platform::Display& d = play("x");
  // Text rows 23 to 29, columns 45 to 79: black cells; column 80 keeps the board grey.
  EXPECT_TRUE(only_colours(d, {352, 352, 631, 463}, {kBlack, kGrey, kYellow}));
  EXPECT_EQ(extent_of(d, kBlack, {328, 352, 639, 463}), (Rect{352, 352, 631, 463}));
  EXPECT_TRUE(all_pixels(d, {632, 352, 639, 463}, kGrey));
  EXPECT_TRUE(all_pixels(d, {328, 352, 351, 463}, kGrey));  // columns 42 to 44
}

}  // namespace
}  // namespace vemla
