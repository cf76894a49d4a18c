// The fixed pictures of the game.
#pragma once

#include "platform/display.hpp"
#include "platform/keyboard.hpp"

namespace vemla::screens {

// The first picture; leaves the view (30,40)-(622,399) and the text cursor at row 28.
void draw_title_screen(platform::Display& display);
// Header band, board, grid, black squares, clue numbers, maker's mark and advertisement panel;
// leaves the board view and window, foreground 14, no scale and no turn.
void draw_puzzle_screen(platform::Display& display);
// The key help and the two clue-box frames under the grid; leaves foreground 2.
void draw_help_panel(platform::Display& display);
// The framed green panel on the right; leaves foreground 14 and the pen at board (500, 10).
void draw_advertisement_panel(platform::Display& display);
// Shows the solution beside the grid until a key, then restores the screen exactly. Returns the
// key that closed it (a close request is reported in it).
platform::Key show_solution_panel(platform::Display& display, platform::Keyboard& keyboard);

}  // namespace vemla::screens
