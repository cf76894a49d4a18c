/*
 * Builds the puzzle screen from the header band down to the advertisement panel. The band and the
 * board each set their own view and window, so the band comes first and the board's stay in force
 * for everything after it. The black squares are made by filling closed cells from fixed seeds,
 * which are checked against the puzzle's map while compiling.
 */
#include <array>
#include <string_view>

#include "draw/cell_marks.hpp"
#include "draw/colour_roles.hpp"
#include "draw/interpreter.hpp"
#include "puzzle/grid.hpp"
#include "screens/board_view.hpp"
#include "screens/logo.hpp"
#include "screens/maker_mark.hpp"
#include "screens/screens.hpp"

namespace vemla::screens {

namespace {

namespace colour = platform::colour;
using platform::Point;

// The grid's inner frame line and the step from one grid line to the next, in board units.
constexpr int kGridLeft = kGridLineX + 1;
constexpr int kGridTop = kGridLineY + 1;

// One seed inside each black square, 3 units in from its cell's outer lines, grid row by row.
// clang-format off
constexpr std::array<Point, 44> kBlackSquareSeeds{{
    {14, 18}, {38, 18}, {158, 18}, {278, 18}, {302, 18},
    {14, 42}, {158, 42}, {302, 42},
    {158, 66},
    {86, 90}, {230, 90},
    {86, 114}, {110, 114}, {134, 114}, {182, 114}, {206, 114}, {230, 114},
    {110, 138}, {206, 138},
    {14, 162}, {38, 162}, {62, 162}, {254, 162}, {278, 162}, {302, 162},
    {110, 186}, {206, 186},
    {86, 210}, {110, 210}, {134, 210}, {182, 210}, {206, 210}, {230, 210},
    {86, 234}, {230, 234},
    {158, 258},
    {14, 282}, {158, 282}, {302, 282},
    {14, 306}, {38, 306}, {158, 306}, {278, 306}, {302, 306},
}};
// clang-format on

// Each seed lies inside a cell that the map makes black, and each black square has one.
constexpr bool seeds_fill_the_black_squares() {
  // Counts the seeds in each cell, with rows and columns from 0. Seed (86, 90) gives column (86 -
  // 12) / 24 = 3 and row (90 - 16) / 24 = 3.
  std::array<std::array<int, puzzle::kGridSize>, puzzle::kGridSize> seeds{};
  for (const Point seed : kBlackSquareSeeds) {
    const int column = (seed.x - kGridLeft) / kCellPitch;
    const int row = (seed.y - kGridTop) / kCellPitch;
    if (column < 0 || column >= puzzle::kGridSize || row < 0 || row >= puzzle::kGridSize) {
      return false;
    }
    // On a grid line the fill would stop at once.
    if ((seed.x - kGridLeft) % kCellPitch == 0 || (seed.y - kGridTop) % kCellPitch == 0) {
      return false;
    }
    ++seeds[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  for (std::size_t row = 0; row < seeds.size(); ++row) {
    for (std::size_t column = 0; column < seeds.size(); ++column) {
      const bool black = puzzle::kBlackSquareMap[row][column] == '#';
      // Comparing counts catches a missing seed, a second one in the same black square and one in
      // a white square alike, so a change to the map needs a matching change to the seeds.
      if (seeds[row][column] != (black ? 1 : 0)) return false;
    }
  }
  return true;
}
static_assert(seeds_fill_the_black_squares(), "a black-square seed does not match the map");

constexpr Point kLogicalOrigin{0, 0};
constexpr Point kLogicalCorner{639, 479};

void draw_header_band(platform::Display& display) {
  // The band is 56 pixel rows high under a window of 480 units, so y is squeezed to 55/479: the
  // small shapes' y of 360 falls on pixel row 41, just above the box drawn from 380.
  display.set_view({0, 0}, {639, 55}, colour::kWhite);
  display.set_window(kLogicalOrigin, kLogicalCorner);
  draw_logo(display, {.large_start = {20, 460},
                      .large_scale = "s8",
                      .small_scale = "s6",
                      .small_shapes = kHeaderSmallShapes,
                      .first_x = 80.0F,
                      .x_steps = {48.0F, 48.0F, 36.0F},
                      .small_y = 360,
                      .pen_colour = colour::kWhite});
  display.draw_box(Point{80, 380}, {248, 472}, draw::kTitleBandColour);
  display.fill_region({98, 400}, draw::kTitleBandColour, draw::kTitleBandColour);

  display.reset_window();
  display.set_colour(colour::kGreen);
  display.set_text_position(2, 42);
  display.write_line("  The KESTRAVON Crossword    ");
  display.set_text_position(3, 42);
  display.write_text(" VOL I - 8     April 3, 1995 ");
  display.set_colour(colour::kBlack);
}

}  // namespace

void draw_empty_board(platform::Display& display) {
  // The view has 421 pixel rows for the window's 480 units, so board y 15 lands on screen row 59 +
  // 15 * 420 / 479 = 72, while x is the same in both.
  display.set_view(kBoardViewFirst, kBoardViewLast, draw::kBoardColour);
  display.set_window(kBoardWindowFirst, kBoardWindowLast);
  display.draw_box(Point{11, 15}, {324, 328}, draw::kGridColour);
  display.draw_box(Point{12, 16}, {323, 327}, draw::kGridColour);
  for (int x = 35; x <= 299; x += kCellPitch) {
    display.draw_line(Point{x, 16}, {x, 327}, draw::kGridColour);
  }
  // The last step, 39 + 12 * 24 = 327, falls on the frame's inner bottom line; the upright lines
  // stop at 299, one pitch short of theirs.
  for (int y = 39; y <= 327; y += kCellPitch) {
    display.draw_line(Point{12, y}, {323, y}, draw::kGridColour);
  }
  // The fills stop at the grid's own colour, so all lines must be drawn by now, and even
  // neighbouring black squares need a seed each.
  for (Point seed : kBlackSquareSeeds) {
    display.fill_region(seed, draw::kGridColour, draw::kGridColour);
  }
}

void draw_puzzle_screen(platform::Display& display) {
  draw_header_band(display);
  draw_empty_board(display);
  draw::draw_clue_numbers(display);

  // Plotted in the board's colour, the starting point leaves no dot. The mark's 15 columns take x
  // 326 to 340, between the grid's edge at 324 and the panel's at 352. Its string sets a turn but
  // no scale, so it is drawn at the scale then in force.
  display.plot_point({326, 68}, draw::kBoardColour);
  draw::draw_command_string(display, kMakerMark);

  draw_advertisement_panel(display);
}

}  // namespace vemla::screens
