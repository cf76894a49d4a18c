// The progress file: the letters of the 125 cells and the cursor cell, in two CR LF lines.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/files.hpp"
#include "puzzle/board.hpp"

namespace vemla::save {

inline constexpr unsigned char kEmptyCellByte = 0xFF;

struct Progress {
  std::array<char, puzzle::kCellCount> letters{};  // 0 (empty) or 'A'..'Z'
  int cursor_cell = 1;
  bool letters_found = false;
};

// Reads the file through the file services (the error trap armed). nullopt: treated as absent.
std::optional<Progress> read_progress(platform::Files& files, std::string_view name);
// Writes the letters and the current cell. Returns none, or the error of the step that failed.
platform::ErrorCode write_progress(platform::Files& files, std::string_view name,
                                   const puzzle::Board& board);

}  // namespace vemla::save
