#include <array>
#include <ctime>
#include <string>
#include <string_view>

#include "app/game.hpp"
#include "app/prompts.hpp"
#include "platform/code_page_437.hpp"
#include "save/progress_file.hpp"

namespace vemla::app {
namespace {

namespace colour = platform::colour;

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

// The farewell frame, 42 cells a row from column 21, with the publisher's block inside it.
constexpr auto kFrameTop = platform::cp437(u8" ╔══════════════════════════════════════╗ ");
constexpr auto kFrameLeft = platform::cp437(u8" ║");
constexpr auto kFrameRight = platform::cp437(u8"║ ");
constexpr auto kFrameBottom = platform::cp437(u8" ╚══════════════════════════════════════╝ ");
constexpr int kFrameInside = 38;
static_assert(kFrameTop.view().size() == 2 + kFrameInside + 2 &&
              kFrameBottom.view().size() == 2 + kFrameInside + 2);
constexpr auto kDarkShade = platform::cp437(u8"▓");

void draw_farewell_screen(platform::Display& display) {
  display.set_colour(colour::kGreen, colour::kRed);
  const std::string shade(platform::kTextColumns, kDarkShade.view()[0]);
  for (int row = 1; row <= 24; ++row) {
    display.set_text_position(row, 1);
    display.write_text(shade);
  }

  display.set_text_position(3, 21);
  display.set_colour(colour::kLightGrey, colour::kRed);
  display.write_line(kFrameTop);
  for (int row = 4; row <= 11; ++row) {
    display.set_text_position(row, 21);
    display.write_text(kFrameLeft);
    display.write_spaces(kFrameInside);
    display.write_line(kFrameRight);
  }
  display.set_text_position(12, 21);
  display.write_line(kFrameBottom);

  display.set_colour(colour::kLightRed, colour::kLightBlue);
  int row = 4;
  for (std::string_view line : kPublisherBlock) {
    display.set_text_position(row++, 25);
    display.write_line(line);
  }
  display.set_colour(colour::kWhite, colour::kLightBlue);
  display.set_text_position(14, 17);
  display.write_line(kWelcomeLine);
}

}  // namespace

void Game::quit_path() {
  show_prompt_box(pc_.display, kSavePrompt);
  bool save = false;
  for (;;) {
    const platform::Key answer = wait_for(WaitingFor::save_prompt).upper_case();
    if (answer.kind == platform::Key::Kind::close) {  // a close at the question: leave unsaved
      closed_ = true;
      break;
    }
    if (answer.is('Y') || answer.is('N')) {
      save = answer.is('Y');
      break;
    }
  }

  if (save) save_progress();

  undo_num_lock();
  pc_.display.set_screen_mode(platform::ScreenMode::text);
  draw_farewell_screen(pc_.display);
  pc_.display.set_text_position(24, 1);
}

void Game::save_progress() {
  // A file that could not be read may hold a game the player wants: it stays, and this game goes
  // beside it under a name of the hour. So does a game whose file was replaced by another (or by
  // a link) while it played: the save never replaces what the game did not start with.
  std::optional<std::string> beside_because = unreadable_;
  bool moved = false;
  if (!beside_because) {
    if (save::write_progress(pc_.files, progress_name_, board_) == platform::ErrorCode::none) {
      return;
    }
    const std::optional<platform::os::Failure>& why = pc_.files.last_failure();
    if (!why || why->kind != platform::os::Failure::Kind::moved) {
      fail_save(progress_name_);
      return;
    }
    beside_because = why->reason;
    moved = true;
  }
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);  // one thread: the shared result is safe here
  const std::tm when = local != nullptr ? *local : std::tm{};
  // Each name is made only while nothing has it, so no earlier spare is ever saved over.
  std::string name;
  for (int n = 1; n <= kMostSpareNames; ++n) {
    name = save::spare_name(save::kProgressFileName, when, n);
    if (save::write_progress(pc_.files, name, board_, true) == platform::ErrorCode::none) {
      saved_beside_ = RunResult::SavedBeside{name, progress_name_, *beside_because, moved};
      return;
    }
    const std::optional<platform::os::Failure>& why = pc_.files.last_failure();
    if (!why || why->kind != platform::os::Failure::Kind::name_taken) break;
  }
  fail_save(name);
}

// The front end names the file and the reason when the run ends.
void Game::fail_save(const std::string& name) {
  save_failure_ = RunResult::SaveFailure{name, pc_.files.system_reason()};
  tell_not_saved();
}

// A failed save is never passed off as a success: the player sees it before the farewell.
void Game::tell_not_saved() {
  show_prompt_box(pc_.display, kNotSavedBox);
  if (wait_for(WaitingFor::not_saved).kind == platform::Key::Kind::close) closed_ = true;
}

}  // namespace vemla::app
