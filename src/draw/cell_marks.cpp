/*
 * Draws and wipes the marks inside grid cells. Letters and clue numbers are command strings that
 * start wherever the pen stands, so the functions here place the pen first, except
 * draw_letter_in_current_cell(), which leaves that to its caller. Wiping refills the cell and then
 * puts back what the fill may have covered.
 */
#include "draw/cell_marks.hpp"

#include <array>
#include <cstddef>
#include <optional>

#include "draw/colour_roles.hpp"
#include "draw/command_text.hpp"
#include "draw/glyphs.hpp"

namespace vemla::draw {

namespace {

using platform::Display;
using platform::Point;

constexpr int kBarLength = 12;

using LetterText = CommandText<48>;

// Each letter glyph behind the colour command that fetches the letter colour when drawn.
constexpr std::array<LetterText, kLetterGlyphs.size()> make_letter_strings() {
  std::array<LetterText, kLetterGlyphs.size()> texts{};
  for (std::size_t i = 0; i < kLetterGlyphs.size(); ++i) {
    // The interpreter takes exactly three characters after "=", so the glyph can follow the
    // reference without a separator: 'F' becomes "c=INKbr2u6nr4u6r6".
    texts[i] += "c=";
    texts[i] += kLetterColourRef;
    texts[i] += kLetterGlyphs[i];
  }
  return texts;
}
constexpr auto kLetterStrings = make_letter_strings();

void draw_bar(Display& display, Point cursor, int colour) {
  for (int row = 0; row < 2; ++row) {
    // The line is given no start of its own, so this plot sets the row's left end.
    display.plot_point({cursor.x, cursor.y + row}, kBoardColour);
    display.draw_line(std::nullopt, {cursor.x + kBarLength, cursor.y + row}, colour);
  }
}

}  // namespace

void draw_letter_in_current_cell(Display& display, const Variables& variables, char letter) {
  // Without this, a cell holding 0 would index outside the 26 strings.
  if (letter < 'A' || letter > 'Z') return;
  draw_command_string(display, kLetterStrings[static_cast<std::size_t>(letter - 'A')].view(),
                      variables);
}

void draw_letter_at(Display& display, const Variables& variables, Point cursor, char letter) {
  display.plot_point(letter_start(cursor), kBoardColour);
  draw_letter_in_current_cell(display, variables, letter);
}

void erase_current_cell(Display& display, int cell, Point cursor) {
  const Point start = letter_start(cursor);
  display.plot_point(start, kBoardColour);
  display.fill_region(start, kBoardColour, kGridColour);
  redraw_cell_number(display, cell);
  // Comes after the fill, which stops only at black and so also paints over the red bar.
  draw_cursor_bar(display, cursor);
}

void redraw_cell_number(Display& display, int cell) {
  const std::optional<CellNumber> mark = clue_number_of_cell(cell);
  if (!mark) return;
  // Only the pen moves: a plot here could land on a grid line (46 starts on its cell's line).
  display.set_pen_pixel(display.screen_point(mark->start));
  draw_command_string(display, clue_number_string(mark->number));
}

void draw_cursor_bar(Display& display, Point cursor) { draw_bar(display, cursor, kCursorColour); }

void erase_cursor_bar(Display& display, Point cursor) { draw_bar(display, cursor, kBoardColour); }

void draw_clue_numbers(Display& display) {
  // The plots below name no colour and so use this one; each string sets its own with "c0".
  display.set_colour(kBoardColour);
  for (std::size_t i = 0; i < kClueNumberRows.size(); ++i) {
    display.plot_point(kClueNumberRows[i].start);
    draw_command_string(display, clue_number_row_string(static_cast<int>(i) + 1));
  }
}

}  // namespace vemla::draw
