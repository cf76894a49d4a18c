// Drawing-command strings at the limits of the pen: moves that leave the screen far behind.
#include <gtest/gtest.h>

#include <string>

#include "draw/interpreter.hpp"
#include "platform/display.hpp"
#include "support/printers.hpp"

namespace vemla::draw {
namespace {

// Each "br9999" at scale 255 moves the pen 637,436 pixels without drawing; 3,400 of them would
// carry it past the range of an int. The pen must stop at the edge of its range, not overflow,
// and an absolute move must bring it back.
TEST(DrawStringLimits, APenDrivenFarOffTheScreenComesBack) {
  std::string commands = "s255";
  for (int i = 0; i < 3400; ++i) commands += "br9999";
  commands += "bm320,240 c4 l10";
  platform::Display display;
  display.plot_point({320, 240}, 15);
  EXPECT_EQ(draw_command_string(display, commands), platform::ErrorCode::none);
  // Only the last move drew: from (320, 240) 637 pixels to the left, off the screen's edge.
  EXPECT_EQ(display.pixel(0, 240), 4);
  EXPECT_EQ(display.pixel(320, 240), 4);
  EXPECT_EQ(display.pixel(321, 240), 0);
  EXPECT_EQ(display.pen_pixel(), (platform::Point{320 - 10 * 255 / 4, 240}));
}

}  // namespace
}  // namespace vemla::draw
