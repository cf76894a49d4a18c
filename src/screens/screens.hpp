// The fixed pictures of the game.
#pragma once

#include "platform/display.hpp"

namespace vemla::screens {

// The first picture; leaves the view (30,40)-(622,399) and the text cursor at row 28.
void draw_title_screen(platform::Display& display);
// The board view and window with the grey board, the grid's double frame and lines and the
// black squares: the puzzle screen's board before its clue numbers.
void draw_empty_board(platform::Display& display);
// Header band, board, grid, black squares, clue numbers, maker's mark and advertisement panel;
// leaves the board view and window, foreground 14, no scale and no turn.
void draw_puzzle_screen(platform::Display& display);
// The key help and the two clue-box frames under the grid; leaves foreground 2.
void draw_help_panel(platform::Display& display);
// The framed green panel on the right; leaves foreground 14 and the pen at board (500, 10).
void draw_advertisement_panel(platform::Display& display);
// Clears the advertisement panel to green, up to its red frame: the ground of the prompt boxes
// and of the solution panel.
void clear_advertisement_panel(platform::Display& display);
// Shows the solution beside the grid, over the advertisement panel, with "Press Any Key....".
void show_solution_panel(platform::Display& display);
// After the key: the screen exactly as it was before the solution was shown.
void close_solution_panel(platform::Display& display);

}  // namespace vemla::screens
