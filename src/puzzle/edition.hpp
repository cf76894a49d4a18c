// Which crossword this is: its name, volume, date and maker, as the title and puzzle screens
// print them. The exports put these on every file and page they make.
#pragma once

#include <string_view>

namespace vemla::puzzle {

inline constexpr std::string_view kCrosswordName = "The KESTRAVON Crossword";
inline constexpr std::string_view kVolume = "VOL I - 8";
inline constexpr std::string_view kDate = "April 3, 1995";
inline constexpr int kYear = 1995;
inline constexpr int kMonth = 4;
inline constexpr int kDay = 3;
inline constexpr std::string_view kMaker = "Ambrelquist";
inline constexpr std::string_view kCopyright = "(c) 1995 Ambrelquist";

}  // namespace vemla::puzzle
