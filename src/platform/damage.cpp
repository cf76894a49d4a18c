#include "platform/damage.hpp"

#include <algorithm>

namespace vemla::platform {

namespace {

long long area(PixelRect r) { return static_cast<long long>(r.width) * r.height; }

bool contains(PixelRect outer, PixelRect inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// Overlapping, or side by side with no gap.
bool meet(PixelRect a, PixelRect b) {
  return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

}  // namespace

PixelRect united(PixelRect a, PixelRect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x = std::min(a.x, b.x);
  const int y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

void Damage::add(PixelRect rect) {
  if (rect.empty()) return;
  for (std::size_t i = 0; i < count_; ++i) {
    if (contains(rects_[i], rect)) return;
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
    rects_[count_++] = rect;
    return;
  }
  std::size_t best = 0;
  long long least = -1;
  for (std::size_t i = 0; i < count_; ++i) {
    const long long growth = area(united(rects_[i], rect)) - area(rects_[i]);
    if (least < 0 || growth < least) {
      least = growth;
      best = i;
    }
  }
  const PixelRect joined = united(rects_[best], rect);
  rects_[best] = rects_[--count_];
  add(joined);
}

}  // namespace vemla::platform
