#include "app/game.hpp"

#include <string>

#include "draw/cell_marks.hpp"
#include "puzzle/moves.hpp"
#include "screens/screens.hpp"

namespace vemla::app {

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
  try {
    start_up();
    command_loop();
    quit_path();
  } catch (const platform::InputExhausted&) {
    return {};
  } catch (const EndNow&) {
    undo_num_lock();
    waiting_for_ = WaitingFor::none;
    return {true, 0, true};
  }
  waiting_for_ = WaitingFor::farewell;
  return {true, 0, closed_};
}

platform::Key Game::wait_for(WaitingFor where) {
  waiting_for_ = where;
  platform::Key key = pc_.keyboard.wait_key();
  waiting_for_ = WaitingFor::none;
  return key;
}

void Game::start_up() {
  platform::Display& display = pc_.display;
  display.set_screen_mode(12);
  screens::draw_title_screen(display);
  if (wait_for(WaitingFor::title).close) throw EndNow{};
  display.clear_view();

  // Play runs with Num Lock off, so that the keypad's arrows move the cursor; the quit path
  // switches it back. Caps Lock is left as the player has it: letters are upper-cased anyway.
  const std::uint8_t flags = pc_.keyboard.read_lock_flags();
  if ((flags & platform::kNumLockBit) != 0) {
    num_lock_changed_ = true;
    pc_.keyboard.write_lock_flags(flags ^ platform::kNumLockBit);
  }

  display.reset_view();
  display.clear_screen();
  board_ = puzzle::Board{};
  display.set_colour(14);
  screens::draw_puzzle_screen(display);

  clues_ = puzzle::ClueSelection{};
  screens::draw_help_panel(display);
  clues_.across_index = 1;
  clues_.down_index = 1;
  puzzle::derive_down_number(clues_);
  puzzle::highlight_down(clues_, display);
  puzzle::derive_across_number(clues_);
  puzzle::highlight_across(clues_, display);

  pc_.files.arm_error_trap();
  restore_progress();
  if (!game_resumed_) {
    board_.current_cell = 1;
    puzzle::place_cursor(board_);
    draw::draw_cursor_bar(display, board_.cursor);
  }
}

void Game::command_loop() {
  platform::Display& display = pc_.display;
  for (;;) {
    waiting_for_ = WaitingFor::play;
    const platform::Key polled = pc_.keyboard.next_key();
    waiting_for_ = WaitingFor::none;
    if (polled.close) return;  // a close request asks to save, as Esc does
    const std::string key = platform::upper_case(polled.text);

    if (key == "\\" || key == "/") {
      waiting_for_ = WaitingFor::solution;
      const platform::Key closer = screens::show_solution_panel(display, pc_.keyboard);
      waiting_for_ = WaitingFor::none;
      if (closer.close) return;
    } else if (key == "+") {
      puzzle::next_clue(clues_, display);
    } else if (key == "-") {
      puzzle::previous_clue(clues_, display);
    } else if (key == "[" || key == "]") {
      puzzle::toggle_direction(clues_, display);
    } else if (key.size() == 2 && key[0] == '\0') {
      const auto scan = static_cast<std::uint8_t>(key[1]);
      void (*move)(puzzle::Board&, platform::Display&) = nullptr;
      if (scan == platform::scan::kUp) move = puzzle::move_up;
      if (scan == platform::scan::kDown) move = puzzle::move_down;
      if (scan == platform::scan::kRight) move = puzzle::move_right;
      if (scan == platform::scan::kLeft) move = puzzle::move_left;
      if (move != nullptr) {
        draw::erase_cursor_bar(display, board_.cursor);
        move(board_, display);
      }
    } else if (key == "\x1b") {
      return;
    } else if (key == " ") {
      draw::erase_current_cell(display, board_.current_cell, board_.cursor);
      board_.set_letter(board_.current_cell, 0);
    } else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
      enter_letter(key[0]);
    }
  }
}

void Game::enter_letter(char letter) {
  platform::Display& display = pc_.display;
  const platform::Point c = board_.cursor;
  if (board_.letter(board_.current_cell) != 0) {
    draw::erase_current_cell(display, board_.current_cell, c);
  }
  board_.set_letter(board_.current_cell, letter);
  display.plot_point({c.x + 1, c.y - 2}, 7);
  draw::draw_letter_in_current_cell(display, variables_, letter);
}

void Game::undo_num_lock() {
  if (num_lock_changed_) {
    pc_.keyboard.write_lock_flags(pc_.keyboard.read_lock_flags() ^ platform::kNumLockBit);
  }
}

}  // namespace vemla::app
