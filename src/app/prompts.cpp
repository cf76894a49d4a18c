#include "app/prompts.hpp"

#include "app/game.hpp"
#include "draw/cell_marks.hpp"
#include "screens/screens.hpp"

namespace vemla::app {

void show_prompt_box(platform::Display& display, std::span<const std::string_view> rows) {
  display.fill_region({392, 40}, 2, 4);
  int row = kPromptFirstRow;
  for (std::size_t i = 0; i < rows.size(); ++i, ++row) {
    if (i == 1) display.set_colour(14);
    display.set_text_position(row, kPromptColumn);
    display.write_text(rows[i], true);
  }
}

void Game::continue_or_renew_prompt() {
  show_prompt_box(pc_.display, kContinuePrompt);
  for (;;) {
    const platform::Key key = wait_for(WaitingFor::continue_prompt);
    if (key.close) throw EndNow{};
    const std::string answer = platform::upper_case(key.text);
    if (answer == "C") {
      board_.current_cell = saved_cursor_cell_;
      puzzle::place_cursor(board_);
      draw::draw_cursor_bar(pc_.display, board_.cursor);
      game_resumed_ = true;
      return;
    }
    if (answer == "R") {
      renew_grid();
      return;
    }
  }
}

void Game::renew_grid() {
  platform::Display& display = pc_.display;
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    board_.set_letter(cell, 0);
    board_.current_cell = cell;
    puzzle::place_cursor(board_);
    const platform::Point seed{board_.cursor.x, board_.cursor.y - 2};
    display.plot_point(seed, 7);
    display.fill_region(seed, 7, 0);
    // The fill wipes whatever a "G" had drawn over the cell's number; draw the number again.
    draw::redraw_cell_number(display, cell);
  }
  board_.current_cell = saved_cursor_cell_;
  puzzle::place_cursor(board_);
  draw::erase_cursor_bar(display, board_.cursor);
  game_resumed_ = false;
}

}  // namespace vemla::app
