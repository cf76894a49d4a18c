// The drawing-command interpreter: turtle strings such as "br2u5nr8u3e4f4d8".
#pragma once

#include <span>
#include <string_view>

#include "platform/display.hpp"
#include "platform/error.hpp"

namespace vemla::draw {

// The game's variables that a string can name by a three-character reference after "=".
// The one numeric variable is the letter colour; a string names it as "c=" kLetterColourRef.
inline constexpr std::string_view kLetterColourRef = "INK";

// A string that "X" + its three-character name draws in place.
struct StringVariable {
  std::string_view name;
  std::string_view commands;
};

struct Variables {
  int letter_colour = 1;
  std::span<const StringVariable> strings{};
};

// Interprets one string from the pen point. Returns none, or the error that stopped it (illegal
// function call, type mismatch, out of memory); lines drawn so far stay.
platform::ErrorCode draw_command_string(platform::Display& display, std::string_view commands,
                                        const Variables& variables = {});

}  // namespace vemla::draw
