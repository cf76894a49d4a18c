// The clue texts by clue index (interim texts until the crossword's fill lands).
#pragma once

#include <array>
#include <string_view>

#include "puzzle/grid.hpp"

namespace vemla::puzzle {

inline constexpr std::array<std::string_view, kClueCount> kAcrossClues{
    "Bench", "Across two", "Across three", "Across four", "Across five", "Across six",
    "Across seven", "Across eight", "Across nine", "Across ten", "Across eleven",
    "Across twelve", "Across thirteen", "Across fourteen", "Across fifteen", "Across sixteen",
    "Across seventeen", "Across eighteen", "Across nineteen", "Across twenty",
    "Across twenty one", "Across twenty two", "Across twenty three", "Across twenty four",
    "Across twenty five", "Across twenty six", "Across twenty seven", "Sports officials (abbr.)",
    "Across twenty nine",
};

inline constexpr std::array<std::string_view, kClueCount> kDownClues{
    "Down one", "Down two", "Down three", "Down four", "Down five", "Down six", "Down seven",
    "Down eight", "Down nine", "Down ten", "Down eleven", "Down twelve", "Down thirteen",
    "Down fourteen", "Down fifteen", "Down sixteen", "Down seventeen", "Down eighteen",
    "Down nineteen", "Down twenty", "Down twenty one", "Down twenty two", "Down twenty three",
    "Down twenty four", "Down twenty five", "Down twenty six", "Down twenty seven",
    "Down twenty eight", "Down twenty nine",
};

}  // namespace vemla::puzzle
