// Checks on a finished picture: pixel colours in rectangles, text cells against the font,
// and whole frames against each other. Failures name the first wrong pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.hpp"
#include "platform/font.hpp"

namespace vemla::testing {

// The palette indices the pictures use.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kRed = 4;
inline constexpr int kGrey = 7;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

// Screen pixels, both corners included.
struct Rect {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "x " << r.x1 << "-" << r.x2 << ", y " << r.y1 << "-" << r.y2;
}

// The text cell (1-based row, column) of the 80x30 grid in screen pixels.
inline Rect cell_rect(int row, int column) {
  return {8 * (column - 1), 16 * (row - 1), 8 * column - 1, 16 * row - 1};
}

// The smallest rectangle holding every pixel of the colour inside within, if any.
inline std::optional<Rect> extent_of(const platform::Display& d, int colour, Rect within) {
  std::optional<Rect> r;
  for (int y = within.y1; y <= within.y2; ++y) {
    for (int x = within.x1; x <= within.x2; ++x) {
      if (d.pixel(x, y) != colour) continue;
      if (!r) {
        r = Rect{x, y, x, y};
      } else {
        r->x1 = std::min(r->x1, x);
        r->x2 = std::max(r->x2, x);
        r->y1 = std::min(r->y1, y);
        r->y2 = std::max(r->y2, y);
      }
    }
  }
  return r;
}

inline int count_of(const platform::Display& d, int colour, Rect within) {
  int n = 0;
  for (int y = within.y1; y <= within.y2; ++y) {
    for (int x = within.x1; x <= within.x2; ++x) n += d.pixel(x, y) == colour ? 1 : 0;
  }
  return n;
}

// Every pixel of the rectangle has the colour.
inline ::testing::AssertionResult all_pixels(const platform::Display& d, Rect r, int colour) {
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      if (d.pixel(x, y) != colour) {
        return ::testing::AssertionFailure() << "in " << r << " pixel (" << x << ", " << y
                                             << ") is " << d.pixel(x, y) << ", expected " << colour;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every pixel of the rectangle has one of the colours.
inline ::testing::AssertionResult only_colours(const platform::Display& d, Rect r,
                                               std::initializer_list<int> colours) {
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      int c = d.pixel(x, y);
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) {
        return ::testing::AssertionFailure()
               << "in " << r << " pixel (" << x << ", " << y << ") has colour " << c;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The cells from (row, column) on show text: each glyph in the colour on black.
inline ::testing::AssertionResult text_shows(const platform::Display& d, int row, int column,
                                             std::string_view text, int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    const auto glyph = platform::glyph_rows(code);
    const Rect cell = cell_rect(row, column + static_cast<int>(i));
    for (int gy = 0; gy < platform::kCellHeight; ++gy) {
      for (int gx = 0; gx < platform::kCellWidth; ++gx) {
        const bool on = ((glyph[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) != 0;
        const int expected = on ? colour : 0;
        const int found = d.pixel(cell.x1 + gx, cell.y1 + gy);
        if (found != expected) {
          return ::testing::AssertionFailure()
                 << "text row " << row << ", column " << column + static_cast<int>(i)
                 << " (character " << int{code} << " of \"" << text << "\"): pixel ("
                 << cell.x1 + gx << ", " << cell.y1 + gy << ") is " << found << ", expected "
                 << expected;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Two frames of the same size are equal; otherwise where they first differ and by how much.
inline ::testing::AssertionResult same_frame(const std::vector<std::uint8_t>& expected,
                                             const std::vector<std::uint8_t>& actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure()
           << "frame sizes " << expected.size() << " and " << actual.size();
  }
  std::size_t differing = 0;
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      ++differing;
      if (!first) first = i;
    }
  }
  if (!first) return ::testing::AssertionSuccess();
  const int w = platform::kScreenWidth;
  const int i = static_cast<int>(*first);
  return ::testing::AssertionFailure()
         << differing << " pixels differ, the first at (" << i % w << ", " << i / w
         << "): expected " << int{expected[*first]} << ", found " << int{actual[*first]};
}

}  // namespace vemla::testing
