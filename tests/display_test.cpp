/*
 * Checks the display by drawing on it and reading back pixels, pen, colours and text cells. Points
 * given to the drawing calls are logical: they pass through the window, if one is set, and the
 * view's corner, and what falls outside the view is clipped. line_pixels, fill_pixels and
 * set_pen_pixel take screen pixels instead. Text goes by rows and columns and ignores the view.
 * The flood fill is also held against a plain second fill on random pictures. A new Display has a
 * black screen, a view of the whole screen and no window, and many tests rely on that.
 */
#include "platform/display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.hpp"
#include "support/printers.hpp"

namespace vemla::platform {
namespace {

// The screen between two corners as rows of hex digits, for failure messages.
std::string picture(const Display& d, int x1, int y1, int x2, int y2) {
  // Starts with a line end so that the first row lines up under the others in the message. Both
  // corners are included.
  std::string out = "\n";
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) out += "0123456789ABCDEF"[d.pixel(x, y)];
    out += '\n';
  }
  return out;
}

// Number of pixels of colour c in the rectangle.
int count_colour(const Display& d, int x1, int y1, int x2, int y2, int c) {
  // Both corners are included, so 0 to 639 is a whole row.
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += d.pixel(x, y) == c ? 1 : 0;
  }
  return n;
}

// --- Window transform --------------------------------------------------------------------------

struct MappedPoint {
  Point view_a, view_b;  // the view's corners
  Point logical;
  Point screen;
};

// Worked for the first board case: 35 * 420 / 479 is 30.69, plus 59 is 89.69, which rounds to 90.
// For the first header case, 460 * 55 / 479 is 52.8, which gives 53. View and window are equally
// wide, so x stays as it is.
TEST(WindowTransform, BoardAndHeaderFramesMapToTheirRows) {
  const std::vector<MappedPoint> cases = {
      // board coordinates: y -> 59 + y * 420 / 479, rounded
      {{0, 59}, {639, 479}, {0, 35}, {0, 90}},
      {{0, 59}, {639, 479}, {0, 204}, {0, 238}},
      {{0, 59}, {639, 479}, {0, 324}, {0, 343}},
      {{0, 59}, {639, 479}, {0, 0}, {0, 59}},
      {{0, 59}, {639, 479}, {639, 479}, {639, 479}},
      {{0, 59}, {639, 479}, {326, 68}, {326, 119}},
      {{0, 59}, {639, 479}, {360, 20}, {360, 77}},
      {{0, 59}, {639, 479}, {500, 10}, {500, 68}},
      // header coordinates: y -> y * 55 / 479, rounded
      {{0, 0}, {639, 55}, {20, 460}, {20, 53}},
      {{0, 0}, {639, 55}, {80, 360}, {80, 41}},
      {{0, 0}, {639, 55}, {80, 380}, {80, 44}},
      {{0, 0}, {639, 55}, {248, 472}, {248, 54}},
      {{0, 0}, {639, 55}, {0, 479}, {0, 55}},
      // corners given in the other order are the same view
      {{639, 479}, {0, 59}, {0, 35}, {0, 90}},
  };
  for (const MappedPoint& c : cases) {
    Display d;
    d.set_view(c.view_a, c.view_b);
    d.set_window({0, 0}, {639, 479});
    const Point got = d.screen_point(c.logical);
    EXPECT_EQ(got, c.screen) << "view (" << c.view_a.x << "," << c.view_a.y << ")-(" << c.view_b.x
                             << "," << c.view_b.y << "), logical (" << c.logical.x << ","
                             << c.logical.y << ") went to (" << got.x << "," << got.y << ")";
  }
}

// The view's corner is simply added: 7 + 59 = 66. Resetting the window must bring this rule back.
TEST(WindowTransform, WithoutWindowPointsAreViewPixels) {
  Display d;
  d.set_view({0, 59}, {639, 479});
  EXPECT_EQ(d.screen_point({5, 7}), (Point{5, 66}));
  d.set_window({0, 0}, {639, 479});
  d.reset_window();
  EXPECT_EQ(d.screen_point({5, 7}), (Point{5, 66}));
}

// The window is set under one view and used under another: 204 must map through the new view, to
// 59 + 178.87, rounded to 238.
TEST(WindowTransform, WindowStaysWhenTheViewChanges) {
  Display d;
  d.set_view({0, 0}, {639, 55});
  d.set_window({0, 0}, {639, 479});
  d.set_view({0, 59}, {639, 479});
  EXPECT_EQ(d.screen_point({0, 204}), (Point{0, 238}));
}

// Several logical rows share one pixel row here, so the logical pen has to be kept by itself:
// worked back from pixel row 53 it would be about 461.6, not 460.
TEST(WindowTransform, PlotPaintsTheMappedPixelAndKeepsTheLogicalPen) {
  Display d;
  d.set_view({0, 0}, {639, 55}, 15);
  d.set_window({0, 0}, {639, 479});
  d.set_colour(1);
  d.plot_point({20, 460});
  EXPECT_EQ(d.pixel(20, 53), 1);
  EXPECT_EQ(d.pen_pixel(), (Point{20, 53}));
  EXPECT_EQ(d.logical_pen(), (Point{20, 460}));
  EXPECT_EQ(d.drawing_colour(), 1);
}

// With no window the logical pen is the pen pixel less the view's corner: 30 - 10 and 50 - 20.
TEST(WindowTransform, LogicalPenWithoutWindowFollowsThePenPixel) {
  Display d;
  d.set_view({10, 20}, {100, 200});
  d.set_pen_pixel({30, 50});  // where a drawing-command string ended
  EXPECT_EQ(d.logical_pen(), (Point{20, 30}));
}

// --- Points, lines and boxes ---------------------------------------------------------------------

class SmallView : public ::testing::Test {
 protected:
  // View (10,10)-(20,20): without a window, points are relative to its corner.
  void SetUp() override { d.set_view({10, 10}, {20, 20}); }
  Display d;
};

TEST_F(SmallView, PlotOutsideTheViewDrawsNothingButMovesThePen) {
  // Values that a point operation must replace, or in the case of the scale must keep, so that the
  // checks below can tell the difference.
  d.turtle().frac_x = 3;
  d.turtle().frac_y = 200;
  d.turtle().scale = 8;
  d.plot_point({-3, 4}, 9);
  EXPECT_EQ(d.pixel(7, 14), 0);
  // The pen goes to -3 + 10 = 7, left of the view, even though no pixel is painted there.
  EXPECT_EQ(d.pen_pixel(), (Point{7, 14}));
  EXPECT_EQ(d.drawing_colour(), 9);
  EXPECT_EQ(d.turtle().frac_x, 128);
  EXPECT_EQ(d.turtle().frac_y, 128);
  EXPECT_EQ(d.turtle().scale, 8) << "a point operation keeps the scale";
  d.plot_point({3, 4});
  EXPECT_EQ(d.pixel(13, 14), 15) << "no colour: the foreground";
}

// On the screen the line runs from x 5 to 40, and the view keeps 10 to 20, which is 11 pixels. The
// pen still goes to the unclipped end, 40.
TEST_F(SmallView, LineIsClippedPixelByPixelWithBothEnds) {
  d.draw_line(Point{-5, 5}, {30, 5}, 4);
  EXPECT_EQ(count_colour(d, 0, 15, 639, 15, 4), 11) << picture(d, 5, 13, 25, 17);
  EXPECT_EQ(d.pixel(10, 15), 4);
  EXPECT_EQ(d.pixel(20, 15), 4);
  EXPECT_EQ(d.pixel(9, 15), 0);
  EXPECT_EQ(d.pixel(21, 15), 0);
  EXPECT_EQ(d.pen_pixel(), (Point{40, 15}));

  d.draw_line(Point{2, 2}, {5, 2}, 6);
  EXPECT_EQ(count_colour(d, 0, 12, 639, 12, 6), 4) << picture(d, 10, 12, 20, 12);
  EXPECT_EQ(d.pixel(12, 12), 6);
  EXPECT_EQ(d.pixel(15, 12), 6);
}

TEST_F(SmallView, LineWithoutStartBeginsAtThePenPixel) {
  // Puts the pen at screen (11,11). The line then paints that pixel too, so rows 11 to 18 make 8.
  d.plot_point({1, 1}, 0);
  d.draw_line(std::nullopt, {1, 8}, 5);
  EXPECT_EQ(count_colour(d, 11, 11, 11, 18, 5), 8) << picture(d, 10, 10, 20, 20);
  EXPECT_EQ(d.drawing_colour(), 5);
}

// A gap would give a count of 0 and a doubled pixel a count of 2. The second line runs left and
// up, so steps in the negative direction are tried as well.
TEST(Lines, SteepAndShallowLinesAreUnbroken) {
  Display d;
  d.draw_line(Point{100, 100}, {103, 110}, 3);  // one pixel in every row
  for (int y = 100; y <= 110; ++y) {
    EXPECT_EQ(count_colour(d, 95, y, 110, y, 3), 1) << "row " << y << picture(d, 98, 98, 106, 112);
  }
  d.draw_line(Point{200, 200}, {190, 197}, 3);  // one pixel in every column
  for (int x = 190; x <= 200; ++x) {
    EXPECT_EQ(count_colour(d, x, 195, x, 202, 3), 1)
        << "column " << x << picture(d, 188, 195, 202, 202);
  }
  EXPECT_EQ(d.pixel(190, 197), 3);
  EXPECT_EQ(d.pixel(200, 200), 3);
}

// Where the error term ties exactly, the step is taken on both axes: the game's own lines never
// meet a tie, so nothing else would notice a change of this choice.
TEST(Lines, AnExactTieStepsDiagonally) {
  struct Case {
    Point from;
    Point to;
    std::set<std::pair<int, int>> lit;
  };
  // From (0,0) to (2,1) the true height at x 1 is 0.5, and the tie moves y on to 1. Drawn back
  // from (2,1) the same tie moves y on to 0, so the two directions light different pixels.
  const Case cases[] = {
      {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},  // the tie on the long axis
      {{0, 0}, {1, 2}, {{0, 0}, {1, 1}, {1, 2}}},  // and on the short one
      {{2, 1}, {0, 0}, {{2, 1}, {1, 0}, {0, 0}}},  // drawn back, each line is its own
      {{1, 2}, {0, 0}, {{1, 2}, {0, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    Display d;
    // Shifted by 50 so that stray pixels around the line stay on the screen and inside the 7x7
    // square read below.
    d.draw_line(Point{c.from.x + 50, c.from.y + 50}, {c.to.x + 50, c.to.y + 50}, 3);
    std::set<std::pair<int, int>> lit;
    for (int y = 48; y <= 54; ++y) {
      for (int x = 48; x <= 54; ++x) {
        if (d.pixel(x, y) == 3) lit.insert({x - 50, y - 50});
      }
    }
    EXPECT_EQ(lit, c.lit) << "line (" << c.from.x << "," << c.from.y << ") to (" << c.to.x << ","
                          << c.to.y << ")" << picture(d, 48, 48, 54, 54);
  }
}

TEST_F(SmallView, BoxOutlineIsClippedToTheView) {
  d.draw_box(Point{-5, -5}, {5, 5}, 4);  // screen (5,5)-(15,15): only its right and bottom sides
  // Six pixels of the right side and six of the bottom are inside the view, and they share the
  // corner (15,15), which makes 11.
  EXPECT_EQ(count_colour(d, 0, 0, 30, 30, 4), 11) << picture(d, 0, 0, 25, 25);
  EXPECT_EQ(d.pixel(15, 10), 4);
  EXPECT_EQ(d.pixel(10, 15), 4);
  EXPECT_EQ(d.pixel(15, 15), 4);
  EXPECT_EQ(d.pixel(12, 12), 0) << "an outline only";
  EXPECT_EQ(d.pen_pixel(), (Point{15, 15}));
}

TEST_F(SmallView, FilledBoxIsClippedToTheView) {
  // On the screen this is (5,18)-(15,40). The view keeps columns 10 to 15 and rows 18 to 20, hence
  // 6 * 3.
  d.fill_box(Point{-5, 8}, {5, 30}, 2);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 2), 6 * 3) << picture(d, 0, 10, 25, 25);
  EXPECT_EQ(d.pixel(10, 18), 2);
  EXPECT_EQ(d.pixel(15, 20), 2);
  EXPECT_EQ(d.pixel(9, 18), 0);
  EXPECT_EQ(d.pixel(15, 21), 0);
  EXPECT_EQ(d.drawing_colour(), 2);
}

TEST_F(SmallView, FilledBoxWhollyOutsideTheViewPaintsNothing) {
  // Points are relative to the view's corner (10,10): these boxes lie beside, above and below it.
  const Point boxes[][2] = {
      {{-10, 2}, {-5, 6}}, {{20, 2}, {40, 6}}, {{2, -9}, {6, -2}}, {{2, 15}, {6, 30}}};
  for (const auto& box : boxes) {
    // Cut to the view, the first box would run from x 10 back to 5. Such a range must count as
    // empty and not be put in order and painted.
    d.fill_box(box[0], box[1], 2);
    EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 2), 0)
        << "(" << box[0].x << "," << box[0].y << ")-(" << box[1].x << "," << box[1].y << ")";
  }
}

TEST(Lines, PixelLinesAreClippedAndLeaveThePen) {
  Display d;
  d.set_view({0, 0}, {9, 9});
  d.plot_point({3, 3}, 0);
  // Columns 5 to 9 remain of the line. Unlike draw_line, this call leaves the pen where plot_point
  // put it.
  d.line_pixels({5, 5}, {15, 5}, 12);
  EXPECT_EQ(count_colour(d, 0, 5, 20, 5, 12), 5) << picture(d, 0, 4, 20, 6);
  EXPECT_EQ(d.pen_pixel(), (Point{3, 3}));
  EXPECT_EQ(d.drawing_colour(), 12);
  EXPECT_TRUE(d.in_view({9, 9}));
  EXPECT_FALSE(d.in_view({10, 9}));
}

// --- Flood fill ----------------------------------------------------------------------------------

TEST(Fill, FillsInsideAClosedOutlineUpToItsBorder) {
  Display d;
  d.draw_box(Point{10, 10}, {50, 40}, 4);
  EXPECT_EQ(d.fill_region({30, 20}, 2, 4), platform::ErrorCode::none);
  // The inside is 39 by 29. The outline keeps its own colour: two rows of 41 and two columns of 29
  // between them.
  EXPECT_EQ(count_colour(d, 11, 11, 49, 39, 2), 39 * 29) << picture(d, 8, 8, 52, 42);
  EXPECT_EQ(count_colour(d, 10, 10, 50, 40, 4), 2 * 41 + 2 * 29);
  EXPECT_EQ(d.pixel(9, 20), 0);
  EXPECT_EQ(d.pixel(51, 20), 0);
  EXPECT_EQ(d.pen_pixel(), (Point{30, 20}));
  EXPECT_EQ(d.drawing_colour(), 2);
}

// With the border left out, the outline of colour 1 stops a fill of colour 1, so the whole 11x11
// square ends in one colour and nothing beyond it is painted.
TEST(Fill, BorderOmittedIsTheFillColour) {
  Display d;
  d.draw_box(Point{10, 10}, {20, 20}, 1);
  d.fill_region({15, 15}, 1);
  EXPECT_EQ(count_colour(d, 10, 10, 20, 20, 1), 121) << picture(d, 8, 8, 22, 22);
  EXPECT_EQ(d.pixel(21, 15), 0);
}

// Nothing on the screen has the border colour 4, so only the view's edges can stop the fill. The
// seed is relative to the view and lands on (150,120).
TEST(Fill, StopsAtTheViewEdge) {
  Display d;
  d.set_view({100, 100}, {200, 150});
  EXPECT_EQ(d.fill_region({50, 20}, 3, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 100, 100, 200, 150, 3), 101 * 51);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 3), 101 * 51) << "nothing outside the view";
  EXPECT_EQ(d.pen_pixel(), (Point{150, 120}));
}

// The seed (10,20) is on the outline itself. That is no error, and pen and drawing colour are set
// just as after a fill that paints.
TEST(Fill, SeedOnTheBorderColourDoesNothing) {
  Display d;
  d.draw_box(Point{10, 10}, {50, 40}, 4);
  EXPECT_EQ(d.fill_region({10, 20}, 2, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 2), 0);
  EXPECT_EQ(d.pen_pixel(), (Point{10, 20}));
  EXPECT_EQ(d.drawing_colour(), 2);
}

// The seed lands on x 80, left of the view. The pen still goes there, and the result is still
// none. The second call tries the pixel column right beside the view.
TEST(Fill, SeedOutsideTheViewDoesNothing) {
  Display d;
  d.set_view({100, 100}, {200, 150});
  EXPECT_EQ(d.fill_region({-20, 10}, 2, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 2), 0);
  EXPECT_EQ(d.pen_pixel(), (Point{80, 110}));
  EXPECT_EQ(d.drawing_colour(), 2);
  EXPECT_EQ(d.fill_pixels({99, 120}, 6, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 6), 0);
}

// The pixels of the diagonal touch only at their corners. A fill may go left, right, up and down,
// but one that also stepped diagonally would slip between them. Above the line there are 99 + 98 +
// ... + 1 = 4950 pixels to fill.
TEST(Fill, DoesNotLeakThroughADiagonalStaircase) {
  Display d;
  d.set_view({0, 0}, {99, 99});
  d.draw_line(Point{0, 0}, {99, 99}, 4);
  EXPECT_EQ(d.fill_region({80, 10}, 2, 4), platform::ErrorCode::none);
  int above = 0;
  int below = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (x > y) above += d.pixel(x, y) == 2 ? 1 : 0;
      if (x < y) below += d.pixel(x, y) != 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(above, 99 * 100 / 2);
  EXPECT_EQ(below, 0) << "the fill leaked across the diagonal" << picture(d, 0, 0, 20, 20);
}

TEST(Fill, DoesNotLeakThroughADiagonalGapInAnOutline) {
  Display d;
  // A diamond of diagonal lines closes only corner to corner.
  d.draw_line(Point{50, 40}, {60, 50}, 4);
  // With no start given, each side goes on from the pen, where the last one ended, and so the
  // outline closes.
  d.draw_line(std::nullopt, {50, 60}, 4);
  d.draw_line(std::nullopt, {40, 50}, 4);
  d.draw_line(std::nullopt, {50, 40}, 4);
  d.fill_region({50, 50}, 4, 4);
  EXPECT_EQ(d.pixel(50, 50), 4);
  // Outline and inside have the same colour, so all 221 pixels of the diamond are counted
  // together.
  EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 4), 2 * 10 * 11 + 1)  // |dx| + |dy| <= 10
      << picture(d, 38, 38, 62, 62);
  // 5 + 6 = 11 steps from the middle, just outside the outline.
  EXPECT_EQ(d.pixel(45, 44), 0);
}

// A box of border 4 at (10,10)-(50,50) split by a line of colour 2 across its inside at row 30.
class FillOverFillColour : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leaves two rooms of 39 by 19 pixels, rows 11 to 29 and rows 31 to 49. Whether a fill gets
    // from one to the other depends on how it treats row 30.
    d.draw_box(Point{10, 10}, {50, 50}, 4);
    d.draw_line(Point{11, 30}, {49, 30}, 2);
  }
  Display d;
};

// Row 30 is reached but already has the fill colour throughout, so it is not queued and the rows
// beneath it are never searched.
TEST_F(FillOverFillColour, SpanAlreadyOfTheFillColourDoesNotPropagate) {
  EXPECT_EQ(d.fill_region({30, 20}, 2, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 11, 11, 49, 29, 2), 39 * 19) << picture(d, 10, 10, 50, 50);
  EXPECT_EQ(count_colour(d, 11, 31, 49, 49, 0), 39 * 19)
      << "the fill crossed a row that was all fill colour" << picture(d, 10, 10, 50, 50);
}

TEST_F(FillOverFillColour, SpanWithOneOtherPixelPropagates) {
  // One black pixel in row 30 is enough to have the whole span queued, and the fill goes on into
  // the lower room.
  d.plot_point({49, 30}, 0);
  EXPECT_EQ(d.fill_region({30, 20}, 2, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 11, 11, 49, 49, 2), 39 * 39) << picture(d, 10, 10, 50, 50);
}

// The seed's own span is all fill colour here and must still be queued; otherwise nothing at all
// would happen.
TEST_F(FillOverFillColour, SeedSpanAlwaysPropagates) {
  EXPECT_EQ(d.fill_region({30, 30}, 2, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 11, 11, 49, 49, 2), 39 * 39) << picture(d, 10, 10, 50, 50);
}

// A comb in view (0,0)-(20,10): row 0 open, below it teeth one pixel wide between border columns.
void draw_comb(Display& d) {
  d.set_view({0, 0}, {20, 10});
  // The odd columns 1 to 19 become border, which leaves eleven teeth at the even columns 0 to 20,
  // each ten pixels deep.
  for (int x = 1; x <= 20; x += 2) d.draw_line(Point{x, 1}, {x, 10}, 4);
}

TEST(Fill, OverflowOfPendingSpansIsOutOfMemoryAndKeepsWhatWasPainted) {
  // Room for four pending spans. Once the seed's row is taken out, every tooth below it adds a
  // span, and the fifth no longer fits. The fill stops there, so the bottom row stays black.
  Display d(4);
  draw_comb(d);
  EXPECT_EQ(d.fill_pixels({0, 0}, 2, 4), platform::ErrorCode::out_of_memory);
  EXPECT_EQ(count_colour(d, 0, 0, 20, 0, 2), 21) << "the seed's row" << picture(d, 0, 0, 20, 10);
  EXPECT_EQ(d.pixel(0, 1), 2) << "the first teeth were painted";
  EXPECT_EQ(count_colour(d, 0, 10, 20, 10, 2), 0) << picture(d, 0, 0, 20, 10);
  EXPECT_EQ(d.drawing_colour(), 2);
}

TEST(Fill, SameCombFitsTheGameQueue) {
  Display d;
  draw_comb(d);
  EXPECT_EQ(d.fill_pixels({0, 0}, 2, 4), platform::ErrorCode::none);
  // The open row has 21 pixels, and the eleven teeth have ten each.
  EXPECT_EQ(count_colour(d, 0, 0, 20, 10, 2), 21 + 11 * 10) << picture(d, 0, 0, 20, 10);
}

TEST(Fill, QueueIsARingThatOutlivesItsCapacity) {
  // A queue that used each of its two places only once would be full at the third span; this one
  // has to pass 200 through them.
  Display d(2);
  // 200 rows, one span each, never more than one of them pending.
  d.set_view({0, 0}, {9, 199});
  EXPECT_EQ(d.fill_pixels({3, 0}, 2, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 0, 0, 9, 199, 2), 10 * 200) << picture(d, 0, 190, 9, 199);
}

// The fill as plainly as it can be said: whole runs, the rows above and below each one searched
// pixel by pixel, first in, first out, from a ring of the given size. The display's fill skips
// work, never pixels: on any picture it paints what this paints and overflows where this does.
struct PlainFill {
  std::vector<std::uint8_t> pixels;  // 640x480
  int x1, y1, x2, y2;                // the view
  // Changes pixels in place, and after an overflow what was painted stays. The seed must lie
  // inside the view, because it is read without a check.
  ErrorCode fill(Point seed, int fill, int border, std::size_t capacity) {
    const auto at = [&](int x, int y) -> std::uint8_t& {
      return pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
    };
    if (at(seed.x, seed.y) == border) return ErrorCode::none;
    struct Run {
      int y, left, right;
    };
    std::vector<Run> ring(capacity);
    std::size_t head = 0;
    std::size_t count = 0;
    // Widens from x both ways to the border or the view's edge, then colours the run. Returns
    // whether any pixel had another colour, which decides whether the run is queued. Writing
    // starts at the first such pixel, since those before it already have the fill colour.
    const auto paint = [&](int y, int x, Run& run) {
      run = {y, x, x};
      while (run.left > x1 && at(run.left - 1, y) != border) --run.left;
      while (run.right < x2 && at(run.right + 1, y) != border) ++run.right;
      bool other = false;
      for (int i = run.left; i <= run.right; ++i) {
        other = other || at(i, y) != fill;
        if (other) at(i, y) = static_cast<std::uint8_t>(fill);
      }
      return other;
    };
    // Puts the run in the first free place, counted round from head. Returns false when the ring
    // is full and then writes nothing.
    const auto push = [&](const Run& run) {
      if (count == capacity) return false;
      ring[(head + count++) % capacity] = run;
      return true;
    };
    Run run{};
    // The result is not looked at: the seed's run is queued even if it already had the fill colour
    // throughout.
    paint(seed.y, seed.x, run);
    if (!push(run)) return ErrorCode::out_of_memory;
    while (count > 0) {
      const Run span = ring[head];
      head = (head + 1) % capacity;
      --count;
      // Above before below. The order decides which runs take the last places in the ring, and so
      // which pixels are painted when it overflows.
      for (const int y : {span.y - 1, span.y + 1}) {
        if (y < y1 || y > y2) continue;
        for (int x = span.left; x <= span.right; ++x) {
          if (at(x, y) == border) continue;
          // The run is painted before the ring is found full, so the run that causes an overflow
          // is on the screen as well.
          if (paint(y, x, run) && !push(run)) return ErrorCode::out_of_memory;
          // Goes on behind the run just handled, whether it was queued or not, so that no run is
          // searched twice from the same span.
          x = run.right;
        }
      }
    }
    return ErrorCode::none;
  }
};

TEST(Fill, PaintsWhatThePlainFillPaintsOnAnyPicture) {
  // A fixed seed gives the same pictures on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    // The small rings make overflow likely; every fourth round uses the display's usual size.
    Display d(std::array<std::size_t, 4>{2, 5, 40, kFillQueueCapacity}[round % 4]);
    const int density = 1 + round % 5;  // in tenths: from open ground to a maze
    const Point a{static_cast<int>(random() % 200), static_cast<int>(random() % 150)};
    const Point b{a.x + 20 + static_cast<int>(random() % 420),
                  a.y + 20 + static_cast<int>(random() % 320)};
    // Skips up to two rows at a time, which leaves open rows between the scattered pixels.
    for (int y = 0; y < kScreenHeight; y += 1 + static_cast<int>(random() % 3)) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (static_cast<int>(random() % 10) < density) d.plot_point({x, y}, random() % 3 + 2);
      }
    }
    d.set_view(a, b);
    const int fill = 2 + static_cast<int>(random() % 3);
    // Every seventh round the border is the fill colour. Otherwise it is the next of the colours
    // 2, 3 and 4, going round: fill 4 gets border 2.
    const int border = round % 7 == 0 ? fill : 2 + static_cast<int>((fill - 2 + 1) % 3);
    const Point seed{a.x + static_cast<int>(random() % static_cast<unsigned>(b.x - a.x)),
                     a.y + static_cast<int>(random() % static_cast<unsigned>(b.y - a.y))};
    // Takes its copy of the picture before the display fills, so both start from the same pixels.
    PlainFill plain{d.frame(), a.x, a.y, b.x, b.y};
    const ErrorCode expected = plain.fill(
        seed, fill, border, std::array<std::size_t, 4>{2, 5, 40, kFillQueueCapacity}[round % 4]);
    ASSERT_EQ(d.fill_pixels(seed, fill, border), expected) << "round " << round;
    // The pixels are compared after an overflow too: both fills must stop at the same point and
    // not merely report the same error.
    const std::vector<std::uint8_t> found = d.frame();
    const auto differs = std::mismatch(found.begin(), found.end(), plain.pixels.begin());
    ASSERT_TRUE(differs.first == found.end())
        << "round " << round << ": pixel (" << (differs.first - found.begin()) % kScreenWidth
        << ", " << (differs.first - found.begin()) / kScreenWidth << ") is " << int{*differs.first}
        << ", the plain fill's " << int{*differs.second};
  }
}

TEST(Fill, PixelFillSetsTheDrawingColourButLeavesThePen) {
  Display d;
  d.plot_point({7, 7}, 0);
  d.draw_box(Point{10, 10}, {20, 20}, 4);
  d.set_pen_pixel({15, 15});
  EXPECT_EQ(d.fill_pixels({15, 15}, 14, 4), platform::ErrorCode::none);
  EXPECT_EQ(count_colour(d, 11, 11, 19, 19, 14), 81);
  EXPECT_EQ(d.pen_pixel(), (Point{15, 15}));
  EXPECT_EQ(d.drawing_colour(), 14);
}

// --- Views and resets ----------------------------------------------------------------------------

void disturb_turtle(Display& d) {
  // Moves the turtle and the pen away from what a reset leaves, so that expect_reset cannot pass
  // on values that were never touched.
  d.turtle() = {8, true, 0.0F, 1.0F, -1.0F, 3, 250};
  d.set_pen_pixel({1, 2});
}

// The text in after names the call being checked, since several resets run in one test.
void expect_reset(const Display& d, Point centre, std::string_view after) {
  EXPECT_EQ(d.turtle().scale, 0) << after;
  EXPECT_FALSE(d.turtle().turned) << after;
  EXPECT_EQ(d.turtle().cos_c, 1.0F) << after;
  EXPECT_EQ(d.turtle().frac_x, 128) << after;
  EXPECT_EQ(d.turtle().frac_y, 128) << after;
  EXPECT_EQ(d.pen_pixel(), centre) << after;
}

TEST(Views, SetResetAndClearViewResetTheTurtleAndCentreThePen) {
  Display d;
  disturb_turtle(d);
  // The corners are given in reverse. The centre is half their sum, rounded down: 639 / 2 gives
  // 319, and (59 + 479) / 2 gives 269.
  d.set_view({639, 479}, {0, 59}, 7);
  expect_reset(d, {319, 269}, "set view");
  EXPECT_EQ(count_colour(d, 0, 59, 639, 479, 7), 640 * 421);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 58, 0), 640 * 59) << "only the view is painted";

  disturb_turtle(d);
  d.fill_box(Point{0, 0}, {9, 9}, 5);
  d.clear_view();
  expect_reset(d, {319, 269}, "clear view");
  EXPECT_EQ(count_colour(d, 0, 59, 639, 479, 0), 640 * 421) << "the view is cleared to 0";

  disturb_turtle(d);
  d.reset_view();
  expect_reset(d, {319, 239}, "reset view");

  disturb_turtle(d);
  d.set_screen_mode(platform::ScreenMode::graphics);
  expect_reset(d, {319, 239}, "set screen mode");
}

TEST(Views, ClearScreenKeepsTheTurtleAndHomesTheTextCursor) {
  Display d;
  d.fill_box(Point{0, 0}, {639, 479}, 9);
  // Only a small view is set, yet the whole screen must be cleared. Unlike clear_view, this call
  // leaves the turtle's scale alone.
  d.set_view({100, 100}, {200, 200});
  d.turtle().scale = 8;
  d.set_text_position(5, 5);
  d.clear_screen();
  EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 0), 640 * 480);
  EXPECT_EQ(d.turtle().scale, 8);
  EXPECT_EQ(d.text_row(), 1);
  EXPECT_EQ(d.text_column(), 1);
}

TEST(Views, ScreenModeRestoresTheDefaults) {
  Display d;
  // Everything that the mode change has to restore is first moved off its default.
  d.set_view({10, 10}, {20, 20});
  d.set_window({0, 0}, {100, 100});
  d.set_colour(3);
  d.set_text_position(4, 4);
  d.plot_point({50, 50}, 3);
  d.set_screen_mode(platform::ScreenMode::graphics);
  EXPECT_EQ(d.foreground(), 15);
  EXPECT_EQ(d.screen_point({5, 5}), (Point{5, 5})) << "no window, whole-screen view";
  EXPECT_EQ(d.text_row(), 1);
  EXPECT_EQ(d.text_column(), 1);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 479, 0), 640 * 480);
  d.set_screen_mode(platform::ScreenMode::text);
  EXPECT_EQ(d.foreground(), 7);
  EXPECT_EQ(d.screen_mode(), platform::ScreenMode::text);
  EXPECT_EQ(d.text_cell(25, 80), (TextCell{' ', 0x07}));
}

TEST(Views, GenerationMovesWhenThePictureChanges) {
  Display d;
  // Runs one change and tells whether the generation grew. Each change starts from the picture the
  // last one left.
  auto moved = [&d](auto&& change) {
    const auto before = d.generation();
    change();
    return d.generation() > before;
  };
  EXPECT_TRUE(moved([&] { d.plot_point({1, 1}, 4); }));
  EXPECT_TRUE(moved([&] { d.line_pixels({1, 1}, {5, 5}, 4); }));
  EXPECT_TRUE(moved([&] { d.write_text("A"); }));
  EXPECT_TRUE(moved([&] { d.fill_pixels({100, 100}, 3, 3); }));
  EXPECT_TRUE(moved([&] { d.clear_screen(); }));
  EXPECT_TRUE(moved([&] { d.set_screen_mode(platform::ScreenMode::text); }));
}

// --- Text ----------------------------------------------------------------------------------------

// Expects the text cell (row, column) of the graphics screen to show code c in colour fg on black.
void expect_cell(const Display& d, int row, int column, std::uint8_t c, int fg) {
  // Cells are 8 by 16 pixels and count from 1, so column 45 starts at x 352. The highest bit of a
  // glyph row is its leftmost pixel. A failed ASSERT_EQ leaves only this function, and the calling
  // test goes on.
  const auto glyph = glyph_rows(c);
  const int x0 = 8 * (column - 1);
  const int y0 = 16 * (row - 1);
  for (int i = 0; i < 16; ++i) {
    for (int b = 0; b < 8; ++b) {
      const int want = (glyph[static_cast<std::size_t>(i)] & (0x80 >> b)) != 0 ? fg : 0;
      ASSERT_EQ(d.pixel(x0 + b, y0 + i), want)
          << "cell (" << row << "," << column << ") code " << int{c} << " at pixel (" << x0 + b
          << "," << y0 + i << ")" << picture(d, x0, y0, x0 + 7, y0 + 15);
    }
  }
}

TEST(GraphicsText, PaintsTheWholeCellIgnoringViewAndWindow) {
  Display d;
  d.fill_box(Point{0, 0}, {639, 479}, 7);
  // The view starts at row 59, so the first text row is wholly outside it and must be painted all
  // the same.
  d.set_view({0, 59}, {639, 479});
  d.set_window({0, 0}, {639, 479});
  d.set_colour(14);
  d.set_text_position(1, 1);
  d.write_text("A");
  expect_cell(d, 1, 1, 'A', 14);
  EXPECT_GT(count_colour(d, 0, 0, 7, 15, 14), 10);
  EXPECT_GT(count_colour(d, 0, 0, 7, 15, 0), 10) << "black behind the glyph";
  EXPECT_EQ(d.pixel(8, 0), 7) << "the next cell is untouched";
  EXPECT_EQ(d.pixel(0, 16), 7);

  d.set_text_position(23, 45);
  // Codes 27 and 24 must appear as glyphs and not act as control characters; the column moves on
  // by two.
  d.write_text("\x1B\x18");
  expect_cell(d, 23, 45, 27, 14);
  expect_cell(d, 23, 46, 24, 14);
  EXPECT_EQ(d.pixel(352 - 1, 360), 7);
  EXPECT_EQ(d.text_column(), 47);
}

TEST(GraphicsText, TextDoesNotMoveThePen) {
  Display d;
  // Sets pen and drawing colour to values the text must leave alone.
  d.plot_point({100, 100}, 3);
  d.write_line("Hello");
  EXPECT_EQ(d.pen_pixel(), (Point{100, 100}));
  EXPECT_EQ(d.drawing_colour(), 3);
}

TEST(GraphicsText, FullLastRowWrapsOnlyWhenTheNextCharacterComes) {
  Display d;
  d.set_text_position(1, 1);
  d.write_text("M");  // a marker that scrolling would move
  d.set_text_position(30, 71);
  // Ten characters fill columns 71 to 80 exactly. The move to a new row waits for the next
  // character, so nothing has scrolled yet.
  d.write_text("ABCDEFGHIJ");
  expect_cell(d, 1, 1, 'M', 15);
  expect_cell(d, 30, 80, 'J', 15);
  EXPECT_EQ(d.text_row(), 30);

  // Now the waiting move takes place: the screen scrolls up one row, and K starts the new last
  // row.
  d.write_text("K");
  expect_cell(d, 29, 80, 'J', 15);
  expect_cell(d, 30, 1, 'K', 15);
  expect_cell(d, 30, 80, ' ', 15);
  EXPECT_EQ(count_colour(d, 0, 0, 7, 15, 15), 0) << "row 2 (blank) scrolled into row 1";
  EXPECT_EQ(d.text_row(), 30);
  EXPECT_EQ(d.text_column(), 2);
}

TEST(GraphicsText, LineEndAfterAFullRowMovesOneRow) {
  Display d;
  d.set_text_position(5, 1);
  // The full row still owes a move to the next one, and the line end must not add a second: the
  // cursor ends on row 6, not 7.
  d.write_line(std::string(80, 'x'));
  EXPECT_EQ(d.text_row(), 6);
  EXPECT_EQ(d.text_column(), 1);
  d.write_text("y");
  expect_cell(d, 6, 1, 'y', 15);
}

TEST(GraphicsText, LineEndOnTheLastRowScrollsTheScreen) {
  Display d;
  d.set_text_position(2, 3);
  d.write_text("Q");
  // A pixel that is not text: scrolling by one text row must take it up 16 pixels, from 479 to
  // 463.
  d.plot_point({639, 479}, 4);
  d.set_text_position(30, 1);
  d.write_line("Z");
  expect_cell(d, 1, 3, 'Q', 15);
  expect_cell(d, 29, 1, 'Z', 15);
  EXPECT_EQ(d.pixel(639, 463), 4) << "pixels scroll with the text";
  EXPECT_EQ(count_colour(d, 0, 464, 639, 479, 0), 640 * 16) << "a black bottom row";
  EXPECT_EQ(d.text_row(), 30);
  EXPECT_EQ(d.text_column(), 1);
}

TEST(GraphicsText, PositionsAreClampedToTheGrid) {
  Display d;
  d.set_text_position(0, 0);
  EXPECT_EQ(d.text_row(), 1);
  EXPECT_EQ(d.text_column(), 1);
  // The last row depends on the mode: 30 in graphics, 25 in text, which the end of this test
  // checks.
  d.set_text_position(40, 100);
  EXPECT_EQ(d.text_row(), 30);
  EXPECT_EQ(d.text_column(), 80);
  d.set_screen_mode(platform::ScreenMode::text);
  d.set_text_position(40, 1);
  EXPECT_EQ(d.text_row(), 25);
}

// The characters of text row 1, columns 1 to n, in mode 0.
std::string row_text(const Display& d, int row, int n) {
  // Keeps blanks as they are, so padding can be compared as well.
  std::string s;
  for (int c = 1; c <= n; ++c) s += static_cast<char>(d.text_cell(row, c).character);
  return s;
}

TEST(TextMode, NumbersAndSpaces) {
  struct Case {
    int n;
    std::string_view shown;
  };
  // The field is two characters wide with blanks on the left. A number that needs more, the minus
  // sign included, is shown whole behind a "%": -5 fits, -12 does not.
  const std::vector<Case> cases = {{1, " 1"},  {0, " 0"},     {50, "50"},   {99, "99"},
                                   {-5, "-5"}, {100, "%100"}, {-12, "%-12"}};
  for (const Case& c : cases) {
    Display d;
    d.set_screen_mode(platform::ScreenMode::text);
    d.write_formatted_number(c.n);
    // Marks where the number ended, so that a blank too many after it would be noticed.
    d.write_text("|");
    const std::string want = std::string(c.shown) + "|";
    EXPECT_EQ(row_text(d, 1, static_cast<int>(want.size())), want) << "number " << c.n;
  }
  Display d;
  d.set_screen_mode(platform::ScreenMode::text);
  d.write_text("a");
  d.write_spaces(3);
  d.write_text("b");
  EXPECT_EQ(row_text(d, 1, 5), "a   b");
}

TEST(TextMode, CellsCarryTheColourPairAsAttribute) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  // The low digit is the foreground and the high one the background, which keeps only its lower
  // three bits: 12 on 9 gives 9 & 7 = 1 and so 0x1C.
  const std::vector<Case> cases = {{2, 4, 0x42}, {12, 9, 0x1C}, {15, 9, 0x1F}, {7, 0, 0x07}};
  for (const Case& c : cases) {
    Display d;
    d.set_screen_mode(platform::ScreenMode::text);
    d.set_colour(c.foreground, c.background);
    d.write_text("W");
    EXPECT_EQ(d.text_cell(1, 1), (TextCell{'W', c.attribute}))
        << c.foreground << " on " << c.background << " gave attribute "
        << int{d.text_cell(1, 1).attribute};
  }
}

TEST(TextMode, FrameShowsTheCellsInTheFont) {
  Display d;
  d.set_screen_mode(platform::ScreenMode::text);
  d.set_colour(15, 9);
  d.write_text("\xDB ");  // a full block, then a space
  d.set_colour(14);       // the background stays
  d.set_text_position(25, 80);
  d.write_text("\xCD");
  const std::vector<std::uint8_t> frame = d.frame();
  // In text mode the frame has 25 rows of 16 pixels, not the 480 lines of the graphics screen.
  ASSERT_EQ(frame.size(), 640U * 400U);
  EXPECT_EQ(d.frame_height(), 400);
  auto at = [&frame](int x, int y) { return int{frame[static_cast<std::size_t>(y * 640 + x)]}; };
  int block = 0, space = 0, blank = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      block += at(x, y) == 15 ? 1 : 0;
      space += at(8 + x, y) == 1 ? 1 : 0;
      blank += at(16 + x, y) == 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(block, 128) << "full block in white";
  EXPECT_EQ(space, 128) << "space on blue: background 9 keeps 1";
  EXPECT_EQ(blank, 128) << "an untouched cell is black";
  // Cell (25,80): the double horizontal line, two yellow rows on blue.
  int yellow_rows = 0;
  // Cell (25,80) starts at y 24 * 16 = 384 and x 79 * 8 = 632.
  for (int y = 384; y < 400; ++y) {
    int yellow = 0;
    for (int x = 632; x < 640; ++x) yellow += at(x, y) == 14 ? 1 : 0;
    // The line must run across the full width of the cell, so a pixel row is either all yellow or
    // has no yellow at all.
    EXPECT_TRUE(yellow == 0 || yellow == 8) << "row " << y;
    if (yellow == 0) {
      EXPECT_EQ(at(632, y), 1) << "row " << y;
    }
    yellow_rows += yellow == 8 ? 1 : 0;
  }
  EXPECT_EQ(yellow_rows, 2);
}

TEST(TextMode, ScrollsAfterTheLastRow) {
  Display d;
  d.set_screen_mode(platform::ScreenMode::text);
  d.write_line("top");
  d.write_text("second");
  d.set_text_position(25, 1);
  // The line end on row 25 moves everything up by one: "top" is gone, "second" is now row 1 and
  // "last" row 24, with a blank row below.
  d.write_line("last");
  EXPECT_EQ(row_text(d, 1, 6), "second");
  EXPECT_EQ(row_text(d, 24, 4), "last");
  EXPECT_EQ(d.text_cell(25, 1), (TextCell{' ', 0x07}));
}

}  // namespace
}  // namespace vemla::platform
