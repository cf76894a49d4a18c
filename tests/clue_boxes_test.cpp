// The two clue boxes: which clue each shows, in which colour, as "+", "-", "[" and "]" step.
#include "screens/clue_boxes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "puzzle/clue_selection.hpp"
#include "puzzle/clues.hpp"
#include "support/screen_text.hpp"

namespace vemla::puzzle {
namespace {

using testing::read_text;

constexpr int kAcrossRow = 24;
constexpr int kDownRow = 28;

struct ClueBoxes : ::testing::Test {
  platform::Display display;
  ClueSelection clues;

  // The start-up order: Down first with the Across number not yet derived, then Across.
  void SetUp() override {
    derive_down_number(clues);
    screens::highlight_down(display, clues);
    derive_across_number(clues);
    screens::highlight_across(display, clues);
  }

  // The number field and the text as the screen shows them, with the text's colour.
  void expect_box(int row, std::string_view number, std::string_view text, int colour) {
    SCOPED_TRACE("text row " + std::to_string(row));
    EXPECT_EQ(read_text(display, row, 4, 2).text, number);
    std::string field(32, ' ');
    field.replace(0, text.size(), text);
    auto shown = read_text(display, row, 8, 32);
    EXPECT_EQ(shown.text, field);
    EXPECT_EQ(shown.colour, colour);
    EXPECT_EQ(read_text(display, row, 4, 2).colour, colour);
  }
  // A clue key as the game takes it: the selection moves, then the boxes show it.
  void press(void (*op)(ClueSelection&), int times = 1) {
    for (int i = 0; i < times; ++i) {
      op(clues);
      screens::highlight_current_clue(display, clues);
    }
  }
};

TEST_F(ClueBoxes, StartShowsFirstAcrossInYellowAndFirstDownInGrey) {
  expect_box(kAcrossRow, " 1", kAcrossClues[0], 14);
  expect_box(kDownRow, " 1", kDownClues[0], 8);
  EXPECT_EQ(display.foreground(), 14);
}

TEST_F(ClueBoxes, NextAndPreviousWrapAtBothEnds) {
  press(previous_clue);
  EXPECT_EQ(clues.across_index, 29);
  expect_box(kAcrossRow, "50", kAcrossClues[28], 14);
  press(next_clue);
  expect_box(kAcrossRow, " 1", kAcrossClues[0], 14);

  press(toggle_direction);
  press(previous_clue);
  EXPECT_EQ(clues.down_index, 29);
  expect_box(kDownRow, "46", kDownClues[28], 14);
  expect_box(kAcrossRow, " 1", kAcrossClues[0], 8);
  press(next_clue);
  expect_box(kDownRow, " 1", kDownClues[0], 14);
}

TEST_F(ClueBoxes, EachDirectionKeepsItsOwnIndex) {
  press(next_clue, 3);
  expect_box(kAcrossRow, "10", kAcrossClues[3], 14);
  expect_box(kDownRow, " 1", kDownClues[0], 8);
  press(toggle_direction);
  expect_box(kDownRow, " 1", kDownClues[0], 14);
  expect_box(kAcrossRow, "10", kAcrossClues[3], 8);
  press(toggle_direction);
  EXPECT_EQ(clues.across_index, 4);
  EXPECT_EQ(clues.down_index, 1);
  expect_box(kAcrossRow, "10", kAcrossClues[3], 14);
}

TEST_F(ClueBoxes, EveryClueShowsWholeAfterTheLongestOne) {
  // Step through every clue of both directions; each must show alone, with no tail of the clue
  // before it, and its number right-aligned in two cells.
  for (int direction = 0; direction < 2; ++direction) {
    for (int i = 1; i <= kClueCount; ++i) {
      const auto& words = direction == 0 ? kAcrossWords : kDownWords;
      const auto& texts = direction == 0 ? kAcrossClues : kDownClues;
      const int row = direction == 0 ? kAcrossRow : kDownRow;
      const int n = words[static_cast<std::size_t>(i - 1)].number;
      std::string number = std::to_string(n);
      if (n < 10) number.insert(0, 1, ' ');
      SCOPED_TRACE("clue index " + std::to_string(i));
      expect_box(row, number, texts[static_cast<std::size_t>(i - 1)], 14);
      press(next_clue);
    }
    press(toggle_direction);
  }
}

}  // namespace
}  // namespace vemla::puzzle
