// The playing board for tests of the cell marks: the grey board view with its double frame,
// grid lines and black squares as the puzzle screen draws them.
#pragma once

#include <cstddef>

#include "platform/display.hpp"
#include "puzzle/grid.hpp"

namespace vemla::testing {

// Board view and window, frame, grid lines and the 44 black squares; no clue numbers.
inline void draw_test_board(platform::Display& d) {
  d.set_view({0, 59}, {639, 479}, 7);
  d.set_window({0, 0}, {639, 479});
  d.draw_box(platform::Point{11, 15}, {324, 328}, 0);
  d.draw_box(platform::Point{12, 16}, {323, 327}, 0);
  for (int x = 35; x <= 299; x += 24) d.draw_line(platform::Point{x, 16}, {x, 327}, 0);
  for (int y = 39; y <= 327; y += 24) d.draw_line(platform::Point{12, y}, {323, y}, 0);
  for (int r = 1; r <= puzzle::kGridSize; ++r) {
    for (int c = 1; c <= puzzle::kGridSize; ++c) {
      if (puzzle::kBlackSquareMap[static_cast<std::size_t>(r - 1)]
                                 [static_cast<std::size_t>(c - 1)] == '#') {
        d.fill_region({14 + 24 * (c - 1), 18 + 24 * (r - 1)}, 0, 0);
      }
    }
  }
}

}  // namespace vemla::testing
