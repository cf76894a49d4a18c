/*
 * Keeps the list of changed rectangles short by merging. add tries the rectangle used last, then
 * add_elsewhere searches them all. When a stored rectangle grows, the others it now meets are
 * merged in, so stored ones neither overlap nor touch.
 */
#include "platform/damage.hpp"

#include <algorithm>

namespace vemla::platform {

namespace {

long long area(PixelRect r) { return static_cast<long long>(r.width) * r.height; }

}  // namespace

void Damage::add(PixelRect rect) {
  if (count_ > 0) {
    PixelRect& last = rects_[last_];
    if (within(rect, last)) return;
    if (meet(last, rect)) {
      last = united(last, rect);
      if (count_ > 1) join_the_last();
      return;
    }
  }
  add_elsewhere(rect);
}

void Damage::join_the_last() {
  const PixelRect grown = rects_[last_];
  for (std::size_t i = 0; i < count_; ++i) {
    if (i != last_ && meet(rects_[i], grown)) {
      // The final entry fills the grown one's slot, which frees a place, so adding it again cannot
      // find the list full.
      rects_[last_] = rects_[--count_];
      last_ = 0;
      add_elsewhere(grown);
      return;
    }
  }
}

void Damage::add_elsewhere(PixelRect rect) {
  if (rect.empty()) return;
  for (std::size_t i = 0; i < count_; ++i) {
    if (within(rect, rects_[i])) {
      last_ = i;
      return;
    }
  }
  // Joins every rectangle it meets, again and again, as each join may reach another.
  for (std::size_t i = 0; i < count_;) {
    if (meet(rects_[i], rect)) {
      rect = united(rect, rects_[i]);
      rects_[i] = rects_[--count_];
      i = 0;
    } else {
      ++i;
    }
  }
  if (count_ < kMostRects) {
    last_ = count_;
    rects_[count_++] = rect;
    return;
  }
  std::size_t best = 0;
  long long least = -1;
  for (std::size_t i = 0; i < count_; ++i) {
    // Growth is the extra area: {0, 0, 10, 10} stretched over {20, 0, 10, 10} covers 30x10, so it
    // grows by 200.
    const long long growth = area(united(rects_[i], rect)) - area(rects_[i]);
    if (least < 0 || growth < least) {
      least = growth;
      best = i;
    }
  }
  rects_[best] = united(rects_[best], rect);
  last_ = best;
  join_the_last();
}

}  // namespace vemla::platform
