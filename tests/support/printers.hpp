// How the game's small value types print in a failing test's message.
#pragma once

#include <ostream>

#include "platform/display.hpp"
#include "platform/error.hpp"
#include "platform/keyboard.hpp"

namespace vemla::platform {

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the types they print.
inline void PrintTo(ErrorCode code, std::ostream* out) {
  *out << error_number(code) << " (" << (code == ErrorCode::none ? "none" : error_message(code))
       << ")";
}

inline void PrintTo(ScreenMode mode, std::ostream* out) {
  *out << "mode " << static_cast<int>(mode);
}

// The code prints as a number, so 65 reads "character 65" rather than "A", and control characters
// stay legible.
inline void PrintTo(const Key& key, std::ostream* out) {
  // There is no default, so a kind added without a case here would print nothing.
  switch (key.kind) {
    case Key::Kind::none:
      *out << "<no key>";
      return;
    case Key::Kind::character:
      *out << "character " << int{key.code};
      return;
    case Key::Kind::extended:
      *out << "NUL + scan code " << int{key.code};
      return;
    case Key::Kind::close:
      *out << "<close request>";
      return;
    case Key::Kind::end_of_input:
      *out << "<end of input>";
      return;
  }
}

}  // namespace vemla::platform
