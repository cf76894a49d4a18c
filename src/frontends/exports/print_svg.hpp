// The printed page as SVG, for the web page's print view: the same layout the PDF export draws.
#pragma once

#include <string>

#include "frontends/exports/print_layout.hpp"

namespace vemla::frontends::exports {

// A page-size rule and one <svg> element per page, sized in points, each to print on a sheet of
// its own. Every line of text is held to the layout's width, so that a browser without the font
// still keeps every line where the layout put it.
std::string print_view_markup(const PrintLayout& layout);

}  // namespace vemla::frontends::exports
