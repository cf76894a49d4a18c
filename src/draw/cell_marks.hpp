// The marks made in a grid cell: its letter, its erasing, the cursor bar; and the clue numbers.
#pragma once

#include "draw/interpreter.hpp"
#include "platform/display.hpp"

namespace vemla::draw {

// Where a cell's letter starts: the pen is put here (in board grey) before the glyph is drawn.
constexpr platform::Point letter_start(platform::Point cursor) {
  return {cursor.x + 1, cursor.y - 2};
}

// Draws the glyph of letter ('A'..'Z'; 0 draws nothing) from the pen point in the letter colour.
// The caller has plotted letter_start(cursor) in board grey first.
void draw_letter_in_current_cell(platform::Display& display, const Variables& variables,
                                 char letter);
// Puts the pen on the cell's letter start in board grey and draws the letter from there.
void draw_letter_at(platform::Display& display, const Variables& variables, platform::Point cursor,
                    char letter);
// Refills the interior of the cell at cursor (x, y) in board grey, draws the cell's clue number
// again (a "G" may have covered part of it) and draws the cursor bar.
void erase_current_cell(platform::Display& display, int cell, platform::Point cursor);
// Draws the cell's clue number again, if it carries one, without touching any other pixel.
void redraw_cell_number(platform::Display& display, int cell);
void draw_cursor_bar(platform::Display& display, platform::Point cursor);
void erase_cursor_bar(platform::Display& display, platform::Point cursor);
// The thirteen clue-number strings, once, on the finished board.
void draw_clue_numbers(platform::Display& display);

}  // namespace vemla::draw
