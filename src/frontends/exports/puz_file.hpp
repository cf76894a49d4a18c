// The crossword as an Across Lite .puz file, for playing it on in other crossword programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/exports/squares.hpp"
#include "puzzle/edition.hpp"

namespace vemla::frontends::exports {

// Crossword apps show the title above the grid and keep the notes a tap away: the volume and the
// date go in both, so that the day's puzzle can be told from others of the series.
inline const std::string kPuzTitle = std::string(puzzle::kCrosswordName) + " " +
                                     std::string(puzzle::kVolume) + ", " +
                                     std::string(puzzle::kDate);
inline const std::string kPuzNotes =
    std::string(puzzle::kCrosswordName) + ", " + std::string(puzzle::kVolume) + ", of " +
    std::string(puzzle::kDate) + ". Puzzle and program by " + std::string(puzzle::kMaker) + ".";

// The whole file: header with its checksums, the solution, the player's grid with the given
// letters, the strings and the clues.
std::vector<std::uint8_t> build_puz_file(const Letters& letters);

}  // namespace vemla::frontends::exports
