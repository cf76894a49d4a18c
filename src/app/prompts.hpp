// The prompt boxes over the advertisement panel: rows of text cells at column 54.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/display.hpp"

namespace vemla::app {

inline constexpr int kPromptColumn = 54;
inline constexpr int kPromptFirstRow = 11;

// Rows 11 to 16 of the save prompt.
inline constexpr std::array<std::string_view, 6> kSavePrompt{
    "         ",  //
    " Want To ",  //
    "  Save?  ",  //
    "         ",  //
    "   Y/N   ",  //
    "         ",  //
};

// Rows 11 to 18 of the continue-or-renew prompt.
inline constexpr std::array<std::string_view, 8> kContinuePrompt{
    "           ",  //
    "  Want To  ",  //
    "  Continue ",  //
    "     OR    ",  //
    "    Renew  ",  //
    "           ",  //
    "    C/R    ",  //
    "           ",  //
};

// Rows 11 to 16 of the box that says a save failed.
inline constexpr std::array<std::string_view, 6> kNotSavedBox{
    "           ",  //
    " Not Saved!",  //
    "           ",  //
    "   Press   ",  //
    "  Any Key  ",  //
    "           ",  //
};

// Clears the advertisement panel to green and writes the box: the first (blank) row in the
// colour in force, the others in yellow.
void show_prompt_box(platform::Display& display, std::span<const std::string_view> rows);

}  // namespace vemla::app
