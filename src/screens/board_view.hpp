// Where the puzzle screen's board lies on the screen, and the places on it that a player can
// point at: the board is a view below the header band with a logical window over it, and the
// grid, the letters, the cursor bar and the panels are all drawn in the window's units.
#pragma once

#include "platform/point.hpp"

namespace vemla::screens {

// The board's view (screen pixels) and the logical window over it.
inline constexpr platform::Point kBoardViewFirst{0, 59};
inline constexpr platform::Point kBoardViewLast{639, 479};
inline constexpr platform::Point kBoardWindowFirst{0, 0};
inline constexpr platform::Point kBoardWindowLast{639, 479};

// The grid in board units: cell column c (1..13) lies between the lines at kGridLineX +
// kCellPitch (c - 1) and kGridLineX + kCellPitch c, grid row r likewise from kGridLineY; the
// frame doubles the outermost lines.
inline constexpr int kGridLineX = 11;
inline constexpr int kGridLineY = 15;
inline constexpr int kCellPitch = 24;

// The advertisement panel's outer frame, in board units: the ground of the prompts and of the
// solution panel.
inline constexpr platform::Point kPanelFirst{352, 15};
inline constexpr platform::Point kPanelLast{630, 328};

}  // namespace vemla::screens
