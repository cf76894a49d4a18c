// A point: screen or view pixels, or logical coordinates while a window is in force.
#pragma once

namespace vemla::platform {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point, Point) = default;
};

}  // namespace vemla::platform
