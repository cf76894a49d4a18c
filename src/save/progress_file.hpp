// The progress file: the letters of the 125 cells and the cursor cell, in two CR LF lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "puzzle/board.hpp"

namespace vemla::save {

// The one name of the progress file, for reading and for writing.
inline constexpr std::string_view kProgressFileName = "vemla8.sav";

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
// The n-th name beside name for a game that may not be saved over it: "vemla8-20250601-142233.sav"
// for "vemla8.sav" at that local time (n = 1), then "vemla8-20250601-142233-2.sav", ... for the
// names to try when that one is taken.
std::string spare_name(std::string_view name, const std::tm& when, int n);
// Whether a file holds a progress file's name as spare_name makes them, for any time and n.
bool is_spare_name(std::string_view candidate, std::string_view name);
// The latest of the spare names of name among names (by its time, then its turn), if any.
std::optional<std::string> newest_spare(const std::vector<std::string>& names,
                                        std::string_view name);
// Writes the letters and the current cell: over what name leads to, or, with new_file, to a file
// under a name nothing has yet (see Files::open_new_for_writing). Returns none, or the error of
// the step that failed.
platform::ErrorCode write_progress(platform::Files& files, std::string_view name,
                                   const puzzle::Board& board, bool new_file = false);
// The bytes write_progress writes for the board, for a file written whole in one step.
std::string progress_bytes(const puzzle::Board& board);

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
// Whether bytes are a progress file as the game writes one, or the start of one (what a save
// killed before it ended leaves): cells of capitals and empty-cell bytes, CR LF, " n ", CR LF.
bool is_progress_file_start(std::string_view bytes);

}  // namespace vemla::save
