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
inline PixelRect united(PixelRect a, PixelRect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x = a.x < b.x ? a.x : b.x;
  const int y = a.y < b.y ? a.y : b.y;
  const int right = a.right() > b.right() ? a.right() : b.right();
  const int bottom = a.bottom() > b.bottom() ? a.bottom() : b.bottom();
  return {x, y, right - x, bottom - y};
}

inline bool within(PixelRect inner, PixelRect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// Overlapping, or side by side with no gap.
inline bool meet(PixelRect a, PixelRect b) {
  return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

class Damage {
 public:
  // A key changes a cell or two and a clue line: a handful of rectangles keeps each one small
  // without a list that grows.
  static constexpr std::size_t kMostRects = 4;

  // Rectangles that overlap or touch are joined; past kMostRects, the new one joins the one it
  // grows least. A drawing goes on where it was, so the rectangle the last one went into is
  // tried first.
  void add(PixelRect rect);
  void clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }
  std::span<const PixelRect> rects() const { return {rects_.data(), count_}; }

 private:
  void add_elsewhere(PixelRect rect);
  void join_the_last();  // the last one grew: with those it meets now

  std::array<PixelRect, kMostRects> rects_{};
  std::size_t count_ = 0;
  std::size_t last_ = 0;  // the rectangle the last one went into
};

}  // namespace vemla::platform
