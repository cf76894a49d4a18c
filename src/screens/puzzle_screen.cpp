#include <array>
#include <string_view>

#include "draw/cell_marks.hpp"
#include "draw/interpreter.hpp"
#include "screens/logo.hpp"
#include "screens/maker_mark.hpp"
#include "screens/screens.hpp"

namespace vemla::screens {

namespace {

using platform::Point;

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

constexpr Point kLogicalOrigin{0, 0};
constexpr Point kLogicalCorner{639, 479};

void draw_header_band(platform::Display& display) {
  display.set_view({0, 0}, {639, 55}, 15);
  display.set_window(kLogicalOrigin, kLogicalCorner);
  draw_logo(display, {.large_start = {20, 460},
                      .large_scale = "s8",
                      .small_scale = "s6",
                      .small_shapes = kHeaderSmallShapes,
                      .first_x = 80.0F,
                      .x_steps = {48.0F, 48.0F, 36.0F},
                      .small_y = 360,
                      .pen_colour = 15});
  display.draw_box(Point{80, 380}, {248, 472}, 1);
  display.fill_region({98, 400}, 1, 1);

  display.reset_window();
  display.set_colour(2);
  display.set_text_position(2, 42);
  display.write_line("  The KESTRAVON Crossword    ");
  display.set_text_position(3, 42);
  display.write_text(" VOL I - 8     April 3, 1995 ");
  display.set_colour(0);
}

void draw_grid(platform::Display& display) {
  display.draw_box(Point{11, 15}, {324, 328}, 0);
  display.draw_box(Point{12, 16}, {323, 327}, 0);
  for (int x = 35; x <= 299; x += 24) display.draw_line(Point{x, 16}, {x, 327});
  for (int y = 39; y <= 327; y += 24) display.draw_line(Point{12, y}, {323, y});
  for (Point seed : kBlackSquareSeeds) display.fill_region(seed, 0, 0);
}

}  // namespace

void draw_puzzle_screen(platform::Display& display) {
  draw_header_band(display);

  display.set_view({0, 59}, {639, 479}, 7);
  display.set_window(kLogicalOrigin, kLogicalCorner);
  draw_grid(display);
  draw::draw_clue_numbers(display);

  display.plot_point({326, 68}, 7);
  draw::draw_command_string(display, kMakerMark);

  draw_advertisement_panel(display);
}

}  // namespace vemla::screens
