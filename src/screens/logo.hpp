// The logo's five red shapes, in the header band's and the title screen's spelling.
#pragma once

#include <array>
#include <string_view>

#include "platform/display.hpp"

namespace vemla::screens {

// A shape is drawn as its strings one after the other; unused entries are empty.
using ShapeStrings = std::array<std::string_view, 3>;

inline constexpr std::string_view kLogoLargeShape =
    "c4 ta0r3e9f9r3u3h9e9u3l3g9h9l3d3f9g9d3be3 p4,4 bg3br30";

// The small shapes of the header band, left to right.
inline constexpr std::array<ShapeStrings, 4> kHeaderSmallShapes{{
    {"c4 br4 r4e4f4r4e4u20 l4 d18h8g8u18l4d20f4 be4p4,4br20bd4"},
    {"c4 br6r12e2e2e2u12h6l12g6d12f6 bu4br1r10e2e1u10h3l10g3d10f3bu5br5", "br8bf2p4,4"},
    {"c4 r3 e3 u6f9r3u3h9r6e3u8h3l15d24 bu14br6r6e2u2h2l6d6bg3 p4,4"},
    {"c4 r18 e6 u12 h6l18 d24", "be4 r13e3u10 h3l13d16", "bg2 p4,4"},
}};

// The same shapes on the title screen; the third has its own outline there.
inline constexpr std::array<ShapeStrings, 4> kTitleSmallShapes{{
    {"c4 br4 r4e4f4r4e4u20 l4 d18h8g8u18l4d20f4 be4 p4,4 br20bd4"},
    {"c4 br6r12e2e2e2u12h6l12g6d12f6 bu4br1r10e2e1u10h3l10g3d10f3bu5br5", "br8bf2 p4,4"},
    {"c4 r3e3u6f9r3u3h9r6e3u6h3l15d24 bu15br6r6e2u2h2l6d6bg3 p4,4"},
    {"c4 r18 e6 u12 h6l18 d24", "be4 r13e3u10 h3l13d16", "bg2 p4,4"},
}};

// Where a picture puts the logo: the large shape from a plotted point, then the small shapes
// from pen points on one row whose x steps are kept in single precision, as the game adds them.
struct LogoLayout {
  platform::Point large_start;
  std::string_view large_scale;  // "s" command before the large shape
  std::string_view small_scale;  // and after it, for the small ones
  const std::array<ShapeStrings, 4>& small_shapes;
  float first_x;
  std::array<float, 3> x_steps;
  int small_y;
  int pen_colour;  // of the plot that places each small shape's pen
};

void draw_logo(platform::Display& display, const LogoLayout& layout);

}  // namespace vemla::screens
