/*
 * Runs short drawing command strings through draw_command_string on a Display and compares the
 * outcome with pixel sets, pen positions, fractions and error codes worked out independently. Most
 * tests share a fixture that places the pen at a known point; table-driven suites feed it pairs of
 * strings, so that scale and turn set by one call can be seen acting on the next. Expected lines
 * are built pixel by pixel and matched against the whole set of lit pixels, which catches stray
 * drawing as well as gaps. For turned moves a small arithmetic model runs beside the interpreter,
 * and the two are compared after each step.
 */
#include "draw/interpreter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.hpp"
#include "support/pixels.hpp"
#include "support/printers.hpp"

namespace vemla::draw {
namespace {

using platform::Display;
using platform::Point;
using testing::PixelSet;

// Many expectations are literal results of starting here, such as the pen at (110,100) after the
// letter A or the shift (-50,-40) for "bm50,60", so moving this point means reworking them.
constexpr Point kStart{100, 100};
constexpr platform::ErrorCode kOk = platform::ErrorCode::none;
constexpr platform::ErrorCode kIllegal = platform::ErrorCode::illegal_function_call;
constexpr platform::ErrorCode kMismatch = platform::ErrorCode::type_mismatch;
constexpr platform::ErrorCode kOutOfMemory = platform::ErrorCode::out_of_memory;

// The pixels of a horizontal, vertical or diagonal line, both ends included.
PixelSet segment(Point a, Point b) {
  // The step is the sign of each difference, so b must lie on a row, column or exact diagonal
  // through a. For any other pair p never equals b and the loop does not end. When a equals b the
  // result is that single pixel, which the "r0" cases rely on.
  PixelSet s;
  const int sx = (b.x > a.x) - (b.x < a.x);
  const int sy = (b.y > a.y) - (b.y < a.y);
  for (Point p = a;; p = {p.x + sx, p.y + sy}) {
    s.insert({p.x, p.y});
    if (p == b) break;
  }
  return s;
}

// Being a set union, corners shared by two segments count once, so the result compares directly
// with lit().
PixelSet joined(std::initializer_list<PixelSet> parts) {
  PixelSet all;
  for (const PixelSet& p : parts) all.insert(p.begin(), p.end());
  return all;
}

// The framework builds a new fixture for each test, so display state carries over between draw()
// calls inside one test but not between tests.
class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override { display.set_pen_pixel(kStart); }
  platform::ErrorCode draw(std::string_view s, const Variables& v = {}) {
    return draw_command_string(display, s, v);
  }
  // Colour 0 counts as unlit, so a line drawn in colour 0 would not show up here; colour tests
  // read pixel() instead.
  PixelSet lit() const {
    return testing::pixels_where(display, [](int c) { return c != 0; });
  }

  Display display;
};

// The path is (102,100) after the blank move, up to (102,95), the crossbar out to (110,95) and
// back because of "n", then (102,92), (106,88), (110,92) and (110,100).
TEST_F(InterpreterTest, LetterATraceDrawsItsSixLinesAndEndsOnTheBaseLine) {
  ASSERT_EQ(draw("br2u5nr8u3e4f4d8"), kOk);
  const PixelSet expected = joined({segment({102, 100}, {102, 95}), segment({102, 95}, {110, 95}),
                                    segment({102, 95}, {102, 92}), segment({102, 92}, {106, 88}),
                                    segment({106, 88}, {110, 92}), segment({110, 92}, {110, 100})});
  EXPECT_EQ(lit(), expected);
  EXPECT_EQ(display.pen_pixel(), (Point{110, 100}));
  EXPECT_EQ(display.pixel(106, 88), 15);  // the foreground at start-up: mode 12 draws in 15
}

// A blank move after a first string (scale, turn, other state); the pen must have moved by shift
// and nothing may be drawn.
struct BlankMove {
  std::string_view before;
  std::string_view move;
  Point shift;
};

std::ostream& operator<<(std::ostream& out, const BlankMove& m) {
  return out << '"' << m.before << "\" then \"" << m.move << '"';
}

class BlankMoves : public InterpreterTest, public ::testing::WithParamInterface<BlankMove> {};

TEST_P(BlankMoves, MoveThePenBy) {
  const BlankMove& m = GetParam();
  // Two separate calls are made on purpose: whatever the first string sets must survive in the
  // display to affect the second.
  ASSERT_EQ(draw(m.before), kOk);
  ASSERT_EQ(draw(m.move), kOk);
  EXPECT_EQ(display.pen_pixel(), (Point{kStart.x + m.shift.x, kStart.y + m.shift.y}))
      << "pen at (" << display.pen_pixel().x << "," << display.pen_pixel().y << ")";
  EXPECT_TRUE(lit().empty());
}

// Blanks may split a number, so "1 2" is 12. Values wrap to 16 signed bits: 65537 gives 1, 65535
// gives -1 and 32768 gives -32768. Repeated signs combine, so "--5" is 5. Five digits pass when
// the string ends right after them, as in "bu12345"; the Faults table holds the rejected forms.
// INK is expected to read as 1 when default Variables are passed.
INSTANTIATE_TEST_SUITE_P(
    CountsAndNumbers, BlankMoves,
    ::testing::Values(BlankMove{"", "bu", {0, -1}}, BlankMove{"", "bd12 br8", {8, 12}},
                      BlankMove{"", "bu1 2", {0, -12}}, BlankMove{"", "b u 1\t2", {0, -12}},
                      BlankMove{"", "BR2BU3", {2, -3}}, BlankMove{"", "bhbe", {0, -2}},
                      BlankMove{"", "br+-5", {-5, 0}}, BlankMove{"", "br--5", {5, 0}},
                      BlankMove{"", "br+++5", {5, 0}}, BlankMove{"", "br3;bu2", {3, -2}},
                      BlankMove{"", "bu;", {0, 0}}, BlankMove{"", "bu;br4", {4, 0}},
                      BlankMove{"", "bu1234br1", {1, -1234}}, BlankMove{"", "bu12345", {0, -12345}},
                      BlankMove{"", "br65537", {1, 0}}, BlankMove{"", "br65535", {-1, 0}},
                      BlankMove{"", "br32768", {-32768, 0}}, BlankMove{"", "br=INK", {1, 0}},
                      BlankMove{"", "bl=ink", {-1, 0}}, BlankMove{"", "bm+3,-4", {3, -4}},
                      BlankMove{"", "bm-3,4", {-3, 4}}, BlankMove{"", "bm 50 , 60", {-50, -40}},
                      BlankMove{"", "be3bf3bg3bh3", {0, 0}}, BlankMove{"", "bg2", {-2, 2}}));

// Scale is in quarters and the product is cut toward zero: at s6, 3 gives 18/4 = 4.5 and so 4, and
// -3 gives -4 rather than -5. At s1, 3/4 becomes 0. Relative "m" is scaled, absolute "m" is not.
INSTANTIATE_TEST_SUITE_P(
    ScaleCarriedFromTheStringBefore, BlankMoves,
    ::testing::Values(BlankMove{"s8", "br3", {6, 0}}, BlankMove{"s6", "br1", {1, 0}},
                      BlankMove{"s6", "br2", {3, 0}}, BlankMove{"s6", "br3", {4, 0}},
                      BlankMove{"s6", "bl3", {-4, 0}}, BlankMove{"s20", "br3", {15, 0}},
                      BlankMove{"s4", "bf7", {7, 7}}, BlankMove{"s1", "br3", {0, 0}},
                      BlankMove{"s255", "bd4", {0, 255}}, BlankMove{"s8", "bm+3,-1", {6, -2}},
                      BlankMove{"s8ta-90", "bu3", {6, 0}}, BlankMove{"s8", "bm50,60", {-50, -40}}));

// With y growing downward, ta-90 maps (dx,dy) to (-dy,dx), so up becomes right and "+2,-7" becomes
// (7,2). The "a" command counts quarter turns the same way round as positive "ta": a1 acts like
// ta90. A later "ta" replaces the earlier angle instead of adding to it, and absolute moves ignore
// the turn.
INSTANTIATE_TEST_SUITE_P(
    TurnCarriedFromTheStringBefore, BlankMoves,
    ::testing::Values(BlankMove{"ta-90", "bu5", {5, 0}}, BlankMove{"ta-90", "br5", {0, 5}},
                      BlankMove{"ta-90", "bd5", {-5, 0}}, BlankMove{"ta-90", "bl5", {0, -5}},
                      BlankMove{"ta-90", "be5", {5, 5}}, BlankMove{"ta-90", "bf5", {-5, 5}},
                      BlankMove{"ta-90", "bg5", {-5, -5}}, BlankMove{"ta-90", "bh5", {5, -5}},
                      BlankMove{"ta-90", "bm+2,-7", {7, 2}}, BlankMove{"ta-90ta0", "bu5", {0, -5}},
                      BlankMove{"ta90", "bu5", {-5, 0}}, BlankMove{"ta-270", "bu5", {-5, 0}},
                      BlankMove{"ta360", "bu5", {0, -5}}, BlankMove{"ta-360", "bu5", {0, -5}},
                      BlankMove{"ta180", "bu5br2", {-2, 5}}, BlankMove{"a1", "bu5", {-5, 0}},
                      BlankMove{"a2", "bu5", {0, 5}}, BlankMove{"a3", "bu5", {5, 0}},
                      BlankMove{"a0", "bu5", {0, -5}}, BlankMove{"ta-90", "bm50,60", {-50, -40}}));

// Lines drawn by one string after another.
struct Drawing {
  std::string_view before;
  std::string_view commands;
  std::vector<std::pair<Point, Point>> lines;  // relative to the start
  Point pen;                                   // relative to the start
};

std::ostream& operator<<(std::ostream& out, const Drawing& d) {
  return out << '"' << d.before << "\" then \"" << d.commands << '"';
}

class Drawings : public InterpreterTest, public ::testing::WithParamInterface<Drawing> {};

TEST_P(Drawings, DrawExactlyTheirLines) {
  const Drawing& d = GetParam();
  ASSERT_EQ(draw(d.before), kOk);
  ASSERT_EQ(draw(d.commands), kOk);
  PixelSet expected;
  for (const auto& [a, b] : d.lines) {
    const PixelSet s = segment({kStart.x + a.x, kStart.y + a.y}, {kStart.x + b.x, kStart.y + b.y});
    expected.insert(s.begin(), s.end());
  }
  EXPECT_EQ(lit(), expected);
  EXPECT_EQ(display.pen_pixel(), (Point{kStart.x + d.pen.x, kStart.y + d.pen.y}));
}

// The prefixes "n" and "b" combine: "nbr8r2" goes out 8 and back without drawing, then draws 2
// from the start. A prefix left at the end of a string does not reach the next one. A move of zero
// length still lights the pen's own pixel.
INSTANTIATE_TEST_SUITE_P(
    Moves, Drawings,
    ::testing::Values(Drawing{"ta-90", "u5", {{{0, 0}, {5, 0}}}, {5, 0}},
                      Drawing{"ta-90ta0", "u5", {{{0, 0}, {0, -5}}}, {0, -5}},
                      Drawing{"", "nr8", {{{0, 0}, {8, 0}}}, {0, 0}},
                      Drawing{"", "nbr8r2", {{{0, 0}, {2, 0}}}, {2, 0}},
                      Drawing{"br5b", "r3", {{{5, 0}, {8, 0}}}, {8, 0}},  // a trailing "B" ends
                      Drawing{"bn", "r3", {{{0, 0}, {3, 0}}}, {3, 0}},    // so does "N"
                      Drawing{"", "r0", {{{0, 0}, {0, 0}}}, {0, 0}},
                      Drawing{"", "u;", {{{0, 0}, {0, 0}}}, {0, 0}},
                      Drawing{"", "m+4,-4", {{{0, 0}, {4, -4}}}, {4, -4}},
                      Drawing{"", "m96,104", {{{0, 0}, {-4, 4}}}, {-4, 4}},
                      Drawing{"", "nm96,104", {{{0, 0}, {-4, 4}}}, {0, 0}},
                      Drawing{"s8", "e2", {{{0, 0}, {4, -4}}}, {4, -4}}));

TEST_F(InterpreterTest, ResetsOfTheDisplayRemoveScaleAndTurn) {
  const std::vector<std::pair<std::string, std::function<void(Display&)>>> resets{
      {"set view",
       [](Display& d) {
         d.set_view({0, 0}, {639, 479});
       }},
      {"reset view", [](Display& d) { d.reset_view(); }},
      {"clear view", [](Display& d) { d.clear_view(); }},
      {"set screen mode", [](Display& d) { d.set_screen_mode(platform::ScreenMode::graphics); }},
  };
  for (const auto& [name, reset] : resets) {
    // Set again on each pass, because the reset before it has removed both. If they survived a
    // reset, "bu3" would end at (106,100) instead of (100,97).
    ASSERT_EQ(draw("s8ta-90"), kOk);
    reset(display);
    // Puts the pen back so that the expected point does not depend on where a reset leaves it.
    display.set_pen_pixel(kStart);
    ASSERT_EQ(draw("bu3"), kOk);
    EXPECT_EQ(display.pen_pixel(), (Point{100, 97})) << "after " << name;
  }
}

TEST_F(InterpreterTest, ColourCommandKeepsTheLowByteAndStopsAt15) {
  struct Case {
    std::string_view commands;
    int colour;
  };
  // The number is first cut to its low byte and then capped: 257 becomes 1, 256 becomes 0, and -1
  // becomes 255 and so 15. INK takes its value from letter_colour, in either letter case.
  constexpr std::array<Case, 7> kCases{{{"c20", 15},
                                        {"c256", 0},
                                        {"c257", 1},
                                        {"c-1", 15},
                                        {"c 1 4;", 14},
                                        {"c=INK", 9},
                                        {"C=ink", 9}}};
  for (const Case& c : kCases) {
    // The 7 matches none of the expected colours, so it cannot be mistaken for the result of a
    // case.
    display.set_view({0, 0}, {639, 479}, 7);
    display.set_pen_pixel(kStart);
    std::string s(c.commands);
    // A zero-length line draws one pixel in the new colour and leaves the pen there, so the colour
    // can be read at kStart.
    s += "r0";
    ASSERT_EQ(draw(s, {.letter_colour = 9}), kOk) << s;
    EXPECT_EQ(display.pixel(kStart.x, kStart.y), c.colour) << s;
    EXPECT_EQ(display.drawing_colour(), c.colour) << s;
    EXPECT_EQ(display.foreground(), 15) << s << ": only the drawing colour changes";
  }
}

TEST_F(InterpreterTest, PaintFillsTheShapeAroundThePen) {
  // The box has corners (100,100) and (110,110) in colour 2. "bf2" then steps inside to (102,102),
  // and the fill uses colour 4 with 2 as its border.
  ASSERT_EQ(draw("c2 r10 d10 l10 u10 bf2 p4,2"), kOk);
  // The scan extends ten pixels beyond the box on each side, so a fill that leaks through the
  // frame is caught as well as one that stops short.
  for (int y = 90; y <= 120; ++y) {
    for (int x = 90; x <= 120; ++x) {
      const bool frame = (x == 100 || x == 110) && y >= 100 && y <= 110;
      const bool frame_row = (y == 100 || y == 110) && x >= 100 && x <= 110;
      const bool inside = x > 100 && x < 110 && y > 100 && y < 110;
      const int expected = frame || frame_row ? 2 : inside ? 4 : 0;
      ASSERT_EQ(display.pixel(x, y), expected) << "(" << x << "," << y << ")";
    }
  }
  EXPECT_EQ(display.drawing_colour(), 4);
  EXPECT_EQ(display.pen_pixel(), (Point{102, 102}));
}

TEST_F(InterpreterTest, PaintWithThePenOutsideTheViewFillsNothing) {
  display.set_view({200, 200}, {300, 300});
  display.set_pen_pixel({10, 10});
  // A fill that has nowhere to start is not an error, and the command still changes the drawing
  // colour.
  EXPECT_EQ(draw("p4,4"), kOk);
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(display.drawing_colour(), 4);
}

TEST_F(InterpreterTest, StringMovesThePenPixelButNotTheLogicalPen) {
  display.set_view({0, 59}, {639, 479});
  display.set_window({0, 0}, {639, 479});
  display.plot_point({200, 200}, 7);
  // Read back from the display rather than computed, so the test does not depend on how view and
  // window map (200,200) to a pixel.
  const Point pixel = display.pen_pixel();
  ASSERT_EQ(draw("br10bu10"), kOk);
  EXPECT_EQ(display.pen_pixel(), (Point{pixel.x + 10, pixel.y - 10}));
  EXPECT_EQ(display.logical_pen(), (Point{200, 200}));
}

TEST_F(InterpreterTest, XDrawsTheNamedStringInPlace) {
  // Names are three letters, matched without regard to case, and the next command may follow
  // directly: "xLEGl1" is LEG and then "l1". LEG itself runs ARM, so the path is up 1, right 2,
  // down 3, left 1, which also shows that the outer string resumes after a nested one.
  constexpr std::array<StringVariable, 2> kStrings{{{"ARM", "r2"}, {"Leg", "xarmd3"}}};
  const Variables v{.strings = kStrings};
  ASSERT_EQ(draw("u1xLEGl1", v), kOk);
  EXPECT_EQ(lit(), joined({segment({100, 100}, {100, 99}), segment({100, 99}, {102, 99}),
                           segment({102, 99}, {102, 102}), segment({102, 102}, {101, 102})}));
  EXPECT_EQ(display.pen_pixel(), (Point{101, 102}));
}

// Every bad string first draws "r3"; that line must stay and nothing after the fault is drawn.
struct Fault {
  std::string_view commands;
  platform::ErrorCode error;
};

std::ostream& operator<<(std::ostream& out, const Fault& f) {
  return out << '"' << f.commands << '"';
}

class Faults : public InterpreterTest, public ::testing::WithParamInterface<Fault> {};

// The prefix "r3" lights x 100 to 103 and leaves the pen at (103,100). SLF calls itself after each
// "r1", so its line keeps growing past those four pixels until nesting runs out, which is why that
// case checks for more pixels instead of an exact set.
TEST_P(Faults, StopTheStringAndKeepWhatWasDrawn) {
  constexpr std::array<StringVariable, 2> kStrings{{{"SUB", "d4"}, {"SLF", "r1xSLF"}}};
  const Fault& f = GetParam();
  std::string s = "r3";
  s += f.commands;
  EXPECT_EQ(draw(s, {.strings = kStrings}), f.error);
  const PixelSet kept = segment(kStart, {kStart.x + 3, kStart.y});
  if (f.error == platform::ErrorCode::out_of_memory) {
    EXPECT_GT(lit().size(), kept.size()) << "the nested strings draw until the nesting ends";
  } else {
    EXPECT_EQ(lit(), kept);
  }
}

// Many entries end in "d4", which would leave pixels below (103,100) if the interpreter carried on
// after the fault. The limits sit just outside values accepted in the tables above: scale 1 to
// 255, "a" 0 to 3, "ta" -360 to 360. Five digits followed by anything are rejected, even when
// their value is zero.
INSTANTIATE_TEST_SUITE_P(
    IllegalFunctionCall, Faults,
    ::testing::Values(Fault{"w", kIllegal}, Fault{"?d4", kIllegal}, Fault{",d4", kIllegal},
                      Fault{"n;d4", kIllegal}, Fault{"c", kIllegal}, Fault{"cd4", kIllegal},
                      Fault{"s", kIllegal}, Fault{"sd4", kIllegal}, Fault{"a", kIllegal},
                      Fault{"ad4", kIllegal}, Fault{"s0d4", kIllegal}, Fault{"s256d4", kIllegal},
                      Fault{"s-4d4", kIllegal}, Fault{"a4d4", kIllegal}, Fault{"a-1d4", kIllegal},
                      Fault{"t", kIllegal}, Fault{"tbd4", kIllegal}, Fault{"ta", kIllegal},
                      Fault{"ta361d4", kIllegal}, Fault{"ta-361d4", kIllegal},
                      Fault{"m10", kIllegal}, Fault{"m10;20", kIllegal}, Fault{"m10d4", kIllegal},
                      Fault{"m10,", kIllegal}, Fault{"m+1,", kIllegal}, Fault{"m", kIllegal},
                      Fault{"p4", kIllegal}, Fault{"p4 4", kIllegal}, Fault{"p4,", kIllegal},
                      Fault{"p", kIllegal}, Fault{"u-", kIllegal}, Fault{"u+ ", kIllegal},
                      Fault{"u12345d4", kIllegal}, Fault{"u12345;", kIllegal},
                      Fault{"u00000 d4", kIllegal}, Fault{"c=XYZd4", kIllegal},
                      Fault{"c=IN", kIllegal}, Fault{"c=", kIllegal}, Fault{"xQQQd4", kIllegal},
                      Fault{"xAB", kIllegal}, Fault{"x", kIllegal}));

// INK is numeric where "x" needs a string, and SUB is a string where "=" needs a number. Both
// names exist, which separates these cases from the unknown names that give an illegal function
// call.
INSTANTIATE_TEST_SUITE_P(TypeMismatch, Faults,
                         ::testing::Values(Fault{"xINKd4", kMismatch}, Fault{"xinkd4", kMismatch},
                                           Fault{"c=SUBd4", kMismatch},
                                           Fault{"u=SUBd4", kMismatch}));

INSTANTIATE_TEST_SUITE_P(EndlessX, Faults, ::testing::Values(Fault{"xSLF", kOutOfMemory}));

TEST(InterpreterFaults, FillOutOfRoomForSpansStopsWithError7) {
  Display display(1);  // room for one pending span: the second row of a fill overflows it
  display.set_pen_pixel(kStart);
  // The fill starts at (103,105), on a row with no border pixel, so it spreads along the whole row
  // before running out of room. Had the string gone on, "r9" would have overwritten x 103 to 112
  // there with colour 1; hence the check at 112.
  EXPECT_EQ(draw_command_string(display, "c2 r3 bd5 p4,2 c1 r9"),
            platform::ErrorCode::out_of_memory);
  EXPECT_EQ(display.pixel(103, 100), 2) << "the line before the fill stays";
  EXPECT_EQ(display.pixel(50, 105), 4) << "the seed's row is painted";
  EXPECT_EQ(display.pixel(112, 105), 4) << "nothing after the fill is drawn";
}

TEST(InterpreterFaults, TextModeIsAnIllegalFunctionCall) {
  Display display;
  display.set_screen_mode(platform::ScreenMode::text);
  EXPECT_EQ(draw_command_string(display, "r3"), platform::ErrorCode::illegal_function_call);
  // Even an empty string fails, so the error comes from the screen mode and not from any command.
  EXPECT_EQ(draw_command_string(display, ""), platform::ErrorCode::illegal_function_call);
}

// Turned moves, worked the way the turn is defined: coefficients in single precision from the
// single-precision degree, each axis scaled to 1/256 pixel and rounded half to even, the
// fraction added to the pen's with a carry into the whole pixels.
class TurnModel {
 public:
  explicit TurnModel(int degrees) {
    // The order of the narrowing matters: the angle is a float product, sine and cosine are taken
    // in double, and the results are cut back to float. Working in double throughout could change
    // a last bit and tip a rounding the other way.
    const float theta = static_cast<float>(degrees) * static_cast<float>(std::numbers::pi / 180);
    const double s = std::sin(static_cast<double>(theta));
    c_ = static_cast<float>(std::cos(static_cast<double>(theta)));
    g_ = static_cast<float>(-s);
    h_ = static_cast<float>(s);
  }
  // Takes the unturned move, with y growing downward, and computes x = dx cos + dy sin and y = dy
  // cos - dx sin. At 30 degrees, (1,0) gives 222 units in x and -128 in y.
  void move(int dx, int dy) {
    const float a = static_cast<float>(dx) * c_;
    const float b = static_cast<float>(dy) * h_;
    const float p = static_cast<float>(dy) * c_;
    const float q = static_cast<float>(dx) * g_;
    step(std::nearbyint((a + b) * 256.0F), pen.x, frac_x);
    step(std::nearbyint((p + q) * 256.0F), pen.y, frac_y);
  }
  Point pen = kStart;
  // Fractions are in 1/256 pixel and start at half a pixel. The test compares them directly with
  // the display's turtle, so both must begin from the same state.
  int frac_x = 128;
  int frac_y = 128;
  // Lets the caller confirm that a run really exercised the carry.
  int carries = 0;

 private:
  void step(float units, int& whole, int& frac) {
    const auto u = static_cast<long>(units);
    // Rounds toward minus infinity so that the remainder is 0 to 255 for negative moves too: -128
    // gives pixel -1 and remainder 128. Added to a fraction of 128 that makes 256, which carries
    // back to pixel 0 and fraction 0. Two values below 256 sum to less than 512, so one carry is
    // enough.
    const long pixels = u >= 0 ? u / 256 : -((-u + 255) / 256);
    frac += static_cast<int>(u - pixels * 256);
    whole += static_cast<int>(pixels);
    if (frac >= 256) {
      frac -= 256;
      ++whole;
      ++carries;
    }
  }
  float c_, g_, h_;
};

TEST_F(InterpreterTest, ThirtyDegreeTurnCarriesTheFractions) {
  // cos 30 = 0.866 is 222/256 a step, sin 30 half a pixel: "r1" from a fresh pen (fractions
  // 128, 128) reaches (101, 100) with both fractions carried, leaving 94 and 0.
  ASSERT_EQ(draw("ta30"), kOk);
  // Each row is the pen followed by its fractions. From 94, adding 222 gives 316, which carries
  // and leaves 60; then 282 leaves 26; then 248 stays below 256, so the fourth step does not move
  // x.
  const std::array<std::pair<Point, std::pair<int, int>>, 4> kSteps{{
      {{101, 100}, {94, 0}},
      {{102, 99}, {60, 128}},
      {{103, 99}, {26, 0}},
      {{103, 98}, {248, 128}},
  }};
  Point from = kStart;
  for (const auto& [pen, fractions] : kSteps) {
    ASSERT_EQ(draw("r1"), kOk);
    EXPECT_EQ(display.pen_pixel(), pen);
    EXPECT_EQ(display.turtle().frac_x, fractions.first);
    EXPECT_EQ(display.turtle().frac_y, fractions.second);
    EXPECT_EQ(display.pixel(from.x, from.y), 15);
    EXPECT_EQ(display.pixel(pen.x, pen.y), 15);
    from = pen;
  }
}

TEST_F(InterpreterTest, TurnedMovesFollowTheFractionArithmetic) {
  struct Step {
    std::string_view commands;
    int dx;
    int dy;
  };
  // dx and dy are what the command means before turning, and must agree with its text because the
  // model sees only the numbers. They sum to (13,3), so a round does not end where it began.
  constexpr std::array<Step, 10> kScript{{{"u7", 0, -7},
                                          {"r5", 5, 0},
                                          {"e3", 3, -3},
                                          {"l9", -9, 0},
                                          {"g4", -4, 4},
                                          {"d11", 0, 11},
                                          {"h2", -2, -2},
                                          {"m+6,-1", 6, -1},
                                          {"f1", 1, 1},
                                          {"r13", 13, 0}}};
  for (const int degrees : {30, 45, -30, 135, 200, 359}) {
    // Clears the previous turn and returns the pen to the model's starting state; a leftover
    // fraction would make the comparison fail from the first step.
    display.set_view({0, 0}, {639, 479});
    display.set_pen_pixel(kStart);
    std::string turn = "ta" + std::to_string(degrees);
    ASSERT_EQ(draw(turn), kOk);
    TurnModel model(degrees);
    // The model is kept across rounds, so fractions build up over thirty moves and a small
    // rounding difference has time to show.
    for (int round = 0; round < 3; ++round) {
      for (const Step& s : kScript) {
        ASSERT_EQ(draw(std::string("b") + std::string(s.commands)), kOk);
        model.move(s.dx, s.dy);
        ASSERT_EQ(display.pen_pixel(), model.pen)
            << "turn " << degrees << ", round " << round << ", after " << s.commands;
        ASSERT_EQ(display.turtle().frac_x, model.frac_x) << degrees << " " << s.commands;
        ASSERT_EQ(display.turtle().frac_y, model.frac_y) << degrees << " " << s.commands;
      }
    }
    EXPECT_GT(model.carries, 0) << "turn " << degrees << " never carried";
  }
}

// Whole-pixel moves stay whole under these turns, so nothing is added to the fractions. In the
// arithmetic of TurnModel, the float cosine of 90 degrees is not exactly 0, but its product with
// such short moves is far below half a unit and rounds away.
TEST_F(InterpreterTest, QuarterTurnsKeepWholePixelsAndTheFractions) {
  for (const std::string_view turn : {"ta-90", "ta0", "ta90", "ta180", "a1", "a3"}) {
    display.set_view({0, 0}, {639, 479});
    display.set_pen_pixel(kStart);
    ASSERT_EQ(draw(turn), kOk);
    ASSERT_EQ(draw("bu7br5be3bl9bg4bm+6,-1"), kOk);
    EXPECT_EQ(display.turtle().frac_x, 128) << turn;
    EXPECT_EQ(display.turtle().frac_y, 128) << turn;
  }
}

TEST_F(InterpreterTest, AbsoluteMoveResetsTheFractions) {
  ASSERT_EQ(draw("ta30 br1"), kOk);
  // Confirms that the fraction has left 128 first; otherwise finding 128 after the absolute move
  // would prove nothing.
  ASSERT_EQ(display.turtle().frac_x, 94);
  ASSERT_EQ(draw("bm300,200"), kOk);
  EXPECT_EQ(display.pen_pixel(), (Point{300, 200}));
  EXPECT_EQ(display.turtle().frac_x, 128);
  EXPECT_EQ(display.turtle().frac_y, 128);
}

}  // namespace
}  // namespace vemla::draw
