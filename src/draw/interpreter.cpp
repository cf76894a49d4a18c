/*
 * Reads a drawing string command by command and turns it into lines, fills and changes of pen
 * state on the display. run() takes the command letter and command() its arguments; moves pass
 * through move_by(), which applies scale and turn, into finish_move(), but an absolute "M" goes
 * there directly. Pen, colour, scale and turn are kept by the display, whereas a pending "B" or
 * "N" belongs to the Interpreter and ends with it. The first error stops the whole string, nested
 * ones included.
 */
#include "draw/interpreter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace vemla::draw {

namespace {

// The pen stays within 16-bit coordinates: blank moves that run far off the screen stop at the
// edge of that range instead of overflowing, and so every line drawn stays bounded.
int pen_coordinate(int from, int by) {
  const long long to = static_cast<long long>(from) + by;
  return static_cast<int>(std::clamp<long long>(to, -32768, 32767));
}

using platform::Display;
using platform::ErrorCode;
constexpr ErrorCode kIllegalFunctionCall = ErrorCode::illegal_function_call;
constexpr ErrorCode kOutOfMemory = ErrorCode::out_of_memory;
constexpr ErrorCode kTypeMismatch = ErrorCode::type_mismatch;
constexpr ErrorCode kNoError = ErrorCode::none;
using platform::Point;
using platform::TurtleState;

constexpr double kPixelAspect = 1.0;  // mode 12 has square pixels
// How deep "X" may nest: a string that names itself stops with out of memory, not a crash.
constexpr int kMaxNesting = 16;
// Half of the 256 parts of a pixel, so that the first turned move after an absolute one rounds to
// the nearest pixel instead of down.
constexpr int kFractionReset = 128;

// The moves "U" to "H" by one step; screen y grows downwards.
struct Direction {
  char letter;
  int dx;
  int dy;
};
// Diagonals step on both axes at once: "e4" ends 4 right and 4 up, not 4 pixels along the slope.
constexpr std::array<Direction, 8> kDirections{{
    {'U', 0, -1},
    {'D', 0, 1},
    {'L', -1, 0},
    {'R', 1, 0},
    {'E', 1, -1},
    {'F', 1, 1},
    {'G', -1, 1},
    {'H', -1, -1},
}};

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char to_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool is_letter(char c) { return to_upper(c) >= 'A' && to_upper(c) <= 'Z'; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_upper(a[i]) != to_upper(b[i])) return false;
  }
  return true;
}

// Low 8 bits; the palette ends at 15.
int colour_of(int n) {
  // 300 leaves 44 and so becomes 15; -1 leaves 255, also 15; 256 wraps to 0.
  const int low = n & 0xFF;
  return low > 15 ? 15 : low;
}

int floor_div_256(long long v, int& remainder) {
  // Rounds down, not towards zero, so the remainder stays within 0 to 255: -543 gives -3 with 225
  // left over, as -3 * 256 + 225 = -543.
  const long long q = v >= 0 ? v / 256 : -((-v + 255) / 256);
  remainder = static_cast<int>(v - q * 256);
  return static_cast<int>(q);
}

struct Number {
  int value = 0;
  ErrorCode error = kNoError;
};

// One object serves a string and the strings it names with "X", so a "B" or "N" at the end of a
// nested string still acts on the caller's next move. It keeps references, so the display and the
// variables must outlive it.
class Interpreter {
 public:
  Interpreter(Display& display, const Variables& variables)
      : display_(display), variables_(variables) {}

  ErrorCode run(std::string_view commands, int depth);

 private:
  // Reading position in one string; blanks are skipped wherever the next character is asked for.
  struct Reader {
    std::string_view text;
    std::size_t at = 0;

    // Moves past blanks as a side effect, which is why peek() needs a fresh call to it after each
    // step.
    bool at_end() {
      while (at < text.size() && is_blank(text[at])) ++at;
      return at == text.size();
    }
    char peek() const { return text[at]; }  // only after at_end() said false
  };

  ErrorCode command(Reader& r, char c, int depth);
  Number read_number(Reader& r) const;
  Number read_required_number(Reader& r) const;
  ErrorCode read_comma(Reader& r) const;
  std::string_view read_reference(Reader& r) const;
  Number numeric_variable(std::string_view name) const;
  void move_by(int dx, int dy);
  void finish_move(Point target, int frac_x, int frac_y);
  void set_turn(int degrees);

  Display& display_;
  const Variables& variables_;
  bool blank_ = false;    // "B": the next move does not draw
  bool no_move_ = false;  // "N": the next move leaves the pen where it was
};

ErrorCode Interpreter::run(std::string_view commands, int depth) {
  Reader r{commands};
  while (!r.at_end()) {
    const char c = to_upper(r.peek());
    ++r.at;
    if (const ErrorCode error = command(r, c, depth); error != kNoError) return error;
  }
  return kNoError;
}

ErrorCode Interpreter::command(Reader& r, char c, int depth) {
  for (const Direction& d : kDirections) {
    if (d.letter != c) continue;
    int n = 1;
    // A letter here is the next command, so the count stays 1. A sign is allowed: "u-5" goes 5
    // down.
    if (!r.at_end() && !is_letter(r.peek())) {
      const Number count = read_number(r);
      if (count.error != kNoError) return count.error;
      n = count.value;
    }
    move_by(d.dx * n, d.dy * n);
    return kNoError;
  }
  switch (c) {
    case 'M': {
      // Looked at before the number is read, because read_number() swallows the sign. Only x
      // decides: "M+10,5" is relative, while "M10,-5" goes to the pixel (10, -5).
      const bool relative = !r.at_end() && (r.peek() == '+' || r.peek() == '-');
      const Number x = read_required_number(r);
      if (x.error != kNoError) return x.error;
      if (const ErrorCode error = read_comma(r); error != kNoError) return error;
      const Number y = read_required_number(r);
      if (y.error != kNoError) return y.error;
      if (relative) {
        move_by(x.value, y.value);
      } else {
        finish_move({x.value, y.value}, kFractionReset, kFractionReset);
      }
      return kNoError;
    }
    case 'B':
      blank_ = true;
      return kNoError;
    case 'N':
      no_move_ = true;
      return kNoError;
    case 'C': {
      const Number n = read_required_number(r);
      if (n.error != kNoError) return n.error;
      display_.set_drawing_colour(colour_of(n.value));
      return kNoError;
    }
    case 'S': {
      const Number n = read_required_number(r);
      if (n.error != kNoError) return n.error;
      if (n.value < 1 || n.value > 255) return kIllegalFunctionCall;
      // Counted in quarters: after "s8", "u3" moves 3 * 8 / 4 = 6 pixels.
      display_.turtle().scale = n.value;
      return kNoError;
    }
    case 'A': {
      const Number n = read_required_number(r);
      if (n.error != kNoError) return n.error;
      if (n.value < 0 || n.value > 3) return kIllegalFunctionCall;
      set_turn(90 * n.value);
      return kNoError;
    }
    case 'T': {
      if (r.at_end() || to_upper(r.peek()) != 'A') return kIllegalFunctionCall;
      ++r.at;
      const Number n = read_required_number(r);
      if (n.error != kNoError) return n.error;
      if (n.value < -360 || n.value > 360) return kIllegalFunctionCall;
      // A negative turn becomes the same direction counted from 0: -90 is stored as 270.
      set_turn(n.value < 0 ? n.value + 360 : n.value);
      return kNoError;
    }
    case 'P': {
      const Number paint = read_required_number(r);
      if (paint.error != kNoError) return paint.error;
      if (const ErrorCode error = read_comma(r); error != kNoError) return error;
      const Number border = read_required_number(r);
      if (border.error != kNoError) return border.error;
      const int fill = colour_of(paint.value);
      const ErrorCode result =
          display_.fill_pixels(display_.pen_pixel(), fill, colour_of(border.value));
      // The fill colour becomes the drawing colour even when the fill failed; the error is
      // returned only after that.
      display_.set_drawing_colour(fill);
      return result;
    }
    case 'X': {
      const std::string_view name = read_reference(r);
      if (name.empty()) return kIllegalFunctionCall;
      // The letter colour is a number, so it can follow "=" but cannot be run as a string.
      if (same_name(name, kLetterColourRef)) return kTypeMismatch;
      for (const StringVariable& v : variables_.strings) {
        if (same_name(name, v.name)) {
          // The outermost string runs at depth 0, so 16 levels can hang below it and a seventeenth
          // nested "X" is refused.
          if (depth >= kMaxNesting) return kOutOfMemory;
          return run(v.commands, depth + 1);
        }
      }
      return kIllegalFunctionCall;
    }
    default:
      return kIllegalFunctionCall;
  }
}

// Signs, then digits (blanks between them ignored) or "=" and a reference. A number ends at ";"
// (taken), at the end of the string, or before any other character.
Number Interpreter::read_number(Reader& r) const {
  bool negative = false;
  while (!r.at_end() && (r.peek() == '+' || r.peek() == '-')) {
    if (r.peek() == '-') negative = !negative;
    ++r.at;
  }
  if (r.at_end()) return {0, kIllegalFunctionCall};
  std::int16_t value = 0;
  if (r.peek() == '=') {
    ++r.at;
    const Number v = numeric_variable(read_reference(r));
    if (v.error != kNoError) return v;
    value = static_cast<std::int16_t>(v.value);
  } else {
    std::uint32_t digits_value = 0;
    int digits = 0;
    while (!r.at_end() && is_digit(r.peek())) {
      // The mask keeps 16 bits however many digits come, so the sum cannot overflow. At the end of
      // a string 40000 is accepted and turns into -25536 in the cast below.
      digits_value = (digits_value * 10 + static_cast<std::uint32_t>(r.peek() - '0')) & 0xFFFF;
      ++digits;
      ++r.at;
    }
    if (!r.at_end()) {
      // A fifth digit is accepted only at the very end of the string.
      if (digits >= 5) return {0, kIllegalFunctionCall};
      if (r.peek() == ';') ++r.at;
    }
    value = static_cast<std::int16_t>(digits_value);
  }
  if (negative) value = static_cast<std::int16_t>(-value);
  return {value, kNoError};
}

// "C", "S", "A", "TA", "M" and "P" insist on a number: a command letter or the end will not do.
Number Interpreter::read_required_number(Reader& r) const {
  if (r.at_end() || is_letter(r.peek())) return {0, kIllegalFunctionCall};
  return read_number(r);
}

ErrorCode Interpreter::read_comma(Reader& r) const {
  if (r.at_end() || r.peek() != ',') return kIllegalFunctionCall;
  ++r.at;
  return kNoError;
}

// The three characters right after "=" or "X"; empty when the string ends first.
std::string_view Interpreter::read_reference(Reader& r) const {
  constexpr std::size_t kLength = 3;
  // The position never passes the end, so the unsigned difference cannot wrap. Blanks are not
  // skipped here; they count among the three characters.
  if (r.text.size() - r.at < kLength) return {};
  const std::string_view name = r.text.substr(r.at, kLength);
  r.at += kLength;
  return name;
}

Number Interpreter::numeric_variable(std::string_view name) const {
  if (name.empty()) return {0, kIllegalFunctionCall};
  if (same_name(name, kLetterColourRef)) return {variables_.letter_colour, kNoError};
  for (const StringVariable& v : variables_.strings) {
    if (same_name(name, v.name)) return {0, kTypeMismatch};
  }
  return {0, kIllegalFunctionCall};
}

void Interpreter::move_by(int dx, int dy) {
  const TurtleState& t = display_.turtle();
  // Scale 0 means unscaled, and "S" itself cannot set it. The division cuts towards zero, so at
  // scale 1 a move of 3 becomes 0.
  if (t.scale != 0) {
    dx = dx * t.scale / 4;
    dy = dy * t.scale / 4;
  }
  int frac_x = t.frac_x;
  int frac_y = t.frac_y;
  // The turn is worked out in 1/256 pixel and the leftover kept for the next move, so a chain of
  // short moves does not drift. At 45 degrees an unscaled "u3" gives -543 on each axis, split into
  // -3 and 225; with 128 carried in that makes 353, so the step becomes -2 and 97 stays.
  if (t.turned) {
    // Single precision throughout, one product per statement so nothing is fused.
    const float fdx = static_cast<float>(dx);
    const float fdy = static_cast<float>(dy);
    const float x1 = fdx * t.cos_c;
    const float x2 = fdy * t.coef_h;
    const float y1 = fdy * t.cos_c;
    const float y2 = fdx * t.coef_g;
    const float x = (x1 + x2) * 256.0F;
    const float y = (y1 + y2) * 256.0F;
    int rem_x = 0;
    int rem_y = 0;
    dx = floor_div_256(std::llrint(x), rem_x);
    dy = floor_div_256(std::llrint(y), rem_y);
    frac_x += rem_x;
    frac_y += rem_y;
    // The stored fraction and the remainder each stay below 256, so one carry is enough.
    if (frac_x >= 256) {
      ++dx;
      frac_x -= 256;
    }
    if (frac_y >= 256) {
      ++dy;
      frac_y -= 256;
    }
  }
  const Point pen = display_.pen_pixel();
  finish_move({pen_coordinate(pen.x, dx), pen_coordinate(pen.y, dy)}, frac_x, frac_y);
}

void Interpreter::finish_move(Point target, int frac_x, int frac_y) {
  const Point pen = display_.pen_pixel();
  if (!blank_) display_.line_pixels(pen, target, display_.drawing_colour());
  // The fractions belong to the pen's place: when "N" sends the pen back, the old ones stay with
  // it.
  if (no_move_) {
    display_.set_pen_pixel(pen);
  } else {
    display_.set_pen_pixel(target);
    display_.turtle().frac_x = frac_x;
    display_.turtle().frac_y = frac_y;
  }
  // Both last for one move; commands such as "C" or "S" in between leave them pending.
  blank_ = false;
  no_move_ = false;
}

void Interpreter::set_turn(int degrees) {
  constexpr float kRadiansPerDegree = static_cast<float>(std::numbers::pi / 180.0);
  const float theta = static_cast<float>(degrees) * kRadiansPerDegree;
  const double sine = std::sin(static_cast<double>(theta));
  TurtleState& t = display_.turtle();
  t.turned = true;
  t.cos_c = static_cast<float>(std::cos(static_cast<double>(theta)));
  // Opposite signs because y grows downwards: a positive angle turns counter-clockwise, so at 90
  // degrees "r" goes up and "u" goes left.
  t.coef_g = static_cast<float>(-sine * kPixelAspect);
  t.coef_h = static_cast<float>(sine / kPixelAspect);
}

}  // namespace

ErrorCode draw_command_string(Display& display, std::string_view commands,
                              const Variables& variables) {
  if (display.screen_mode() != platform::ScreenMode::graphics) return kIllegalFunctionCall;
  // Named so that it lives until the string has been run; a temporary would end on this line.
  const Display::Drawing drawing(display);
  Interpreter interpreter(display, variables);
  return interpreter.run(commands, 0);
}

}  // namespace vemla::draw
