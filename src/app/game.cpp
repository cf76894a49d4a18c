/*
 * Drives one game from the title screen to the farewell and keeps the screen in step with the
 * board. After start_up, command_loop looks each key up in a table of member functions until one
 * returns Loop::leave, and the quit path follows. Commands that change board_ or clues_ also
 * redraw, so a new one must do both. When the host's keys run out, OutOfKeys unwinds from any
 * depth to run.
 */
#include "app/game.hpp"

#include <array>
#include <cstddef>

#include "draw/cell_marks.hpp"
#include "draw/colour_roles.hpp"
#include "puzzle/moves.hpp"
#include "screens/clue_boxes.hpp"
#include "screens/screens.hpp"

namespace vemla::app {

namespace {

// The host has no more keys: the run stops where it stands. The one exception of the game; it
// never leaves Game::run.
struct OutOfKeys {};

constexpr std::uint8_t kEsc = 27;

}  // namespace

std::string_view to_string(WaitingFor w) {
  switch (w) {
    case WaitingFor::none:
      return "none";
    case WaitingFor::title:
      return "title";
    case WaitingFor::play:
      return "play";
    case WaitingFor::solution:
      return "solution";
    case WaitingFor::save_prompt:
      return "save_prompt";
    case WaitingFor::continue_prompt:
      return "continue_prompt";
    case WaitingFor::not_saved:
      return "not_saved";
    case WaitingFor::farewell:
      return "farewell";
  }
  return "none";
}

RunResult Game::run() {
  RunResult result;
  try {
    if (start_up()) {
      command_loop();
      quit_path();
      waiting_for_ = WaitingFor::farewell;
      result = {true, 0, closed_, save_failure_, saved_beside_};
    } else {
      // A close at the title comes before Num Lock is touched, and this then does nothing. A false
      // from restore_progress comes later, when the lock may have to be switched back.
      undo_num_lock();
      waiting_for_ = WaitingFor::none;
      result = {true, 0, true, std::nullopt, std::nullopt};
    }
  } catch (const OutOfKeys&) {
    // A run that stops at the "Not Saved!" box still failed to save.
    result = {};
    result.save_failure = save_failure_;
    result.saved_beside = saved_beside_;
  }
  // All three ways through the block above lead here, so the host also hears of a run that stopped
  // early.
  pc_.link.end(result);
  return result;
}

// At the end of input this throws before waiting_for_ is reset, so waiting_for() still names the
// place where the run stopped.
platform::Key Game::wait_for(WaitingFor where) {
  waiting_for_ = where;
  const platform::Key key = pc_.keyboard.wait_key();
  if (key.kind == platform::Key::Kind::end_of_input) throw OutOfKeys{};
  waiting_for_ = WaitingFor::none;
  return key;
}

bool Game::start_up() {
  platform::Display& display = pc_.display;
  display.set_screen_mode(platform::ScreenMode::graphics);
  screens::draw_title_screen(display);
  if (wait_for(WaitingFor::title).kind == platform::Key::Kind::close) return false;
  display.clear_view();

  // Play runs with Num Lock off, so that the keypad's arrows move the cursor; the quit path
  // switches it back. Caps Lock is left as the player has it: letters are upper-cased anyway.
  const std::uint8_t flags = pc_.keyboard.read_lock_flags();
  // The XOR flips this one bit and keeps the other lock flags; num_lock_changed_ tells
  // undo_num_lock to flip it again.
  if ((flags & platform::kNumLockBit) != 0) {
    num_lock_changed_ = true;
    pc_.keyboard.write_lock_flags(flags ^ platform::kNumLockBit);
  }

  display.reset_view();
  display.clear_screen();
  board_ = puzzle::Board{};
  display.set_colour(draw::kActiveClueColour);
  screens::draw_puzzle_screen(display);

  clues_ = puzzle::ClueSelection{};
  screens::draw_help_panel(display);
  puzzle::derive_down_number(clues_);
  screens::highlight_down(display, clues_);
  puzzle::derive_across_number(clues_);
  screens::highlight_across(display, clues_);

  pc_.files.arm_error_trap();
  if (!restore_progress()) return false;
  // A resumed game already has its cursor from the Continue prompt. Any other starts in cell 1,
  // even after R, where renew_grid had put the cursor back in the saved cell.
  if (!game_resumed_) {
    board_.current_cell = 1;
    puzzle::place_cursor(board_);
    draw::draw_cursor_bar(display, board_.cursor);
  }
  return true;
}

std::span<const Game::Command> Game::commands() {
  using platform::Key;
  namespace scan = platform::scan;
  // Every key the command loop acts on, after upper-casing; any other key is ignored.
  static constexpr auto kTable = [] {
    // Rows 0 to 12 are the keys listed here, rows 13 to 38 the letters A to Z. The 13 must match
    // the list: with one key more, A would overwrite the last; with one fewer, a row would keep a
    // null action.
    std::array<Command, 13 + 26> table{{
        {Key::character('\\'), &Game::show_solution},
        {Key::character('/'), &Game::show_solution},
        {Key::character('+'), &Game::next_clue},
        {Key::character('-'), &Game::previous_clue},
        {Key::character('['), &Game::toggle_direction},
        {Key::character(']'), &Game::toggle_direction},
        {Key::extended(scan::kUp), &Game::move_up},
        {Key::extended(scan::kDown), &Game::move_down},
        {Key::extended(scan::kRight), &Game::move_right},
        {Key::extended(scan::kLeft), &Game::move_left},
        {Key::character(kEsc), &Game::leave},
        {Key::close_request(), &Game::leave},  // a close request asks to save, as Esc does
        {Key::character(' '), &Game::erase_cell},
    }};
    for (std::size_t i = 0; i < 26; ++i) {
      table[13 + i] = {Key::character(static_cast<std::uint8_t>('A' + i)), &Game::enter_letter};
    }
    return table;
  }();
  return kTable;
}

void Game::command_loop() {
  for (;;) {
    waiting_for_ = WaitingFor::play;
    const platform::Key key = pc_.keyboard.next_key().upper_case();
    if (key.kind == platform::Key::Kind::end_of_input) throw OutOfKeys{};
    waiting_for_ = WaitingFor::none;
    for (const Command& command : commands()) {
      if (command.key != key) continue;
      if ((this->*command.action)(key) == Loop::leave) return;
      break;
    }
  }
}

// The key that closes the panel is used up and runs no command. A close request also leaves the
// command loop, so the save prompt still follows.
Game::Loop Game::show_solution(platform::Key /*key*/) {
  screens::show_solution_panel(pc_.display);
  const platform::Key closer = wait_for(WaitingFor::solution);
  screens::close_solution_panel(pc_.display);
  return closer.kind == platform::Key::Kind::close ? Loop::leave : Loop::go_on;
}

Game::Loop Game::next_clue(platform::Key /*key*/) {
  puzzle::next_clue(clues_);
  screens::highlight_current_clue(pc_.display, clues_);
  return Loop::go_on;
}

Game::Loop Game::previous_clue(platform::Key /*key*/) {
  puzzle::previous_clue(clues_);
  screens::highlight_current_clue(pc_.display, clues_);
  return Loop::go_on;
}

Game::Loop Game::toggle_direction(platform::Key /*key*/) {
  puzzle::toggle_direction(clues_);
  screens::highlight_current_clue(pc_.display, clues_);
  return Loop::go_on;
}

Game::Loop Game::move_up(platform::Key /*key*/) { return move_cursor(puzzle::cell_above); }
Game::Loop Game::move_down(platform::Key /*key*/) { return move_cursor(puzzle::cell_below); }
Game::Loop Game::move_right(platform::Key /*key*/) { return move_cursor(puzzle::cell_right_of); }
Game::Loop Game::move_left(platform::Key /*key*/) { return move_cursor(puzzle::cell_left_of); }

// The bar is erased while board_.cursor still holds the old place, because place_cursor then works
// out the new one.
Game::Loop Game::move_cursor(int (*cell_after_move)(int cell)) {
  draw::erase_cursor_bar(pc_.display, board_.cursor);
  board_.current_cell = cell_after_move(board_.current_cell);
  puzzle::place_cursor(board_);
  draw::draw_cursor_bar(pc_.display, board_.cursor);
  return Loop::go_on;
}

Game::Loop Game::leave(platform::Key /*key*/) { return Loop::leave; }

Game::Loop Game::erase_cell(platform::Key /*key*/) {
  draw::erase_current_cell(pc_.display, board_.current_cell, board_.cursor);
  board_.set_letter(board_.current_cell, 0);
  return Loop::go_on;
}

// Only the rows A to Z lead here, so key.code is an upper-case letter. An old letter is erased
// first, or the new one would be drawn on top of it. The cursor stays in its cell.
Game::Loop Game::enter_letter(platform::Key key) {
  const char letter = static_cast<char>(key.code);
  if (board_.letter(board_.current_cell) != 0) {
    draw::erase_current_cell(pc_.display, board_.current_cell, board_.cursor);
  }
  board_.set_letter(board_.current_cell, letter);
  draw::draw_letter_at(pc_.display, variables_, board_.cursor, letter);
  return Loop::go_on;
}

// Flips the lock as it is now instead of restoring the flags read at the start, so a press during
// play counts: on at the start, switched off for play, pressed once to on, it ends off. Call it
// once a run: num_lock_changed_ stays true, and a second call would flip the lock again.
void Game::undo_num_lock() {
  if (num_lock_changed_) {
    pc_.keyboard.write_lock_flags(pc_.keyboard.read_lock_flags() ^ platform::kNumLockBit);
  }
}

}  // namespace vemla::app
