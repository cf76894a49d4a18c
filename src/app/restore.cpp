#include "app/game.hpp"
#include "draw/cell_marks.hpp"
#include "save/progress_file.hpp"
#include "screens/screens.hpp"

namespace vemla::app {

bool Game::restore_progress() {
  platform::Display& display = pc_.display;
  std::optional<save::Progress> progress = save::read_progress(pc_.files, progress_name_);
  if (offered_) {
    const std::string unreadable = progress ? progress->unreadable : std::string();
    progress = offered_;
    progress->unreadable = unreadable;
  }
  if (!progress) return true;
  // Kept for the save, which must not replace it; the start looks as with a file without letters.
  if (!progress->unreadable.empty()) unreadable_ = progress->unreadable;
  saved_cursor_cell_ = progress->cursor_cell;

  // Every cell is visited, so the current cell is 125 when the pass ends; no cursor bar yet.
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    const char letter = progress->letters[static_cast<std::size_t>(cell - 1)];
    board_.current_cell = cell;
    puzzle::place_cursor(board_);
    board_.set_letter(cell, letter);
    draw::draw_letter_at(display, variables_, board_.cursor, letter);
  }
  if (!progress->letters_found) {
    game_resumed_ = false;
    return true;
  }
  board_.current_cell = saved_cursor_cell_;
  puzzle::place_cursor(board_);
  draw::draw_cursor_bar(display, board_.cursor);
  if (!continue_or_renew_prompt()) return false;
  screens::draw_advertisement_panel(display);
  return true;
}

}  // namespace vemla::app
