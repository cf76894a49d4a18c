// The maker's mark: "AMBRELQUIST" in outline glyphs 8 pixels high, turned a quarter clockwise
// so that it runs down the screen between the grid and the advertisement panel.
#pragma once

#include <string_view>

namespace vemla::screens {

// Each glyph starts at the left end of its base line and ends with a blank move of 7 to the next.
inline constexpr std::string_view kMakerMark =
    "ta-90"
    "c4u3nr4u2e2f2d5br3"              // A
    "u7f2e2d7br3"                     // M
    "u7r3f1d1g1nl3f1d2g1l3br7"        // B
    "u7r3f1d1g1nl3f1d3br3"            // R
    "nr4u4nr3u3r4bd7br3"              // E
    "nu7r4br3"                        // L
    "br1r2e1u5h1l2g1d5f1bu2br1f2br3"  // Q
    "bu7d6f1r2e1u6bd7br3"             // U
    "nr4br2u7nl2r2bd7br3"             // I
    "r3e1u2h1l2h1u1e1r3bd7br3"        // S
    "br2u7nl2r2bd7br3"                // T
    "ta0";

}  // namespace vemla::screens
