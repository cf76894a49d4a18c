// How wide a line of text is in the printed page's font, from the font's own advance widths, so
// that the layout is the same wherever it is computed and whichever renderer draws it.
#pragma once

#include <string_view>

namespace vemla::frontends::exports {

enum class Weight { regular, bold };

// The page is set in DejaVu Sans (Debian's fonts-dejavu-core); the renderers look it up by this
// family name.
inline constexpr std::string_view kPrintFontFamily = "DejaVu Sans";
inline constexpr int kFontUnitsPerEm = 2048;
// The font's ascent and cap height, in ems.
inline constexpr double kFontAscent = 1901.0 / kFontUnitsPerEm;
inline constexpr double kFontCapHeight = 1493.0 / kFontUnitsPerEm;

// The advance of one character in font units. Printable ASCII only: the page's texts are all
// ASCII; anything else is measured as a '?'.
int advance_units(char c, Weight weight);

// The width in points of text set at size points, without kerning.
double text_width(std::string_view text, double size, Weight weight);

}  // namespace vemla::frontends::exports
