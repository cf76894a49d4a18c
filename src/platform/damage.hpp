// The parts of the screen that changed since a front end last showed it: a few rectangles of
// frame pixels that hold every pixel that changed (and perhaps some that did not).
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace vemla::platform {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(PixelRect, PixelRect) = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
PixelRect united(PixelRect a, PixelRect b);

class Damage {
 public:
  // A key changes a cell or two and a clue line: a handful of rectangles keeps each one small
  // without a list that grows.
  static constexpr std::size_t kMostRects = 4;

  // Rectangles that overlap or touch are joined; past kMostRects, the new one joins the one it
  // grows least.
  void add(PixelRect rect);
  void clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }
  std::span<const PixelRect> rects() const { return {rects_.data(), count_}; }

 private:
  std::array<PixelRect, kMostRects> rects_{};
  std::size_t count_ = 0;
};

}  // namespace vemla::platform
