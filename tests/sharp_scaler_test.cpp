// The window's sharp scaling: whole blocks of each screen pixel's colour, one blended pixel at a
// block's edge where the scale is not whole, black around the picture.
#include "frontends/shared/sharp_scaler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/display.hpp"

namespace vemla::frontends {

void PrintTo(SharpTap tap, std::ostream* out) {
  *out << '{' << tap.index << ", " << tap.weight << '}';
}

namespace {

std::array<std::uint32_t, 16> screen_palette() {
  std::array<std::uint32_t, 16> palette{};
  std::copy(platform::kPalette.begin(), platform::kPalette.end(), palette.begin());
  return palette;
}

std::string hex(std::uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", c);
  return text;
}

// Whole scales: every window pixel shows one screen pixel, k in a row each.
TEST(SharpTaps, WholeScalesAreBlocksWithoutBlends) {
  for (const int k : {1, 2, 3, 5}) {
    const std::vector<SharpTap> taps = sharp_taps(640, 640 * k);
    ASSERT_EQ(taps.size(), 640U * k);
    for (int i = 0; i < 640 * k; ++i) {
      ASSERT_EQ(taps[i], (SharpTap{static_cast<std::uint16_t>(i / k), 0}))
          << "scale " << k << ", window pixel " << i;
    }
  }
}

struct TapCase {
  int source;
  int shown;
};

// The sizes a player meets: 1366x768 (scale 1.52), 1080p (2.14 and text 2.57), 1500x800 (1.67
// and text 2), 4K (4.5 and text 5.4), the text screen at 1x (1.2).
const TapCase kTapCases[] = {{640, 972},  {480, 729}, {640, 1368}, {480, 1026}, {400, 1026},
                             {640, 1067}, {480, 800}, {400, 800},  {640, 2880}, {480, 2160},
                             {400, 2160}, {400, 480}, {640, 641},  {480, 959}};

// Each screen pixel, in order, becomes a run of whole window pixels of its own, as long as the
// scale's whole part or one less (none at all can be left below 2x, where a pixel may show only
// as the blends on its two sides), and between two runs at most one window pixel blends the two.
TEST(SharpTaps, EachScreenPixelIsARunOfWholePixelsAndOneBlendAtMost) {
  for (const TapCase& c : kTapCases) {
    const std::vector<SharpTap> taps = sharp_taps(c.source, c.shown);
    const std::string where = std::to_string(c.source) + " to " + std::to_string(c.shown);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.shown)) << where;
    std::vector<int> whole(c.source, 0);
    std::vector<int> blends(c.source, 0);
    int last = 0;
    for (int i = 0; i < c.shown; ++i) {
      const SharpTap t = taps[i];
      ASSERT_LT(t.weight, 256) << where << " at " << i;
      ASSERT_LT(t.index + (t.weight ? 1 : 0), c.source) << where << " at " << i;
      ASSERT_GE(t.index, last) << where << ": taps go back at " << i;
      last = t.index;
      (t.weight == 0 ? whole : blends)[t.index]++;
    }
    const int floor_scale = c.shown / c.source;
    const int ceil_scale = (c.shown + c.source - 1) / c.source;
    for (int k = 0; k < c.source; ++k) {
      ASSERT_GE(whole[k], floor_scale - 1) << where << ": screen pixel " << k;
      ASSERT_LE(whole[k], ceil_scale) << where << ": screen pixel " << k;
      ASSERT_LE(blends[k], 1) << where << ": screen pixel " << k;
    }
    EXPECT_EQ(taps.front(), (SharpTap{0, 0})) << where;
    EXPECT_EQ(taps.back(), (SharpTap{static_cast<std::uint16_t>(c.source - 1), 0})) << where;
  }
}

// Where a window pixel's centre falls between two screen pixels, its blend is the distance rounded
// to 256ths, and one that rounds to a whole 256 is the next pixel itself, not a 255/256 blend. The
// places, from the centres' exact positions: in the default 1366x768 window the text screen's 400
// rows are shown in 729, and window row 441 lies 1457/1458 of the way from screen row 241 to 242
// (256ths: 255.8); row 20 lies 1453/1458 of the way from row 10 to 11 (255.1).
TEST(SharpTaps, ABlendRoundsAndOneOfAWhole256IsTheNextPixel) {
  struct Case {
    int source;
    int shown;
    int at;
    SharpTap tap;
  };
  const Case cases[] = {{400, 729, 441, {242, 0}},
                        {400, 729, 20, {10, 255}},
                        {3, 4, 1, {0, 192}},
                        {3, 4, 2, {1, 64}}};
  for (const Case& c : cases) {
    EXPECT_EQ(sharp_taps(c.source, c.shown).at(c.at), c.tap)
        << c.source << " to " << c.shown << ", window pixel " << c.at;
  }
}

// The picture is the same seen from either side: a mirrored window pixel blends the mirrored
// screen pixels by the other weight (within the rounding of one 256th).
TEST(SharpTaps, AreSymmetric) {
  for (const TapCase& c : kTapCases) {
    const std::vector<SharpTap> taps = sharp_taps(c.source, c.shown);
    for (int i = 0; i < c.shown; ++i) {
      const SharpTap a = taps[i];
      const SharpTap b = taps[c.shown - 1 - i];
      const std::string where =
          std::to_string(c.source) + " to " + std::to_string(c.shown) + " at " + std::to_string(i);
      // Where each shows, in 256ths of a screen pixel: the mirrored places add up to the last.
      const int a_at = a.index * 256 + a.weight;
      const int b_at = b.index * 256 + b.weight;
      ASSERT_LE(std::abs(a_at + b_at - (c.source - 1) * 256), 1) << where;
    }
  }
}

// The oracle of the window's picture, independent of the scaler's arithmetic: a window pixel
// that lies wholly inside one screen pixel has exactly its colour; any other one has, channel by
// channel, a value between those of the screen pixels it touches; outside the rectangle, black.
void expect_sharp_picture(const std::vector<std::uint8_t>& frame, Size frame_size, Rect rect,
                          const std::vector<std::uint32_t>& out, Size out_size) {
  const auto colour = [&](int x, int y) {
    return platform::kPalette[frame[static_cast<std::size_t>(y) * frame_size.width + x] & 0x0F];
  };
  int off = 0;
  for (int y = 0; y < out_size.height && off < 5; ++y) {
    for (int x = 0; x < out_size.width && off < 5; ++x) {
      const std::uint32_t found = out[static_cast<std::size_t>(y) * out_size.width + x];
      const int u = x - rect.x;
      const int v = y - rect.y;
      if (u < 0 || v < 0 || u >= rect.width || v >= rect.height) {
        if (found != 0) {
          ADD_FAILURE() << "band pixel (" << x << ", " << y << ") is " << hex(found);
          ++off;
        }
        continue;
      }
      const int x0 = static_cast<int>(static_cast<long long>(u) * frame_size.width / rect.width);
      const int x1 =
          static_cast<int>((static_cast<long long>(u + 1) * frame_size.width - 1) / rect.width);
      const int y0 = static_cast<int>(static_cast<long long>(v) * frame_size.height / rect.height);
      const int y1 =
          static_cast<int>((static_cast<long long>(v + 1) * frame_size.height - 1) / rect.height);
      if (x0 == x1 && y0 == y1) {
        if (found != colour(x0, y0)) {
          ADD_FAILURE() << "window pixel (" << x << ", " << y << ") inside screen pixel (" << x0
                        << ", " << y0 << ") is " << hex(found) << ", expected "
                        << hex(colour(x0, y0));
          ++off;
        }
        continue;
      }
      for (int shift = 0; shift <= 16; shift += 8) {
        int low = 255;
        int high = 0;
        for (int sy = y0; sy <= y1; ++sy) {
          for (int sx = x0; sx <= x1; ++sx) {
            low = std::min(low, static_cast<int>(colour(sx, sy) >> shift & 0xFF));
            high = std::max(high, static_cast<int>(colour(sx, sy) >> shift & 0xFF));
          }
        }
        const int c = static_cast<int>(found >> shift & 0xFF);
        if (c < low || c > high) {
          ADD_FAILURE() << "edge pixel (" << x << ", " << y << ") is " << hex(found)
                        << ", outside the screen pixels (" << x0 << ".." << x1 << ", " << y0 << ".."
                        << y1 << ") it touches";
          ++off;
          break;
        }
      }
    }
  }
}

std::vector<std::uint8_t> random_frame(Size size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(size.width) * size.height);
  for (std::uint8_t& p : frame) p = static_cast<std::uint8_t>(random() % 16);
  return frame;
}

struct DrawCase {
  Size window;
  Size frame;
  FitRules rules;
};

// The windows of the sizes the game opens at (1366x768, 1080p, 4K), a window resized to
// 1500x800, fullscreen on 1366x768, each with both screens, and whole scales.
const DrawCase kDrawCases[] = {
    {{972, 729}, {640, 480}, {}},   {{972, 729}, {640, 400}, {}},
    {{1368, 1026}, {640, 480}, {}}, {{1368, 1026}, {640, 400}, {}},
    {{2736, 2052}, {640, 480}, {}}, {{2736, 2052}, {640, 400}, {}},
    {{1500, 800}, {640, 480}, {}},  {{1500, 800}, {640, 400}, {.square_pixels = true}},
    {{1366, 768}, {640, 400}, {}},  {{1920, 1080}, {640, 400}, {.whole_scales = true}},
    {{640, 480}, {640, 400}, {}},
};

TEST(SharpScaler, ShowsEveryScreenPixelInItsOwnColourAwayFromBlockEdges) {
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(std::to_string(c.frame.height) + "-line screen in " +
                 std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
    const std::vector<std::uint8_t> frame = random_frame(c.frame, 7);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.window.width) * c.window.height,
                                   0xDEADBEEF);
    SharpScaler scaler(screen_palette(), 0);
    const Rect rect = picture_rect(c.window, c.frame, c.rules);
    scaler.draw(frame, c.frame, rect, {out.data(), c.window.width, c.window});
    expect_sharp_picture(frame, c.frame, rect, out, c.window);
  }
}

// Three screen pixels in four window pixels, across and down: the two middle pixels blend their
// neighbours by a quarter and three quarters, channel by channel, rounded half up (black, white,
// red: 191.25 and 63.75; black, blue, brown: 127.5, 42.5 and 21.25).
TEST(SharpScaler, BlendsTheTwoColoursAtABlockEdgeByTheirShares) {
  struct Case {
    std::array<std::uint32_t, 3> colours;
    std::array<std::uint32_t, 4> shown;
  };
  const Case cases[] = {
      {{0x000000, 0xFFFFFF, 0xFF0000}, {0x000000, 0xBFBFBF, 0xFFBFBF, 0xFF0000}},
      {{0x000000, 0x0000AA, 0xAA5500}, {0x000000, 0x000080, 0x2B1580, 0xAA5500}},
  };
  const std::vector<std::uint8_t> frame{0, 1, 2};
  for (const Case& c : cases) {
    const std::array<std::uint32_t, 16> palette{c.colours[0], c.colours[1], c.colours[2]};
    for (const bool down : {false, true}) {
      const Size frame_size = down ? Size{1, 3} : Size{3, 1};
      const Size window = down ? Size{1, 4} : Size{4, 1};
      std::vector<std::uint32_t> out(4);
      SharpScaler scaler(palette, 0);
      scaler.draw(frame, frame_size, {0, 0, window.width, window.height},
                  {out.data(), window.width, window});
      for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(hex(out[i]), hex(c.shown[i]))
            << hex(c.colours[1]) << " between " << hex(c.colours[0]) << " and " << hex(c.colours[2])
            << ", " << (down ? "down" : "across") << ", pixel " << i;
      }
    }
  }
}

// The scaler writes only the target's rows, each only as wide as the target, even for a
// rectangle larger than the target; what it does not cover is black.
TEST(SharpScaler, KeepsToTheTargetAndPaintsTheRestBlack) {
  const Size frame_size{4, 3};
  const std::vector<std::uint8_t> frame{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  constexpr int kPitch = 24;
  constexpr std::uint32_t kGuard = 0xDEADBEEF;
  std::vector<std::uint32_t> memory(static_cast<std::size_t>(kPitch) * 12, kGuard);
  SharpScaler scaler(screen_palette(), 0);
  const PixelBuffer target{memory.data(), kPitch, {20, 10}};
  // A 2x picture, partly outside the target on the left and at the bottom.
  scaler.draw(frame, frame_size, {-2, 5, 8, 6}, target);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < kPitch; ++x) {
      const std::uint32_t found = memory[static_cast<std::size_t>(y) * kPitch + x];
      std::uint32_t expected = kGuard;
      if (y < 10 && x < 20) {
        expected = 0;
        if (y >= 5 && x < 6) expected = platform::kPalette[frame[(y - 5) / 2 * 4 + (x + 2) / 2]];
      }
      ASSERT_EQ(hex(found), hex(expected)) << "at (" << x << ", " << y << ")";
    }
  }
}

// Drawn twice into the same target, a new frame replaces the old one wholly, even when only a
// row changed (no row of the last frame is kept).
TEST(SharpScaler, DrawsEachFrameAnew) {
  const Size frame_size{640, 480};
  std::vector<std::uint8_t> frame(640 * 480, 7);
  const Size window{972, 729};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(window.width) * window.height);
  SharpScaler scaler(screen_palette(), 0);
  const Rect rect = picture_rect(window, frame_size, {});
  scaler.draw(frame, frame_size, rect, {out.data(), window.width, window});
  std::fill_n(frame.begin() + 240 * 640, 640, 4);
  scaler.draw(frame, frame_size, rect, {out.data(), window.width, window});
  expect_sharp_picture(frame, frame_size, rect, out, window);
}

// After a change inside a rectangle of the screen, drawing again just the window pixels that
// show it gives the picture a whole draw gives, the blends at its edges with the unchanged
// pixels around it included, and touches no more than the rectangle's share of the window and
// a blended pixel on each side.
TEST(SharpScaler, RedrawsOnlyThePixelsThatShowAChangedRectangle) {
  struct Change {
    const char* what;
    Rect rect;
  };
  const Change changes[] = {
      {"a letter's cell", {203, 117, 10, 13}}, {"the top left pixel", {0, 0, 1, 1}},
      {"the last column", {639, 0, 1, 399}},   {"the bottom right corner", {600, 390, 40, 10}},
      {"a clue line", {0, 240, 640, 16}},      {"one pixel inside", {321, 201, 1, 1}},
  };
  struct Place {
    DrawCase c;
    std::optional<Rect> into;  // else the picture's rectangle in the window
  };
  std::vector<Place> places;
  for (const DrawCase& c : kDrawCases) places.push_back({c, std::nullopt});
  // A picture larger than the target, cut on all four sides, at a scale of 2.19.
  places.push_back({{{1280, 1000}, {640, 480}, {}}, Rect{-37, -20, 1400, 1050}});
  for (const Place& place : places) {
    const DrawCase& c = place.c;
    const Rect into = place.into.value_or(picture_rect(c.window, c.frame, c.rules));
    for (const Change& change : changes) {
      SCOPED_TRACE(std::to_string(c.frame.height) + "-line screen in " +
                   std::to_string(c.window.width) + "x" + std::to_string(c.window.height) + " at " +
                   std::to_string(into.x) + "," + std::to_string(into.y) + " " +
                   std::to_string(into.width) + "x" + std::to_string(into.height) + ", " +
                   change.what);
      std::vector<std::uint8_t> frame = random_frame(c.frame, 11);
      const std::size_t size = static_cast<std::size_t>(c.window.width) * c.window.height;
      std::vector<std::uint32_t> out(size);
      SharpScaler scaler(screen_palette(), 0);
      const PixelBuffer target{out.data(), c.window.width, c.window};
      scaler.draw(frame, c.frame, into, target);
      const Rect r = change.rect;
      for (int y = r.y; y < std::min(r.y + r.height, c.frame.height); ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
          std::uint8_t& p = frame[static_cast<std::size_t>(y) * c.frame.width + x];
          p = static_cast<std::uint8_t>((p + 1 + x % 7) % 16);
        }
      }
      const Rect drawn = scaler.redraw(frame, c.frame, r, into, target);

      std::vector<std::uint32_t> whole(size);
      SharpScaler fresh(screen_palette(), 0);
      fresh.draw(frame, c.frame, into, {whole.data(), c.window.width, c.window});
      const auto differs = std::mismatch(out.begin(), out.end(), whole.begin());
      ASSERT_TRUE(differs.first == out.end())
          << "window pixel (" << (differs.first - out.begin()) % c.window.width << ", "
          << (differs.first - out.begin()) / c.window.width << ") is " << hex(*differs.first)
          << " after the redraw of " << drawn.x << "," << drawn.y << " " << drawn.width << "x"
          << drawn.height << ", a whole draw gives " << hex(*differs.second);
      // The rectangle's share of the picture, and a blended pixel or a block on each side.
      const int block_x = (into.width + c.frame.width - 1) / c.frame.width;
      const int block_y = (into.height + c.frame.height - 1) / c.frame.height;
      EXPECT_LE(drawn.width, r.width * into.width / c.frame.width + 2 * block_x);
      EXPECT_LE(drawn.height, r.height * into.height / c.frame.height + 2 * block_y);
      EXPECT_GE(drawn.x, std::max(into.x, 0));
      EXPECT_GE(drawn.y, std::max(into.y, 0));
      EXPECT_LE(drawn.x + drawn.width, c.window.width);
      EXPECT_LE(drawn.y + drawn.height, c.window.height);
    }
  }
}

}  // namespace
}  // namespace vemla::frontends
