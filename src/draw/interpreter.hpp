// The drawing-command interpreter: turtle strings such as "br2u5nr8u3e4f4d8".
#pragma once

#include <span>
#include <string_view>

#include "platform/display.hpp"

namespace vemla::draw {

// The game's variables that a string can name by a three-character reference after "=".
// The one numeric variable is the letter colour; a string names it as "c=" kLetterColourRef.
inline constexpr std::string_view kLetterColourRef = "INK";

inline constexpr int kTypeMismatch = 13;

// A string that "X" + its three-character name draws in place.
struct StringVariable {
  std::string_view name;
  std::string_view commands;
};

struct Variables {
  int letter_colour = 1;
  std::span<const StringVariable> strings{};
};

// Interprets one string from the pen point. Returns 0, or the error code that stopped it
// (5 illegal function call, 13 type mismatch, 7 out of memory); lines drawn so far stay.
int draw_command_string(platform::Display& display, std::string_view commands,
                        const Variables& variables = {});

}  // namespace vemla::draw
