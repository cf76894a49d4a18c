// Where the screen changed: every rectangle added stays covered, apart ones stay apart (so a
// cursor that moves across the grid redraws two cells, not the rows between), and the list
// never grows past its few rectangles.
#include "platform/damage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemla::platform {
namespace {

// Looks at each pixel by itself, so several rectangles may cover r between them. Right and bottom
// edges are exclusive, and an empty r counts as covered even by an empty list.
bool covered(const Damage& damage, PixelRect r) {
  for (int y = r.y; y < r.bottom(); ++y) {
    for (int x = r.x; x < r.right(); ++x) {
      bool in = false;
      for (const PixelRect& d : damage.rects()) {
        in = in || (x >= d.x && x < d.right() && y >= d.y && y < d.bottom());
      }
      if (!in) return false;
    }
  }
  return true;
}

TEST(Damage, CoversWhatIsAddedInAFewSmallRectangles) {
  struct Case {
    const char* what;
    std::vector<PixelRect> added;
    std::vector<PixelRect> expected;  // in any order
  };
  // In the third-join case, 0 to 4 and 3 to 11 become 0 to 11, which now reaches the rectangle at
  // 10 and ends at 14. In the last case, joining with (100,100) makes a box of 6x6, while joining
  // with (100,0) would take 6x106.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"an empty rectangle adds nothing", {{5, 5, 0, 9}}, {}},
      {"two cells far apart stay two",
       {{10, 10, 8, 8}, {300, 200, 8, 8}},
       {{10, 10, 8, 8}, {300, 200, 8, 8}}},
      {"side by side they join", {{10, 10, 8, 8}, {18, 10, 8, 8}}, {{10, 10, 16, 8}}},
      {"one inside another adds nothing", {{10, 10, 20, 20}, {12, 12, 2, 2}}, {{10, 10, 20, 20}}},
      {"a join that reaches a third joins it too",
       {{0, 0, 4, 4}, {10, 0, 4, 4}, {3, 0, 8, 2}},
       {{0, 0, 14, 4}}},
      {"a fifth joins the one it grows least",
       {{0, 0, 2, 2}, {100, 0, 2, 2}, {0, 100, 2, 2}, {100, 100, 2, 2}, {104, 104, 2, 2}},
       {{0, 0, 2, 2}, {100, 0, 2, 2}, {0, 100, 2, 2}, {100, 100, 6, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Damage damage;
    for (const PixelRect& r : c.added) damage.add(r);
    for (const PixelRect& r : c.added) EXPECT_TRUE(covered(damage, r));
    // Equal counts, together with the search below, also rule out a rectangle nobody expected.
    ASSERT_EQ(damage.rects().size(), c.expected.size());
    for (const PixelRect& e : c.expected) {
      bool found = false;
      for (const PixelRect& d : damage.rects()) found = found || d == e;
      EXPECT_TRUE(found) << "no rectangle " << e.x << "," << e.y << " " << e.width << "x"
                         << e.height;
    }
  }
}

TEST(Damage, ManyScatteredChangesStayCoveredInFewRectangles) {
  Damage damage;
  std::vector<PixelRect> added;
  for (int i = 0; i < 200; ++i) {
    // Scattered but the same on every run, and within the screen: the furthest right edge possible
    // is 629 + 9 = 638.
    const PixelRect r{(i * 97) % 630, (i * 61) % 470, 1 + i % 9, 1 + i % 7};
    damage.add(r);
    added.push_back(r);
    ASSERT_LE(damage.rects().size(), Damage::kMostRects);
  }
  // Checked again after the last add, since a later join could have dropped an earlier rectangle.
  for (const PixelRect& r : added) ASSERT_TRUE(covered(damage, r));
  damage.clear();
  EXPECT_TRUE(damage.empty());
}

}  // namespace
}  // namespace vemla::platform
