// What each of the game's colours is for. Every picture takes its colours from these roles.
#pragma once

#include "platform/display.hpp"

namespace vemla::draw {

namespace colour = platform::colour;

inline constexpr int kGridColour = colour::kBlack;   // grid lines, clue numbers, text backgrounds
inline constexpr int kLetterColour = colour::kBlue;  // the player's letters
inline constexpr int kTitleBandColour = colour::kBlue;       // the header band and the title screen
inline constexpr int kAdvertisementColour = colour::kGreen;  // the advertisement panel
inline constexpr int kClueFrameColour = colour::kGreen;      // the clue-box frames
inline constexpr int kLogoColour = colour::kRed;
inline constexpr int kCursorColour = colour::kRed;             // the cursor bar
inline constexpr int kPanelFrameColour = colour::kRed;         // the advertisement panel's frame
inline constexpr int kBoardColour = colour::kLightGrey;        // the board and the open cells
inline constexpr int kInactiveClueColour = colour::kDarkGrey;  // the other direction's clue box
inline constexpr int kActiveClueColour = colour::kYellow;      // the current direction's clue box
inline constexpr int kAdvertisementTextColour = colour::kYellow;
inline constexpr int kPromptColour = colour::kYellow;  // the prompt boxes' text
inline constexpr int kFrameColour = colour::kWhite;    // frames and title texts

}  // namespace vemla::draw
