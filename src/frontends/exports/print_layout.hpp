// The printed puzzle, laid out once as data: where the grid, its squares, the clue numbers and
// every line of text go. The PDF export and the web page's print view both draw this, so a page
// looks the same from either.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontends/exports/squares.hpp"
#include "frontends/exports/text_metrics.hpp"

namespace vemla::frontends::exports {

enum class Paper { a4, letter };

struct PaperSize {
  std::string_view name;
  double width;  // points (1/72 inch)
  double height;
};
PaperSize paper_size(Paper paper);

// What a line of text is, for renderers that style by it and for tests.
enum class TextRole { title, subtitle, heading, clue_number, clue, cell_number, letter, footer };

struct PrintText {
  TextRole role;
  std::string text;
  double x;         // left end
  double baseline;  // y of the baseline, from the top of the page
  double size;      // points
  Weight weight;
  double width;  // from text_width(): a renderer sets the line to exactly this width
};

struct PrintSquare {
  int row;     // 1..13
  int column;  // 1..13
  double x;    // top-left corner
  double y;
  bool black;
};

struct PrintPage {
  double grid_x;  // the grid's top-left corner and the side of one square
  double grid_y;
  double cell;
  std::vector<PrintSquare> squares;  // row 1 first, column 1 first within a row
  std::vector<PrintText> texts;
};

struct PrintLayout {
  PaperSize paper;
  double cell_line;    // the stroke between squares
  double border_line;  // the stroke around the grid
  std::vector<PrintPage> pages;
};

struct PrintRequest {
  Paper paper = Paper::a4;
  Letters letters{};           // the player's letters on the puzzle page; all 0 for a blank grid
  bool with_solution = false;  // a second page with the filled grid
};

PrintLayout make_print_layout(const PrintRequest& request);

}  // namespace vemla::frontends::exports
