/*
 * Draws the prompt boxes and carries out the player's answer at the Continue prompt. Both C and R
 * read saved_cursor_cell_, which must hold a valid cell before the prompt opens. game_resumed_
 * then tells start_up which of the two it was.
 */
#include "app/prompts.hpp"

#include "app/game.hpp"
#include "draw/cell_marks.hpp"
#include "draw/colour_roles.hpp"
#include "screens/screens.hpp"

namespace vemla::app {

void show_prompt_box(platform::Display& display, std::span<const std::string_view> rows) {
  screens::clear_advertisement_panel(display);
  int row = kPromptFirstRow;
  for (std::size_t i = 0; i < rows.size(); ++i, ++row) {
    if (i == 1) display.set_colour(draw::kPromptColour);
    display.set_text_position(row, kPromptColumn);
    display.write_line(rows[i]);
  }
}

bool Game::continue_or_renew_prompt() {
  show_prompt_box(pc_.display, kContinuePrompt);
  for (;;) {
    const platform::Key answer = wait_for(WaitingFor::continue_prompt).upper_case();
    if (answer.kind == platform::Key::Kind::close) return false;
    if (answer.is('C')) {
      board_.current_cell = saved_cursor_cell_;
      puzzle::place_cursor(board_);
      draw::draw_cursor_bar(pc_.display, board_.cursor);
      game_resumed_ = true;
      return true;
    }
    if (answer.is('R')) {
      renew_grid();
      return true;
    }
  }
}

void Game::renew_grid() {
  platform::Display& display = pc_.display;
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    board_.set_letter(cell, 0);
    board_.current_cell = cell;
    puzzle::place_cursor(board_);
    // The fill starts from a point 2 less in y than the cell's cursor, which is why the loop takes
    // the cursor through the whole grid.
    const platform::Point seed{board_.cursor.x, board_.cursor.y - 2};
    display.plot_point(seed, draw::kBoardColour);
    display.fill_region(seed, draw::kBoardColour, draw::kGridColour);
    // The fill wipes whatever a "G" had drawn over the cell's number; draw the number again.
    draw::redraw_cell_number(display, cell);
  }
  // The loop ends on the last cell, so the saved one is put back here; start_up then moves on to
  // cell 1, as game_resumed_ is false.
  board_.current_cell = saved_cursor_cell_;
  puzzle::place_cursor(board_);
  draw::erase_cursor_bar(display, board_.cursor);
  game_resumed_ = false;
}

}  // namespace vemla::app
