// Reads text back off the graphics screen by matching each 8x16 cell against the font.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.hpp"
#include "platform/font.hpp"

namespace vemla::testing {

struct CellText {
  std::string text;  // one byte a cell; '?' where no glyph matches
  int colour = -1;   // the colour of the glyph pixels; -1 when every cell is blank
};

// The characters of `count` cells from (row, column), 1-based, on the 80x30 text grid.
inline CellText read_text(const platform::Display& display, int row, int column, int count) {
  CellText result;
  for (int c = column; c < column + count; ++c) {
    std::uint8_t rows[16] = {};
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        int colour = display.pixel((c - 1) * 8 + x, (row - 1) * 16 + y);
        if (colour != 0) {
          rows[y] = static_cast<std::uint8_t>(rows[y] | (0x80 >> x));
          result.colour = colour;
        }
      }
    }
    char found = '?';
    for (int code = 255; code >= 0; --code) {  // ends on the lowest code that matches
      auto glyph = platform::glyph_rows(static_cast<std::uint8_t>(code));
      bool same = true;
      for (int y = 0; y < 16 && same; ++y) same = glyph[static_cast<std::size_t>(y)] == rows[y];
      if (same && (code == ' ' || code >= 33 || found == '?')) found = static_cast<char>(code);
    }
    result.text.push_back(found);
  }
  return result;
}

}  // namespace vemla::testing
