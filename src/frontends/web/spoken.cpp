/*
 * Puts the game's current wait into words, chosen in spoken_state by waiting_for(). On the puzzle
 * and solution screens current_clue first gathers the selected clue from the puzzle tables, then
 * puzzle_state adds the cell under the cursor or answer spells the word. The farewell is read back
 * from the display's text cells instead of being worded here. Nothing is kept between calls.
 */
#include "frontends/web/spoken.hpp"

#include <string_view>

#include "frontends/shared/solved.hpp"
#include "puzzle/cell_place.hpp"
#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/solution.hpp"

namespace vemla::frontends::web {

namespace {

using app::WaitingFor;

// Views and a reference into the puzzle's tables, not copies, so a Clue is valid as long as they
// are.
struct Clue {
  int number;
  std::string_view direction;
  std::string_view text;
  const puzzle::Word& word;
  bool across;
};

Clue current_clue(const puzzle::ClueSelection& clues) {
  if (clues.direction == puzzle::Direction::across) {
    // The index counts from 1 within its direction, the tables from 0: index 1 reads entry 0, and
    // 0 would wrap to a huge subscript.
    const auto i = static_cast<std::size_t>(clues.across_index - 1);
    return {clues.across_number, "Across", puzzle::kAcrossClues[i], puzzle::kAcrossWords[i], true};
  }
  const auto i = static_cast<std::size_t>(clues.down_index - 1);
  return {clues.down_number, "Down", puzzle::kDownClues[i], puzzle::kDownWords[i], false};
}

std::string clue_heading(const Clue& clue) {
  return std::to_string(clue.number) + " " + std::string(clue.direction);
}

// The answer of a clue, from the solution grid.
std::string answer(const Clue& clue) {
  std::string letters;
  // A down word of length 4 at row 3, column 5 reads rows 3 to 6 of that column, grid entries
  // [2][4] to [5][4].
  for (int k = 0; k < clue.word.length; ++k) {
    const int row = clue.word.row + (clue.across ? 0 : k);
    const int column = clue.word.column + (clue.across ? k : 0);
    letters += puzzle::kSolutionGrid[static_cast<std::size_t>(row - 1)]
                                    [static_cast<std::size_t>(column - 1)];
  }
  return letters;
}

std::string puzzle_state(const app::Game& game) {
  const Clue clue = current_clue(game.clues());
  const puzzle::Board& board = game.board();
  const puzzle::CellPlace& place = puzzle::cell_place(board.current_cell);
  // 0 marks an empty cell and needs its own word, or a NUL byte would go into the text.
  const char letter = board.letter(board.current_cell);
  return clue_heading(clue) + ": " + std::string(clue.text) + ". Row " + std::to_string(place.row) +
         ", column " + std::to_string(place.column) + ": " +
         (letter == 0 ? std::string("empty") : std::string(1, letter)) + ".";
}

// The text screen's rows as they read, the shades and frame lines (bytes above ASCII) left out,
// one row after another.
std::string text_screen(const platform::Display& display) {
  std::string text;
  for (int row = 1; row <= platform::kTextModeRows; ++row) {
    std::string line;
    for (int column = 1; column <= platform::kTextColumns; ++column) {
      const std::uint8_t c = display.text_cell(row, column).character;
      // A byte left out becomes a space, so words on either side of a frame line stay apart.
      line += c >= ' ' && c < 0x7F ? static_cast<char>(c) : ' ';
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (!text.empty()) text += ", ";
    text += line;
  }
  return text;
}

}  // namespace

std::string spoken_state(const app::Game& game) {
  switch (game.waiting_for()) {
    case WaitingFor::none:
      return "";
    case WaitingFor::title:
      return "The KESTRAVON Crossword, VOL I - 8, April 3, 1995. Press any key.";
    case WaitingFor::play:
      return (grid_solved(game.board()) ? "Solved: every cell holds its letter. " : "") +
             puzzle_state(game);
    case WaitingFor::solution: {
      const Clue clue = current_clue(game.clues());
      return "The solution is shown. " + clue_heading(clue) + ": " + answer(clue) +
             ". Any key closes it.";
    }
    case WaitingFor::save_prompt:
      return "Want to save? Y or N.";
    case WaitingFor::continue_prompt:
      return "A saved game: want to continue it or renew the grid? C or R.";
    case WaitingFor::not_saved:
      return "Not saved! Press any key.";
    case WaitingFor::farewell:
      return text_screen(game.pc().display) + ". Any key plays again.";
  }
  // Reached by a value that no case names; without a default label, a compiler can warn of one
  // left out.
  return "";
}

}  // namespace vemla::frontends::web
