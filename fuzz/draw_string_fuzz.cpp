// Any drawing-command string, from any pen point, on the whole screen or on the board's view
// and window.
//
// Input: byte 0 bit 0 chooses the board view and window; bytes 1..4 are the pen point's x and y
// (signed 16-bit, little end first), given to a plot as the game gives its points; the rest is
// the string.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/interpreter.hpp"
#include "fuzz_support.hpp"
#include "platform/display.hpp"

namespace vemla::fuzz {
namespace {

// The strings that "X" can name: a plain one and one that names itself, which must give up.
constexpr std::array<draw::StringVariable, 2> kStrings{{
    {"BOX", "r8d8l8u8bf2p4,15"},
    {"REC", "r1xREC"},
}};

constexpr int kBoardTop = 59;
constexpr int kOutsideColour = 9;  // painted above the board view, where nothing may draw

void draw_any_string(ByteReader in) {
  const bool board_view = (in.take() & 1) != 0;
  auto take_int16 = [&in] {
    const int low = in.take();
    return static_cast<int>(static_cast<std::int16_t>(low | in.take() << 8));
  };
  const int x = take_int16();
  const int y = take_int16();
  const std::span<const std::uint8_t> rest = in.rest();
  const std::string_view commands(reinterpret_cast<const char*>(rest.data()), rest.size());

  platform::Display display;
  if (board_view) {
    display.fill_box(platform::Point{0, 0}, {platform::kScreenWidth - 1, kBoardTop - 1},
                     kOutsideColour);
    display.set_view({0, kBoardTop}, {platform::kScreenWidth - 1, platform::kScreenHeight - 1});
    display.set_window({0, 0}, {platform::kScreenWidth - 1, platform::kScreenHeight - 1});
  }
  display.plot_point({x, y}, 7);
  const draw::Variables variables{1, kStrings};
  using platform::ErrorCode;
  const ErrorCode result = draw::draw_command_string(display, commands, variables);
  if (result != ErrorCode::none && result != ErrorCode::illegal_function_call &&
      result != ErrorCode::type_mismatch && result != ErrorCode::out_of_memory) {
    require("error code " + std::to_string(platform::error_number(result)), "draw_command_string");
  }
  // Moves are clipped to the view: nothing above the board may change.
  if (board_view) {
    const std::span<const std::uint8_t> band =
        display.pixels().first(static_cast<std::size_t>(kBoardTop * platform::kScreenWidth));
    for (std::size_t i = 0; i < band.size(); ++i) {
      if (band[i] == kOutsideColour) continue;
      require("pixel (" + std::to_string(i % platform::kScreenWidth) + ", " +
                  std::to_string(i / platform::kScreenWidth) +
                  ") above the board view has colour " + std::to_string(band[i]),
              "draw_command_string");
    }
  }
  if (display.drawing_colour() < 0 || display.drawing_colour() > 15) {
    require("drawing colour " + std::to_string(display.drawing_colour()), "draw_command_string");
  }
}

}  // namespace
}  // namespace vemla::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vemla::fuzz::draw_any_string(vemla::fuzz::ByteReader({data, size}));
  return 0;
}
