// What must hold of a game however it was played: the soak test and the fuzz targets check it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/board.hpp"
#include "puzzle/clue_selection.hpp"
#include "puzzle/grid.hpp"
#include "support/temp_folder.hpp"

namespace vemla::testing {

// The bytes a save of this board writes: the 125 cells (FFh for an empty one), then the cursor
// cell, each line ended by CR LF.
inline std::string saved_bytes(const puzzle::Board& board) {
  std::string bytes;
  for (char c : board.letters) bytes += c != 0 ? c : '\xFF';
  bytes += "\r\n " + std::to_string(board.current_cell) + " \r\n";
  return bytes;
}

// "" when the letters and the cursor are sound, else what is wrong.
inline std::string board_fault(const puzzle::Board& board) {
  if (board.current_cell < 1 || board.current_cell > puzzle::kCellCount) {
    return "current cell " + std::to_string(board.current_cell) + " is outside 1..125";
  }
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    const char c = board.letter(cell);
    if (c != 0 && (c < 'A' || c > 'Z')) {
      return "cell " + std::to_string(cell) + " holds byte " +
             std::to_string(static_cast<unsigned char>(c)) + ", not empty or a capital";
    }
  }
  const platform::Point expected = puzzle::cursor_position(board.current_cell);
  if (!(board.cursor == expected)) {
    return "cursor at (" + std::to_string(board.cursor.x) + ", " + std::to_string(board.cursor.y) +
           ") is not cell " + std::to_string(board.current_cell) + "'s (" +
           std::to_string(expected.x) + ", " + std::to_string(expected.y) + ")";
  }
  return "";
}

// "" when the clue state is sound: indices 1..29, numbers from the word tables.
inline std::string clues_fault(const puzzle::ClueSelection& clues) {
  if (clues.direction != puzzle::Direction::across && clues.direction != puzzle::Direction::down) {
    return "direction " + std::to_string(static_cast<int>(clues.direction));
  }
  struct List {
    std::string_view name;
    int index;
    int number;
    const std::array<puzzle::Word, puzzle::kClueCount>& words;
  };
  for (const List& list :
       {List{"across", clues.across_index, clues.across_number, puzzle::kAcrossWords},
        List{"down", clues.down_index, clues.down_number, puzzle::kDownWords}}) {
    if (list.index < 1 || list.index > puzzle::kClueCount) {
      return std::string(list.name) + " index " + std::to_string(list.index) + " is outside 1..29";
    }
    const int number = list.words[static_cast<std::size_t>(list.index - 1)].number;
    // 0 only before start-up derived the numbers.
    if (list.number != 0 && list.number != number) {
      return std::string(list.name) + " number " + std::to_string(list.number) + " for index " +
             std::to_string(list.index) + ", the table says " + std::to_string(number);
    }
  }
  return "";
}

// The names in a directory, sorted.
inline std::vector<std::string> directory_names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "" when the game's directory holds nothing but the progress file (or nothing at all): the
// game writes nowhere else, and the file a save writes first never outlives the save.
inline std::string directory_fault(const std::filesystem::path& dir) {
  std::string stray;
  for (const std::string& name : directory_names(dir)) {
    if (name != kSaveName) stray += " \"" + name + "\"";
  }
  return stray.empty() ? "" : "unexpected files in the game's directory:" + stray;
}

}  // namespace vemla::testing
