/*
 * Puts the current Across and Down clues into their two boxes and marks one as active by its
 * colour. The public functions differ only in which box they call active; write_boxes then
 * rewrites both from the selection, so no state is kept between calls. Only cells inside the
 * frames are touched, and draw_help_panel blanks those cells, so it has to run first.
 */
#include "screens/clue_boxes.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "draw/colour_roles.hpp"
#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"

namespace vemla::screens {
namespace {

constexpr int kAcrossRow = kAcrossBoxFrame.first_row + 1;
constexpr int kDownRow = kDownBoxFrame.first_row + 1;
// The frame's uprights stand in columns 3, 6 and 40. That leaves columns 4 and 5 for the number
// and 8 to 39 for the clue (8 + 32 - 1 = 39); a longer clue would run over the frame.
constexpr int kNumberColumn = 4;
constexpr int kTextColumn = 8;
constexpr int kTextWidth = 32;

struct BoxContent {
  int row;
  int number;
  std::string_view text;
};

std::string_view clue_text(const std::array<std::string_view, puzzle::kClueCount>& list,
                           int index) {
  // Clue indices count from 1: a 0 would become a huge unsigned subscript, which the array does
  // not check.
  return list[static_cast<std::size_t>(index - 1)];
}

BoxContent across_box(const puzzle::ClueSelection& clues) {
  return {kAcrossRow, clues.across_number, clue_text(puzzle::kAcrossClues, clues.across_index)};
}

BoxContent down_box(const puzzle::ClueSelection& clues) {
  return {kDownRow, clues.down_number, clue_text(puzzle::kDownClues, clues.down_index)};
}

// Blanks the number and text fields of a box; they are written afresh in the box's colour.
void blank_box(platform::Display& display, int row) {
  display.set_text_position(row, kNumberColumn);
  display.write_text("  ");
  display.set_text_position(row, kTextColumn);
  display.write_spaces(kTextWidth);
}

void fill_box(platform::Display& display, const BoxContent& box) {
  display.set_text_position(box.row, kNumberColumn);
  display.write_formatted_number(box.number);
  display.set_text_position(box.row, kTextColumn);
  display.write_text(box.text);
}

// The inactive box is written first and in dark grey, the active one last in yellow.
void write_boxes(platform::Display& display, const BoxContent& inactive, const BoxContent& active) {
  blank_box(display, inactive.row);
  display.set_colour(draw::kInactiveClueColour);
  fill_box(display, inactive);
  display.set_colour(draw::kActiveClueColour);
  blank_box(display, active.row);
  fill_box(display, active);
}

}  // namespace

void highlight_across(platform::Display& display, const puzzle::ClueSelection& clues) {
  // Both boxes have the same type, so swapped arguments would still compile and exchange the
  // colours.
  write_boxes(display, down_box(clues), across_box(clues));
}

void highlight_down(platform::Display& display, const puzzle::ClueSelection& clues) {
  write_boxes(display, across_box(clues), down_box(clues));
}

void highlight_current_clue(platform::Display& display, const puzzle::ClueSelection& clues) {
  if (clues.direction == puzzle::Direction::across) {
    highlight_across(display, clues);
  } else {
    highlight_down(display, clues);
  }
}

}  // namespace vemla::screens
