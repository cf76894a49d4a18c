/*
 * Lays a small solved grid over the advertisement panel and later brings the advertisement back.
 * Showing it clears the panel, writes the letters, rules the lines and hides the black squares
 * under grey shapes. No copy of the screen is kept, so closing wipes the area and draws the panel
 * again. Both steps need the board's view and window.
 */
#include <array>
#include <string_view>

#include "draw/colour_roles.hpp"
#include "draw/interpreter.hpp"
#include "puzzle/solution.hpp"
#include "screens/screens.hpp"

namespace vemla::screens {

namespace {

using platform::Point;

constexpr int kLineColour = platform::colour::kRed;
constexpr int kShapeColour = draw::kBoardColour;

// The mini-grid's inner horizontal lines, in board y: the last pixel row of text rows 6 to 17.
constexpr std::array<int, 12> kMiniGridRows{41, 59, 78, 96, 114, 132, 150, 169, 187, 205, 224, 242};

// A grey cover for one group of black squares: an outline from a plotted start that fills
// itself, or (when outline is empty) a filled box from start to corner.
struct BlockShape {
  Point start;
  Point corner;
  std::string_view outline;
};

// The first outline goes 31 right, 15 down, 16 left, 15 down, 15 left and 30 up, back to its
// start: an L over two squares of the first row and one of the second. The blank move bf4 then
// steps inside, where p7,7 fills up to the outline's own colour 7.
constexpr std::array<BlockShape, 12> kBlockShapes{{
    {{412, 24}, {}, "ta0c7 r31 d15 l16 d15 l15 u30 bf4 p7,7"},
    {{508, 24}, {523, 76}, {}},
    {{619, 24}, {}, "c7 l31 d15 r16 d15 r15 u30 bg4 p7,7"},
    {{460, 77}, {}, "c7 d31 r17 d16 r15 u16 r15 u16 l31 u15 l15 bf4 p7,7"},
    {{570, 77}, {}, "c7 d31 l16 d16 l13 u16 l17 u16 r32 u15 r14 bg4 p7,7"},
    {{412, 133}, {458, 149}, {}},
    {{572, 133}, {618, 149}, {}},
    {{460, 170}, {}, "c7 d30 r15 u16 r31 u15 l16 u15 l14 d15 l16 bf4 p7,7"},
    {{570, 170}, {}, "c7 d30 l15 u16 l31 u15 r16 u15 r14 d15 r16 bg4 p7,7"},
    {{412, 260}, {}, "c7 r31 u16 l16 u15 l15 d30 be4 p7,7"},
    {{508, 206}, {523, 260}, {}},
    {{619, 260}, {}, "c7 l31 u16 r16 u15 r15 d30 bh4 p7,7"},
}};

void draw_solution(platform::Display& display) {
  int row = 6;
  for (std::string_view solution_row : puzzle::kSolutionRows) {
    // The letters come before the lines, which share pixels with these text cells and would be
    // overwritten. They take the foreground colour the caller left.
    display.set_text_position(row++, 52);
    display.write_line(solution_row);
  }

  display.draw_box(Point{410, 22}, {621, 262}, kLineColour);
  display.draw_box(Point{411, 23}, {620, 261}, kLineColour);
  display.draw_line(Point{410, 21}, {621, 21}, kLineColour);
  for (int x = 427; x <= 603; x += 16) display.draw_line(Point{x, 23}, {x, 261}, kLineColour);
  for (int y : kMiniGridRows) display.draw_line(Point{411, y}, {620, y}, kLineColour);

  for (const BlockShape& shape : kBlockShapes) {
    if (shape.outline.empty()) {
      display.fill_box(shape.start, shape.corner, kShapeColour);
    } else {
      display.plot_point(shape.start, kShapeColour);
      draw::draw_command_string(display, shape.outline);
    }
  }
}

}  // namespace

void show_solution_panel(platform::Display& display) {
  clear_advertisement_panel(display);
  draw_solution(display);
  display.set_text_position(20, 56);
  display.set_colour(kLineColour);
  display.write_line(" Press Any Key.... ");
}

void close_solution_panel(platform::Display& display) {
  for (int row = 20; row >= 6; --row) {
    display.set_text_position(row, 51);
    display.write_spaces(29);
  }
  // Blanking the rows first removes the grey shapes, which would stop this fill. It then turns
  // blanks, leftover lines, green ground and red frame alike into board grey, so the panel is
  // redrawn on a clean board.
  display.fill_region({424, 180}, draw::kBoardColour, draw::kBoardColour);
  draw_advertisement_panel(display);
  display.set_colour(draw::kAdvertisementTextColour);
}

}  // namespace vemla::screens
