// The maker's mark: "Crossword by Ambrelquist" in outline glyphs, turned a quarter clockwise so
// that it runs down the screen between the grid and the advertisement panel.
#pragma once

#include <string_view>

namespace vemla::screens {

// The pen starts 3 below the base line, where the descenders of "y" and "q" end; small letters
// are 8 pixels high, capitals and ascenders 12. Each glyph starts at the left end of its base
// line and ends with a blank move onto the next, 3 pixels clear of it; a space adds 2 or 3.
// So the mark covers exactly 15 columns and 176 rows from its start.
inline constexpr std::string_view kMakerMark =
    "ta-90"
    "c4bu4u9e1r3f1bd9g1l3br8"         // C
    "u7bd2e2r1f1bd6br4"               // r
    "bu1u5e1r2f1d5g1l2h1bd1br8"       // o
    "r3e1u2h1l2h1u1e1r3bd7br4"        // s
    "r3e1u2h1l2h1u1e1r3bd7br4"        // s
    "bu7d6f1r1e1u3bd3f1r1e1u6bd7br4"  // w
    "bu1u5e1r2f1d5g1l2h1bd1br8"       // o
    "u7bd2e2r1f1bd6br4"               // r
    "br4nu11bu7l3g1d5f1r3br4"         // d
    "br2"                             // space
    "nu11bu7r3f1d5g1l3br8"            // b
    "bu7d5f1r3bu6d9g1l2bu3br7"        // y
    "br3"                             // space
    "u8e3f3d8bu4nl6bd4br4"            // A
    "u7r2f1d6bu6e1r1f1d6br4"          // m
    "nu11bu7r3f1d5g1l3br8"            // b
    "u7bd2e2r1f1bd6br4"               // r
    "bu4r4u2h1l2g1d5f1r3br4"          // e
    "nu11br4"                         // l
    "bu1u5e1r3d10bu3nl3br4"           // q
    "bu7d6f1r2e1u6bd7br4"             // u
    "nu7bu9u1bd10br4"                 // i
    "r3e1u2h1l2h1u1e1r3bd7br4"        // s
    "br1nu10bu7nl1r2"                 // t
    "ta0";

}  // namespace vemla::screens
