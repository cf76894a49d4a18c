// The progress file: the letters of the 125 cells and the cursor cell, in two CR LF lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

#include "platform/files.hpp"
#include "puzzle/board.hpp"

namespace vemla::save {

inline constexpr unsigned char kEmptyCellByte = 0xFF;

struct Progress {
  std::array<char, puzzle::kCellCount> letters{};  // 0 (empty) or 'A'..'Z'
  int cursor_cell = 1;
  bool letters_found = false;
  // Set when the file is there but could not be read, to the system's reason: the game starts as
  // with a file without letters, and must not save over it.
  std::string unreadable;
};

// Reads the file through the file services (the error trap armed). nullopt: treated as absent.
std::optional<Progress> read_progress(platform::Files& files, std::string_view name);
// A name beside name for a game that may not be saved over it: "vemla8-20250601-142233.sav" for
// "vemla8.sav" at that local time, with "-2", "-3", ... added when that name is taken.
std::string spare_name(const platform::Files& files, std::string_view name, const std::tm& when);
// Writes the letters and the current cell. Returns none, or the error of the step that failed.
platform::ErrorCode write_progress(platform::Files& files, std::string_view name,
                                   const puzzle::Board& board);
// The bytes write_progress writes for the board, without a file: what a save would leave now.
std::string progress_file_bytes(const puzzle::Board& board);

// The shortest and longest progress file the game writes: a cursor cell of 1 to 3 digits.
inline constexpr std::size_t kSmallestProgressFile = puzzle::kCellCount + 2 + 3 + 2;
inline constexpr std::size_t kLargestProgressFile = kSmallestProgressFile + 2;

// How bytes differ from a progress file with a game in it, as the game (or the original) writes
// one; the first difference found, in this order. The restore reads far more than this; the
// check is for a file a player hands over, which should be a saved game and nothing else.
enum class ProgressFileFlaw {
  none,
  wrong_size,       // not 132 to 134 bytes
  wrong_line_ends,  // no CR LF after the 125 cells, or at the end
  stray_cell_byte,  // a cell byte that is neither a letter nor the empty-cell byte
  bad_cursor_cell,  // the second line is not " n " with n from 1 to 125
  no_letters,       // every cell is empty: no game to continue
};
ProgressFileFlaw find_progress_file_flaw(std::span<const std::uint8_t> bytes);

}  // namespace vemla::save
