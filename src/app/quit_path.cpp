#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/game.hpp"
#include "app/prompts.hpp"
#include "save/progress_file.hpp"

namespace vemla::app {
namespace {

// The publisher's block inside the farewell frame: rows 4 to 11 from column 25.
constexpr std::array<std::string_view, 8> kPublisherBlock{
    "      The KESTRAVON Crossword     ",  //
    "       Published Every Monday     ",  //
    "                by                ",  //
    "           Ambrelquist            ",  //
    "    27 Larkmoor Row, Quillmere    ",  //
    "           Post Box 4417          ",  //
    "         Kestravon Islands        ",  //
    "    puzzles@ambrelquist.example   ",  //
};
constexpr std::string_view kWelcomeLine = "            Your Comments Are Welcome              ";

constexpr char kDarkShade = '\xB2';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';

void draw_farewell_screen(platform::Display& display) {
  display.set_colour(2, 4);
  const std::string shade(80, kDarkShade);
  for (int row = 1; row <= 24; ++row) {
    display.set_text_position(row, 1);
    display.write_text(shade, false);
  }

  const std::string rule(38, kDoubleHorizontal);
  display.set_text_position(3, 21);
  display.set_colour(7, 4);
  display.write_text(" \xC9" + rule + "\xBB ", true);
  for (int row = 4; row <= 11; ++row) {
    display.set_text_position(row, 21);
    display.write_text(std::string{' ', kDoubleVertical}, false);
    display.write_spaces(38);
    display.write_text(std::string{kDoubleVertical, ' '}, true);
  }
  display.set_text_position(12, 21);
  display.write_text(" \xC8" + rule + "\xBC ", true);

  display.set_colour(12, 9);
  int row = 4;
  for (std::string_view line : kPublisherBlock) {
    display.set_text_position(row++, 25);
    display.write_text(line, true);
  }
  display.set_colour(15, 9);
  display.set_text_position(14, 17);
  display.write_text(kWelcomeLine, true);
}

}  // namespace

void Game::quit_path() {
  show_prompt_box(pc_.display, kSavePrompt);
  bool save = false;
  for (;;) {
    const platform::Key key = wait_for(WaitingFor::save_prompt);
    if (key.close) {  // closing the window at the question leaves without saving
      closed_ = true;
      break;
    }
    const std::string answer = platform::upper_case(key.text);
    if (answer == "Y" || answer == "N") {
      save = answer == "Y";
      break;
    }
  }

  if (save && save::write_progress(pc_.files, kProgressFileName, board_) != 0) {
    std::fprintf(stderr, "vemla: the game was not saved to %.*s: %s\n",
                 static_cast<int>(kProgressFileName.size()), kProgressFileName.data(),
                 pc_.files.system_reason().c_str());
    tell_not_saved();
  }

  undo_num_lock();
  pc_.display.set_screen_mode(0);
  draw_farewell_screen(pc_.display);
  pc_.display.set_text_position(24, 1);
}

// A failed save is never passed off as a success: the player sees it before the farewell.
void Game::tell_not_saved() {
  show_prompt_box(pc_.display, kNotSavedBox);
  if (wait_for(WaitingFor::not_saved).close) closed_ = true;
}

}  // namespace vemla::app
