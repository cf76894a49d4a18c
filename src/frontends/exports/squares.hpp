// The crossword as every export lays it out: thirteen rows of squares, each black or a white cell
// with its cell number, its clue number (if a word starts there) and its solution letter, all
// taken from the game's tables.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "puzzle/cell_place.hpp"
#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/solution.hpp"

namespace vemla::frontends::exports {

// The player's letters by cell number - 1: 0 for an empty cell, else 'A'..'Z'.
using Letters = std::array<char, puzzle::kCellCount>;

struct Square {
  bool black = true;
  int cell = 0;    // 1..125 for a white cell
  int number = 0;  // the clue number printed in it, 0 for none
  char solution = 0;
};

using Squares = std::array<std::array<Square, puzzle::kGridSize>, puzzle::kGridSize>;

namespace detail {
constexpr Squares make_squares() {
  Squares squares{};
  // Every square set here: g++ 12 drops the member defaults of some elements of a nested array
  // made in a constant expression.
  for (auto& row : squares) row.fill(Square{true, 0, 0, 0});
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    const puzzle::CellPlace& place = puzzle::cell_place(cell);
    const auto row = static_cast<std::size_t>(place.row - 1);
    const auto column = static_cast<std::size_t>(place.column - 1);
    Square& square = squares[row][column];
    square.black = false;
    square.cell = cell;
    square.solution = puzzle::kSolutionGrid[row][column];
  }
  for (const auto* words : {&puzzle::kAcrossWords, &puzzle::kDownWords}) {
    for (const puzzle::Word& word : *words) {
      squares[static_cast<std::size_t>(word.row - 1)][static_cast<std::size_t>(word.column - 1)]
          .number = word.number;
    }
  }
  return squares;
}
}  // namespace detail

// Row 1 of the grid first, column 1 first within a row.
inline constexpr Squares kSquares = detail::make_squares();

// The player's letter in a square: 0 for a black square or an empty cell.
constexpr char player_letter(const Letters& letters, const Square& square) {
  return square.black ? 0 : letters[static_cast<std::size_t>(square.cell - 1)];
}

enum class Direction { across, down };

struct Clue {
  int number;
  std::string_view text;
};

// The clues of one direction in number order, as the puzzle screen lists them.
constexpr std::array<Clue, puzzle::kClueCount> clues(Direction direction) {
  const auto& words = direction == Direction::across ? puzzle::kAcrossWords : puzzle::kDownWords;
  const auto& texts = direction == Direction::across ? puzzle::kAcrossClues : puzzle::kDownClues;
  std::array<Clue, puzzle::kClueCount> list{};
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = {words[i].number, texts[i]};
  return list;
}

}  // namespace vemla::frontends::exports
