/*
 * Steps through the Across and Down clue lists, switches between them and redraws both boxes after
 * each change. A step or toggle first updates the ClueSelection, then derives the printed number
 * of the clue now active, then draws, since the boxes show the stored numbers. Toggling derives
 * only the newly active number, so both must have been derived once before the first draw, or the
 * inactive box shows its initial 0.
 */
#include "puzzle/clue_boxes.hpp"

#include <string_view>

#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"

namespace vemla::puzzle {
namespace {

constexpr int kAcrossRow = 24;
constexpr int kDownRow = 28;
constexpr int kNumberColumn = 4;
constexpr int kTextColumn = 8;
// The longest clue texts run to 31 characters. One over 32 would leave its tail on screen when a
// shorter clue follows, since blank_box clears only this width.
constexpr int kTextWidth = 32;
constexpr int kInactiveColour = 8;
constexpr int kActiveColour = 14;

std::string_view clue_text(const std::array<std::string_view, kClueCount>& list, int index) {
  return list[static_cast<std::size_t>(index - 1)];
}

// Blanks the number and text fields of a box; they are written afresh in the box's colour.
void blank_box(platform::Display& display, int row) {
  display.set_text_position(row, kNumberColumn);
  display.write_text("  ", false);
  display.set_text_position(row, kTextColumn);
  display.write_spaces(kTextWidth);
}

void fill_box(platform::Display& display, int row, int number, std::string_view text) {
  display.set_text_position(row, kNumberColumn);
  display.write_formatted_number(number);
  display.set_text_position(row, kTextColumn);
  display.write_text(text, false);
}

// Holds for steps of one: 29 + 1 = 30 gives 1, and 1 - 1 = 0 gives 29. A larger overshoot is not
// carried over, so 31 also gives 1.
int wrap_index(int index) {
  if (index > kClueCount) return 1;
  if (index < 1) return kClueCount;
  return index;
}

}  // namespace

// The index is used unchecked, so it must already lie in 1..29.
void derive_across_number(ClueSelection& clues) {
  clues.across_number = kAcrossWords[static_cast<std::size_t>(clues.across_index - 1)].number;
}

void derive_down_number(ClueSelection& clues) {
  clues.down_number = kDownWords[static_cast<std::size_t>(clues.down_index - 1)].number;
}

namespace {

struct BoxContent {
  int row;
  int number;
  std::string_view text;
};

// The inactive box is written first and in dark grey, the active one last in yellow.
void write_boxes(platform::Display& display, const BoxContent& inactive, const BoxContent& active) {
  blank_box(display, inactive.row);
  display.set_colour(kInactiveColour);
  fill_box(display, inactive.row, inactive.number, inactive.text);
  // Nothing resets this colour afterwards, so it is still set on return.
  display.set_colour(kActiveColour);
  blank_box(display, active.row);
  fill_box(display, active.row, active.number, active.text);
}

BoxContent across_box(const ClueSelection& clues) {
  return {kAcrossRow, clues.across_number, clue_text(kAcrossClues, clues.across_index)};
}

BoxContent down_box(const ClueSelection& clues) {
  return {kDownRow, clues.down_number, clue_text(kDownClues, clues.down_index)};
}

}  // namespace

void highlight_across(const ClueSelection& clues, platform::Display& display) {
  write_boxes(display, down_box(clues), across_box(clues));
}

void highlight_down(const ClueSelection& clues, platform::Display& display) {
  write_boxes(display, across_box(clues), down_box(clues));
}

namespace {

void step_clue(ClueSelection& clues, platform::Display& display, int step) {
  if (clues.across_mode()) {
    clues.across_index = wrap_index(clues.across_index + step);
    derive_across_number(clues);
    highlight_across(clues, display);
  } else {
    clues.down_index = wrap_index(clues.down_index + step);
    derive_down_number(clues);
    highlight_down(clues, display);
  }
}

}  // namespace

void next_clue(ClueSelection& clues, platform::Display& display) { step_clue(clues, display, 1); }

void previous_clue(ClueSelection& clues, platform::Display& display) {
  step_clue(clues, display, -1);
}

void toggle_direction(ClueSelection& clues, platform::Display& display) {
  // The swap keeps exactly one flag at 1 as long as they started that way; across_mode() reads
  // across_flag alone.
  std::swap(clues.across_flag, clues.down_flag);
  if (clues.across_mode()) {
    derive_across_number(clues);
    highlight_across(clues, display);
  } else {
    derive_down_number(clues);
    highlight_down(clues, display);
  }
}

}  // namespace vemla::puzzle
