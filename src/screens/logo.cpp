/*
 * Draws the logo at the places and scales a LogoLayout gives. Each plot sets the pen from which
 * the command strings then draw, so it has to come first.
 */
#include "screens/logo.hpp"

#include <cmath>

#include "draw/interpreter.hpp"

namespace vemla::screens {

namespace {

void draw_shape(platform::Display& display, const ShapeStrings& strings) {
  for (std::string_view s : strings) {
    if (!s.empty()) draw::draw_command_string(display, s);
  }
}

}  // namespace

void draw_logo(platform::Display& display, const LogoLayout& layout) {
  display.plot_point(layout.large_start);
  draw::draw_command_string(display, layout.large_scale);
  draw::draw_command_string(display, kLogoLargeShape);
  draw::draw_command_string(display, layout.small_scale);

  float x = layout.first_x;
  for (std::size_t i = 0; i < layout.small_shapes.size(); ++i) {
    display.plot_point({static_cast<int>(std::lround(x)), layout.small_y}, layout.pen_colour);
    draw_shape(display, layout.small_shapes[i]);
    // Three steps join four shapes, so the last adds none: the header's pens stand at 80, 128, 176
    // and 212.
    if (i < layout.x_steps.size()) x += layout.x_steps[i];
  }
}

}  // namespace vemla::screens
