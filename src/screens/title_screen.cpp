/*
 * Draws the opening picture: a double frame with a coloured band between its lines, then the logo
 * and the texts inside it. The frame uses the whole screen as its view; the logo and the white box
 * use a smaller one, whose corner becomes their origin, while text rows and columns still count
 * from the screen's corner.
 */
#include <array>
#include <string_view>

#include "draw/colour_roles.hpp"
#include "draw/interpreter.hpp"
#include "screens/logo.hpp"
#include "screens/screens.hpp"

namespace vemla::screens {

namespace {

namespace colour = platform::colour;
using platform::Point;

// White double frame with 45-degree corners: the outer one from (8, 0), the inner one after it.
constexpr std::string_view kOuterFrame = "c15 r623 f8 d443 g8 l623 h8 u443 e8";
// The outer frame ends where it began, so this one starts from (8, 0) and moves blank to (16, 12).
// Moving the first frame moves both.
constexpr std::string_view kInnerFrame = "bd12 br8 r608 f4 d427 g4 l608 h4 u427 e4";

struct TitleText {
  int row;
  int column;
  std::string_view text;
};

// The texts written after the white box, each with a line end.
constexpr std::array<TitleText, 4> kTitleTexts{{
    {14, 36, "KESTRAVON Crossword"},
    {15, 29, "Puzzle and program by Ambrelquist"},
    {21, 7, "Copyright 1995 Ambrelquist. No reproduction without written permission"},
    {27, 50, "Press Any Key..."},
}};

}  // namespace

void draw_title_screen(platform::Display& display) {
  display.set_view({0, 0}, {639, 479});
  display.plot_point({8, 0}, colour::kBlack);
  draw::draw_command_string(display, kOuterFrame);
  draw::draw_command_string(display, kInnerFrame);

  display.plot_point({16, 4}, draw::kTitleBandColour);
  draw::draw_command_string(display, "br4 c3");
  // The pen is now at (20, 4), between the outer top line at y 0 and the inner one at 12. Both
  // frames must be closed, or the fill would leave the band.
  display.fill_region(display.logical_pen(), draw::kTitleBandColour, draw::kFrameColour);

  display.set_view({30, 40}, {622, 399});
  display.clear_view();
  draw_logo(display, {.large_start = {40, 200},
                      .large_scale = "s20",
                      .small_scale = "s12",
                      .small_shapes = kTitleSmallShapes,
                      .first_x = 170.0F,
                      .x_steps = {84.0F, 84.0F, 66.0F},
                      .small_y = 152,
                      .pen_colour = colour::kBlack});

  display.set_text_position(3, 5);
  display.write_line("VOL I - 8");
  display.set_text_position(3, 60);
  display.write_line("    April 3, 1995");
  // With the view's corner at (30, 40), this box lies at screen (200, 196) to (506, 240), around
  // text rows 14 and 15.
  display.draw_box(Point{170, 156}, {476, 200}, draw::kFrameColour);
  for (const TitleText& t : kTitleTexts) {
    display.set_text_position(t.row, t.column);
    display.write_line(t.text);
  }
}

}  // namespace vemla::screens
