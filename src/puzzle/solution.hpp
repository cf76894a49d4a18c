// The solution rows as the solution panel writes them (interim letters until the fill lands).
#pragma once

#include <array>
#include <string_view>

#include "puzzle/grid.hpp"

namespace vemla::puzzle {

inline constexpr std::array<std::string_view, kGridSize> kSolutionRows{
    " \xDB\xDB\xDB S E A T \xDB A B C D \xDB\xDB\xDB ",
    " \xDB A B C D E \xDB A B C D E \xDB ",
    " A B C D E F \xDB A B C D E F ",
    " A B C \xDB A B C D E \xDB A B C ",
    " A B C \xDB \xDB \xDB A \xDB \xDB \xDB A B C ",
    " A B C D \xDB A B C \xDB A B C D ",
    " \xDB \xDB \xDB A B C D E F G \xDB \xDB \xDB ",
    " A B C D \xDB A B C \xDB A B C D ",
    " A B C \xDB \xDB \xDB A \xDB \xDB \xDB A B C ",
    " A B C \xDB A B C D E \xDB A B C ",
    " A B C D E F \xDB A B C D E F ",
    " \xDB A B C D E \xDB A B C D E \xDB ",
    " \xDB\xDB\xDB R E F S \xDB A B C D \xDB\xDB\xDB ",
};

}  // namespace vemla::puzzle
