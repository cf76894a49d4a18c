// Where each cell stands in the grid, looked up from the row and column tables.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "puzzle/grid.hpp"

namespace vemla::puzzle {

struct CellPlace {
  int row = 0;              // 1..13
  int column = 0;           // 1..13
  int index_in_column = 0;  // 0-based position in column_cells(column)
};

// Only a progress file written by other means can bring a cell outside 1..125; such a cell is
// taken as the nearer of 1 and 125, so no lookup ever leaves the tables.
constexpr int clamp_cell(int cell) { return std::clamp(cell, 1, kCellCount); }

namespace detail {
constexpr std::array<CellPlace, kCellCount> make_cell_places() {
  std::array<CellPlace, kCellCount> places{};
  for (int row = 1; row <= kGridSize; ++row) {
    const RowCells& cells = kRowCells[static_cast<std::size_t>(row - 1)];
    for (int cell = cells.first_cell; cell <= cells.last_cell; ++cell) {
      places[static_cast<std::size_t>(cell - 1)].row = row;
    }
  }
  for (int column = 1; column <= kGridSize; ++column) {
    int index = 0;
    for (int cell : column_cells(column)) {
      places[static_cast<std::size_t>(cell - 1)].column = column;
      places[static_cast<std::size_t>(cell - 1)].index_in_column = index++;
    }
  }
  return places;
}

constexpr bool every_cell_placed(const std::array<CellPlace, kCellCount>& places) {
  return std::all_of(places.begin(), places.end(),
                     [](const CellPlace& p) { return p.row != 0 && p.column != 0; });
}
}  // namespace detail

// By cell number - 1.
inline constexpr std::array<CellPlace, kCellCount> kCellPlaces = detail::make_cell_places();
static_assert(detail::every_cell_placed(kCellPlaces), "a cell is missing from a row or column");

constexpr const CellPlace& cell_place(int cell) {
  return kCellPlaces[static_cast<std::size_t>(clamp_cell(cell) - 1)];
}

}  // namespace vemla::puzzle
