/*
 * Turns a PrintLayout into markup: one style element, then an svg element for each page. The
 * viewBox is the paper's size in points, so the layout's coordinates are written as they stand,
 * with no scaling. Measures pass through number() and the layout's lines of text through
 * escaped().
 */
#include "frontends/exports/print_svg.hpp"

#include <cstdio>
#include <string_view>

namespace vemla::frontends::exports {
namespace {

// Two decimals of a point are far finer than any printer; the C locale's '.' is the decimal
// point, as the program never sets a locale.
std::string number(double value) {
  // A4's width of 595.2756 points comes out as 595.28.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Goes over the input once and appends to a separate string, so the ampersand of a replacement is
// not itself replaced.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The name becomes the text's class, so a style sheet can pick lines by role. The return after the
// switch serves only a value outside the enum.
std::string_view role_name(TextRole role) {
  switch (role) {
    case TextRole::title:
      return "title";
    case TextRole::subtitle:
      return "subtitle";
    case TextRole::heading:
      return "heading";
    case TextRole::clue_number:
      return "clue-number";
    case TextRole::clue:
      return "clue";
    case TextRole::cell_number:
      return "cell-number";
    case TextRole::letter:
      return "letter";
    case TextRole::footer:
      return "footer";
  }
  return "text";
}

void append_page(std::string& out, const PrintLayout& layout, const PrintPage& page) {
  const PaperSize& paper = layout.paper;
  out += "<svg class=\"print-page\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         number(paper.width) + "pt\" height=\"" + number(paper.height) + "pt\" viewBox=\"0 0 " +
         number(paper.width) + " " + number(paper.height) + "\" font-family=\"'" +
         std::string(kPrintFontFamily) + "', sans-serif\" style=\"font-kerning: none\">\n";
  // SVG paints in document order: squares first, then the border over their edges, then the texts,
  // which the white fills would otherwise hide.
  for (const PrintSquare& square : page.squares) {
    out += "<rect x=\"" + number(square.x) + "\" y=\"" + number(square.y) + "\" width=\"" +
           number(page.cell) + "\" height=\"" + number(page.cell) + "\"" +
           (square.black ? " fill=\"#000\"/>\n"
                         : " fill=\"#fff\" stroke=\"#000\" stroke-width=\"" +
                               number(layout.cell_line) + "\"/>\n");
  }
  const std::string side = number(page.cell * puzzle::kGridSize);
  out += "<rect x=\"" + number(page.grid_x) + "\" y=\"" + number(page.grid_y) + "\" width=\"" +
         side + "\" height=\"" + side + "\" fill=\"none\" stroke=\"#000\" stroke-width=\"" +
         number(layout.border_line) + "\"/>\n";
  for (const PrintText& text : page.texts) {
    // textLength holds the line to the layout's width; spacingAndGlyphs lets the browser stretch
    // or squeeze the letters too, not just the gaps between them.
    out += "<text class=\"" + std::string(role_name(text.role)) + "\" x=\"" + number(text.x) +
           "\" y=\"" + number(text.baseline) + "\" font-size=\"" + number(text.size) + "\"" +
           (text.weight == Weight::bold ? " font-weight=\"bold\"" : "") + " textLength=\"" +
           number(text.width) + "\" lengthAdjust=\"spacingAndGlyphs\">" + escaped(text.text) +
           "</text>\n";
  }
  out += "</svg>\n";
}

}  // namespace

std::string print_view_markup(const PrintLayout& layout) {
  // The sheet's own margin is zero because the layout already includes one. The last page is
  // excused from the page break, which could otherwise bring out an empty sheet.
  std::string out = "<style>@page { size: " + number(layout.paper.width) + "pt " +
                    number(layout.paper.height) +
                    "pt; margin: 0; } .print-page { display: block; break-after: page; }"
                    " .print-page:last-child { break-after: auto; }</style>\n";
  for (const PrintPage& page : layout.pages) append_page(out, layout, page);
  return out;
}

}  // namespace vemla::frontends::exports
