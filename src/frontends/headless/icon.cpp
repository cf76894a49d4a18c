#include "frontends/headless/icon.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "draw/interpreter.hpp"
#include "frontends/shared/screenshot.hpp"
#include "platform/display.hpp"
#include "screens/logo.hpp"

namespace vemla::frontends::headless {

namespace {

using platform::Point;

constexpr int kBoardGrey = 7;
constexpr int kLogoRed = 4;
// The shape grows up and to the right from its start, so it starts near the bottom-left corner.
constexpr Point kStart{8, platform::kScreenHeight - 8};

struct Bounds {
  int left = platform::kScreenWidth;
  int top = platform::kScreenHeight;
  int right = -1;
  int bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// Draws the large shape at a scale of the drawing commands (4: one step a pixel) on a grey
// screen and returns where its red pixels lie.
Bounds draw_large_shape(platform::Display& display, int scale) {
  display.set_view({0, 0}, {platform::kScreenWidth - 1, platform::kScreenHeight - 1}, kBoardGrey);
  display.plot_point(kStart, kLogoRed);
  draw::draw_command_string(display, "s" + std::to_string(scale));
  draw::draw_command_string(display, screens::kLogoLargeShape);
  Bounds b;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (display.pixel(x, y) != kLogoRed) continue;
      b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    }
  }
  return b;
}

// The shape at the largest scale that fits in a size x size square, centred on grey; empty when
// that scale is below 3, at which its diagonal strokes break up into single pixels.
std::vector<std::uint8_t> draw_icon(int size) {
  platform::Display display;
  // The shape fills up to seven eighths of the square, so a margin of grey frames it.
  const int most = size * 7 / 8;
  const auto fits = [most](const Bounds& b) { return std::max(b.width(), b.height()) <= most; };
  int scale = 1;
  Bounds shape = draw_large_shape(display, scale);
  for (;;) {
    const Bounds larger = draw_large_shape(display, scale + 1);
    if (!fits(larger)) break;
    ++scale;
    shape = larger;
  }
  if (scale < 3) return {};
  draw_large_shape(display, scale);

  const int left = shape.left - (size - shape.width()) / 2;
  const int top = shape.top - (size - shape.height()) / 2;
  std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                                 kBoardGrey);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int sx = left + x;
      const int sy = top + y;
      if (sx < 0 || sy < 0 || sx >= platform::kScreenWidth || sy >= platform::kScreenHeight) {
        continue;
      }
      icon[static_cast<std::size_t>(y * size + x)] =
          static_cast<std::uint8_t>(display.pixel(sx, sy));
    }
  }
  return icon;
}

}  // namespace

Result<> write_icon(const std::filesystem::path& path, int size, const KeptFile* kept) {
  std::vector<std::uint8_t> icon = draw_icon(size);
  if (icon.empty()) {
    // Too small for the shape's strokes: the icon twice as large, each block of four pixels red
    // where two or more are, in the palette's own colours rather than a blend, and centred again.
    const int twice = 2 * size;
    const std::vector<std::uint8_t> larger = draw_icon(twice);
    const auto red_at = [&](int x, int y) {
      return larger[static_cast<std::size_t>(y * twice + x)] == kLogoRed ? 1 : 0;
    };
    std::vector<bool> red(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    Bounds b;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int count = red_at(2 * x, 2 * y) + red_at(2 * x + 1, 2 * y) +
                          red_at(2 * x, 2 * y + 1) + red_at(2 * x + 1, 2 * y + 1);
        if (count < 2) continue;
        red[static_cast<std::size_t>(y * size + x)] = true;
        b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
      }
    }
    const int dx = (size - b.width()) / 2 - b.left;
    const int dy = (size - b.height()) / 2 - b.top;
    icon.assign(red.size(), kBoardGrey);
    for (int y = b.top; y <= b.bottom; ++y) {
      for (int x = b.left; x <= b.right; ++x) {
        if (red[static_cast<std::size_t>(y * size + x)]) {
          icon[static_cast<std::size_t>((y + dy) * size + x + dx)] = kLogoRed;
        }
      }
    }
  }
  return write_png(path, icon, size, size, kept);
}

}  // namespace vemla::frontends::headless
