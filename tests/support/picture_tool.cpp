// vemla-picture: the window's picture of a headless frame, for the tests and benchmarks that look
// at the real window.
//
//   vemla-picture expect FRAME.pgm WIDTH HEIGHT [RULES] OUT.ppm
//       the picture the window shows for the frame (a PGM of palette indices, as vemla-headless
//       --frame writes it) in a WIDTH x HEIGHT window, drawn by the window's own scaler
//   vemla-picture check FRAME.pgm WINDOW.ppm [RULES]
//       checks a capture of the window against the frame without the scaler: every window
//       pixel that lies wholly inside one screen pixel has exactly that pixel's palette colour,
//       every other pixel of the picture lies between the colours around it, and the rest of
//       the window is black; prints the picture's rectangle. Exit status 1 when a pixel is off.
//
// RULES: --integer, --square-pixels, as the window's options.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/shared/picture_fit.hpp"
#include "frontends/shared/sharp_scaler.hpp"
#include "platform/display.hpp"

namespace {

using vemla::frontends::FitRules;
using vemla::frontends::Rect;
using vemla::frontends::Size;

struct Image {
  Size size;
  int channels = 1;
  std::vector<std::uint8_t> bytes;
};

// A binary PGM (P5) or PPM (P6) with one byte a sample.
std::optional<Image> read_netpbm(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::string magic;
  int maxval = 0;
  Image image;
  in >> magic >> image.size.width >> image.size.height >> maxval;
  in.get();  // the one white space after the header
  if (!in || (magic != "P5" && magic != "P6") || maxval <= 0 || maxval > 255 ||
      image.size.width <= 0 || image.size.height <= 0) {
    error = path + " is not a binary PGM or PPM of one byte a sample";
    return std::nullopt;
  }
  image.channels = magic == "P6" ? 3 : 1;
  image.bytes.resize(static_cast<std::size_t>(image.size.width) *
                     static_cast<std::size_t>(image.size.height) *
                     static_cast<std::size_t>(image.channels));
  in.read(reinterpret_cast<char*>(image.bytes.data()),
          static_cast<std::streamsize>(image.bytes.size()));
  if (!in) {
    error = path + " is cut short";
    return std::nullopt;
  }
  return image;
}

std::optional<FitRules> read_rules(const std::vector<std::string_view>& words) {
  FitRules rules;
  for (const std::string_view word : words) {
    if (word == "--integer") {
      rules.whole_scales = true;
    } else if (word == "--square-pixels") {
      rules.square_pixels = true;
    } else {
      return std::nullopt;
    }
  }
  return rules;
}

int expect(const Image& frame, Size window, FitRules rules, const std::string& out_path) {
  std::array<std::uint32_t, 16> palette{};
  std::copy(vemla::platform::kPalette.begin(), vemla::platform::kPalette.end(), palette.begin());
  vemla::frontends::SharpScaler scaler(palette, 0);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.width) *
                                    static_cast<std::size_t>(window.height));
  scaler.draw(frame.bytes, frame.size, vemla::frontends::picture_rect(window, frame.size, rules),
              {pixels.data(), window.width, window});
  std::ofstream out(out_path, std::ios::binary);
  out << "P6\n" << window.width << ' ' << window.height << "\n255\n";
  for (const std::uint32_t p : pixels) {
    const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                         static_cast<char>(p)};
    out.write(rgb, 3);
  }
  if (!out.flush()) {
    std::cerr << "vemla-picture: cannot write " << out_path << '\n';
    return 2;
  }
  return 0;
}

// Along one axis: the screen pixel that window pixel i lies wholly inside, when it does.
std::optional<int> inside(int i, int source, int shown) {
  const long long first = static_cast<long long>(i) * source / shown;
  if (static_cast<long long>(i + 1) * source <= (first + 1) * shown) return static_cast<int>(first);
  return std::nullopt;
}

// The screen pixels that window pixel i touches: [first, last].
std::pair<int, int> touched(int i, int source, int shown) {
  const long long first = static_cast<long long>(i) * source / shown;
  const long long last = (static_cast<long long>(i + 1) * source - 1) / shown;
  return {static_cast<int>(first), static_cast<int>(std::min<long long>(last, source - 1))};
}

int check(const Image& frame, const Image& window, FitRules rules) {
  const Rect rect = vemla::frontends::picture_rect(window.size, frame.size, rules);
  const auto colour = [&](int x, int y) {
    return vemla::platform::kPalette[frame.bytes[static_cast<std::size_t>(y) * frame.size.width +
                                                 static_cast<std::size_t>(x)] &
                                     0x0F];
  };
  long long exact = 0;
  long long between = 0;
  long long off = 0;
  std::string first_off;
  for (int y = 0; y < window.size.height; ++y) {
    for (int x = 0; x < window.size.width; ++x) {
      const std::uint8_t* p = &window.bytes[(static_cast<std::size_t>(y) * window.size.width +
                                             static_cast<std::size_t>(x)) *
                                            3];
      const std::uint32_t found =
          static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
      std::optional<std::uint32_t> expected;
      bool ok = true;
      const bool in_picture =
          x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
      if (!in_picture) {
        expected = 0;
        ok = found == 0;
      } else {
        const int u = x - rect.x;
        const int v = y - rect.y;
        const auto sx = inside(u, frame.size.width, rect.width);
        const auto sy = inside(v, frame.size.height, rect.height);
        if (sx && sy) {
          expected = colour(*sx, *sy);
          ok = found == *expected;
          ++exact;
        } else {
          // Each channel within the range of the screen pixels the window pixel touches.
          const auto [x0, x1] = touched(u, frame.size.width, rect.width);
          const auto [y0, y1] = touched(v, frame.size.height, rect.height);
          for (int shift = 0; shift <= 16 && ok; shift += 8) {
            int low = 255;
            int high = 0;
            for (int sy2 = y0; sy2 <= y1; ++sy2) {
              for (int sx2 = x0; sx2 <= x1; ++sx2) {
                const int c = static_cast<int>(colour(sx2, sy2) >> shift & 0xFF);
                low = std::min(low, c);
                high = std::max(high, c);
              }
            }
            const int c = static_cast<int>(found >> shift & 0xFF);
            ok = c >= low && c <= high;
          }
          ++between;
        }
      }
      if (!ok) {
        if (off == 0) {
          char text[160];
          if (expected) {
            std::snprintf(text, sizeof text, "window pixel (%d, %d) is #%06X, expected #%06X", x, y,
                          found, *expected);
          } else {
            std::snprintf(text, sizeof text,
                          "window pixel (%d, %d) is #%06X, not between the colours it touches", x,
                          y, found);
          }
          first_off = text;
        }
        ++off;
      }
    }
  }
  std::cout << "picture " << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y
            << " in " << window.size.width << "x" << window.size.height << ": " << exact
            << " pixels inside a screen pixel, " << between << " on block edges, " << off
            << " off\n";
  if (off != 0) {
    std::cout << "first: " << first_off << '\n';
    return 1;
  }
  return 0;
}

int usage() {
  std::cerr << "usage: vemla-picture expect FRAME.pgm WIDTH HEIGHT [--integer] [--square-pixels] "
               "OUT.ppm\n"
               "       vemla-picture check FRAME.pgm WINDOW.ppm [--integer] [--square-pixels]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  if (args.size() < 3) return usage();
  std::string error;
  const std::optional<Image> frame = read_netpbm(std::string(args[1]), error);
  if (!frame || frame->channels != 1) {
    std::cerr << "vemla-picture: " << (frame ? std::string(args[1]) + " is not a PGM" : error)
              << '\n';
    return 2;
  }
  if (args[0] == "expect" && args.size() >= 5) {
    const std::optional<FitRules> rules =
        read_rules(std::vector<std::string_view>(args.begin() + 4, args.end() - 1));
    const Size window{std::atoi(std::string(args[2]).c_str()),
                      std::atoi(std::string(args[3]).c_str())};
    if (!rules || window.width <= 0 || window.height <= 0) return usage();
    return expect(*frame, window, *rules, std::string(args.back()));
  }
  if (args[0] == "check") {
    const std::optional<FitRules> rules =
        read_rules(std::vector<std::string_view>(args.begin() + 3, args.end()));
    if (!rules) return usage();
    const std::optional<Image> window = read_netpbm(std::string(args[2]), error);
    if (!window || window->channels != 3) {
      std::cerr << "vemla-picture: " << (window ? std::string(args[2]) + " is not a PPM" : error)
                << '\n';
      return 2;
    }
    return check(*frame, *window, *rules);
  }
  return usage();
}
