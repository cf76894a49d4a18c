/*
 * Builds at compile time the command strings that draw the clue numbers and a table from cell to
 * clue number, all from kClueNumberRows. At run time the lookups only index these tables, so the
 * views they return stay valid for the whole program. The static_asserts stop the build when the
 * row data contradicts itself or puts a number on a black square.
 */
#include "draw/glyphs.hpp"

#include <cstddef>

#include "draw/command_text.hpp"
#include "puzzle/cell_place.hpp"
#include "puzzle/grid.hpp"

namespace vemla::draw {

namespace {

using RowText = CommandText<512>;
using NumberText = CommandText<80>;
constexpr int kHighestNumber = 50;

template <typename Text>
constexpr void append_digits(Text& text, int number) {
  // Higher digits go first: 42 appends the glyph of 4, then that of 2.
  if (number >= 10) append_digits(text, number / 10);
  text += digit_glyph(number % 10).commands;
}

// The pen's whole move over a number: 42 gives 6 + 5 = 11.
constexpr int digits_advance(int number) {
  return (number >= 10 ? digits_advance(number / 10) : 0) + digit_glyph(number % 10).advance;
}

constexpr std::array<RowText, kClueNumberRows.size()> make_row_strings() {
  std::array<RowText, kClueNumberRows.size()> texts{};
  for (std::size_t i = 0; i < kClueNumberRows.size(); ++i) {
    texts[i] += "c0";
    for (const RowNumber& n : kClueNumberRows[i].numbers) {
      // Number 0 marks the first unused slot, so the row ends here.
      if (n.number == 0) break;
      append_digits(texts[i], n.number);
      if (n.spacer != 0) (texts[i] += "br").append_number(n.spacer);
    }
  }
  return texts;
}

constexpr std::array<NumberText, kHighestNumber + 1> make_number_strings() {
  std::array<NumberText, kHighestNumber + 1> texts{};
  for (int n = 1; n <= kHighestNumber; ++n) {
    // Slot 0 stays empty so that a clue number is its own index.
    texts[static_cast<std::size_t>(n)] += "c0";
    append_digits(texts[static_cast<std::size_t>(n)], n);
  }
  return texts;
}

// The spacers are fixed values; they must carry the pen onto each number's stated start.
constexpr bool starts_follow_the_spacers() {
  for (const ClueNumberRow& row : kClueNumberRows) {
    int x = row.start.x;
    for (const RowNumber& n : row.numbers) {
      if (n.number == 0) break;
      if (x != n.start_x) return false;
      // In row 1, number 4 starts at 133; its advance 6 and spacer 42 lead to 181, where 5 must
      // start.
      x += digits_advance(n.number) + n.spacer;
    }
  }
  return true;
}
static_assert(starts_follow_the_spacers());

// The white cell at a grid row and column; 0 for a black square.
constexpr int cell_at(int row, int column) {
  const puzzle::RowCells& cells = puzzle::kRowCells[static_cast<std::size_t>(row - 1)];
  for (int cell = cells.first_cell; cell <= cells.last_cell; ++cell) {
    if (puzzle::cell_place(cell).column == column) return cell;
  }
  return 0;
}

constexpr std::array<CellNumber, puzzle::kCellCount + 1> make_cell_numbers() {
  std::array<CellNumber, puzzle::kCellCount + 1> cells{};
  for (std::size_t i = 0; i < kClueNumberRows.size(); ++i) {
    for (const RowNumber& n : kClueNumberRows[i].numbers) {
      if (n.number == 0) break;
      // A number on a black square lands in slot 0, which the static_assert below checks.
      cells[static_cast<std::size_t>(cell_at(static_cast<int>(i) + 1, n.column))] = {
          n.number, {n.start_x, kClueNumberRows[i].start.y}};
    }
  }
  return cells;
}

constexpr auto kRowStrings = make_row_strings();
constexpr auto kNumberStrings = make_number_strings();
constexpr auto kCellNumbers = make_cell_numbers();
static_assert(kCellNumbers[0].number == 0, "a clue number stands on a black square");

}  // namespace

std::string_view clue_number_row_string(int row) {
  // There is no range check: row must be 1 to 13.
  return kRowStrings[static_cast<std::size_t>(row - 1)].view();
}

std::string_view clue_number_string(int number) {
  return kNumberStrings[static_cast<std::size_t>(number)].view();
}

std::optional<CellNumber> clue_number_of_cell(int cell) {
  if (cell < 1 || cell > puzzle::kCellCount) return std::nullopt;
  const CellNumber& n = kCellNumbers[static_cast<std::size_t>(cell)];
  if (n.number == 0) return std::nullopt;
  return n;
}

}  // namespace vemla::draw
