// Pixels of a display as sets, and the difference of two frames, for tests and their messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "platform/display.hpp"

namespace vemla::testing {

using PixelSet = std::set<std::pair<int, int>>;  // (x, y) screen pixels

// The screen pixels whose colour satisfies the test.
template <typename ColourTest>
PixelSet pixels_where(const platform::Display& d, ColourTest test) {
  PixelSet s;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (test(d.pixel(x, y))) s.insert({x, y});
    }
  }
  return s;
}

// The first few pixels where two frames differ, for a failure message.
inline std::string frame_difference(std::span<const std::uint8_t> expected,
                                    std::span<const std::uint8_t> found) {
  std::ostringstream out;
  int shown = 0;
  for (std::size_t i = 0; i < expected.size() && i < found.size(); ++i) {
    if (expected[i] == found[i]) continue;
    if (shown++ == 8) {
      out << " ...";
      break;
    }
    out << " (" << i % platform::kScreenWidth << "," << i / platform::kScreenWidth << "): expected "
        << int{expected[i]} << " found " << int{found[i]} << ";";
  }
  return out.str();
}

}  // namespace vemla::testing
