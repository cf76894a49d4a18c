/*
 * Works out where every square and line of text of the printed pages goes, in points from the
 * top-left corner with y growing downwards. make_print_layout() first measures the clues at
 * shrinking sizes, with no page to write to, until the grid has room, and then places header,
 * grid, clues and footer with the numbers it settled on. lay_out_clues() does both the measuring
 * and the placing, so the two agree. The solution page takes over the grid position and cell size
 * found for the puzzle page.
 */
#include "frontends/exports/print_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "puzzle/edition.hpp"

namespace vemla::frontends::exports {
namespace {

// Everything in points. A4 is 210 x 297 mm.
constexpr PaperSize kA4{"A4", 210.0 / 25.4 * 72.0, 297.0 / 25.4 * 72.0};
// 8.5 x 11 inches at 72 points to the inch.
constexpr PaperSize kLetter{"letter", 612.0, 792.0};

// Room that desk printers cannot print on, and more.
constexpr double kMargin = 40.0;
constexpr double kTitleSize = 18.0;
constexpr double kSubtitleSize = 11.0;
constexpr double kHeadingSize = 11.0;
constexpr double kFooterSize = 7.5;
constexpr double kLineGap = 1.25;  // line step in ems
// Kept both below the header and above the footer.
constexpr double kHeaderGap = 12.0;
constexpr double kGridGap = 16.0;
constexpr double kColumnGap = 20.0;
constexpr double kClueNumberGap = 4.0;
// A square a pen can write in: 7 mm at least, and no larger than 10.5 mm.
constexpr double kSmallestCell = 20.0;
constexpr double kLargestCell = 30.0;
// The clues start at this size and shrink in half points until the grid fits at kSmallestCell.
constexpr double kLargestClueSize = 10.0;
constexpr double kSmallestClueSize = 7.0;

constexpr double kCellLine = 0.6;
constexpr double kBorderLine = 1.6;

// From the top of a line down to its baseline. Texts are stored by baseline, so code that knows
// only a top edge adds this.
double ascent(double size) { return size * kFontAscent; }

void add_text(PrintPage& page, TextRole role, std::string text, double x, double baseline,
              double size, Weight weight) {
  // Measured before the push, which moves the text away.
  const double width = text_width(text, size, weight);
  page.texts.push_back({role, std::move(text), x, baseline, size, weight, width});
}

void add_right_aligned(PrintPage& page, TextRole role, std::string text, double right,
                       double baseline, double size, Weight weight) {
  // PrintText keeps the left end, so right alignment is settled here: the measured width is taken
  // off the right edge.
  const double width = text_width(text, size, weight);
  page.texts.push_back({role, std::move(text), right - width, baseline, size, weight, width});
}

// Greedy word wrap at the font's own widths; a word wider than the line stands alone on it.
std::vector<std::string> wrap(std::string_view text, double width, double size) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // At the last word find() gives npos: the word is then all that remains, and the text is
    // emptied to end the loop.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
    // Only a line that already holds something can be closed, so an overlong word is accepted on
    // an empty line and no empty line is pushed.
    if (!line.empty() && text_width(longer, size, Weight::regular) > width) {
      lines.push_back(std::move(line));
      line = std::string(word);
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

struct ClueColumn {
  Direction direction;
  std::string_view heading;
};
constexpr ClueColumn kColumns[] = {{Direction::across, "Across"}, {Direction::down, "Down"}};

// The height of a column of clues at a size, or, given a page, their lines from top down.
double lay_out_clues(Direction direction, std::string_view heading, double x, double top,
                     double width, double size, PrintPage* page) {
  const double step = size * kLineGap;
  double baseline = top + ascent(kHeadingSize);
  // The heading is optional to draw but not to count: the baseline moves on in the same way with
  // or without a page.
  if (page != nullptr)
    add_text(*page, TextRole::heading, std::string(heading), x, baseline, kHeadingSize,
             Weight::bold);
  // From the heading's baseline to the first clue's: at clue size 10 this is 11 * 1.25 + 10 * 0.3
  // = 16.75 points.
  baseline += kHeadingSize * kLineGap + size * 0.3;
  // Two bold digits and a gap. Numbers are right-aligned in this box, so 7 and 12 end at the same
  // x and every clue text, wrapped lines included, starts at the box's right edge.
  const double number_box = text_width("00", size, Weight::bold) + kClueNumberGap;
  for (const Clue& clue : clues(direction)) {
    const std::vector<std::string> lines = wrap(clue.text, width - number_box, size);
    if (page != nullptr) {
      add_right_aligned(*page, TextRole::clue_number, std::to_string(clue.number),
                        x + number_box - kClueNumberGap, baseline, size, Weight::bold);
      double line_baseline = baseline;
      for (const std::string& line : lines) {
        add_text(*page, TextRole::clue, line, x + number_box, line_baseline, size, Weight::regular);
        line_baseline += step;
      }
    }
    // Runs in both modes, since the height depends on it: a clue of three lines at size 10 takes 3
    // * 12.5 = 37.5 points.
    baseline += step * static_cast<double>(lines.size());
  }
  // The loop leaves the baseline one step below the last line. Going back that step and adding the
  // part of the size below the baseline gives the bottom edge; taking off top makes it a height.
  return baseline - step + (size - ascent(size)) - top;
}

// The title block shared by both pages: the crossword's name and volume, then its date and maker
// (or, on the solution page, the word "Solution").
double lay_out_header(PrintPage& page, const PaperSize& paper, std::string_view right_below) {
  const double right = paper.width - kMargin;
  double baseline = kMargin + ascent(kTitleSize);
  add_text(page, TextRole::title, std::string(puzzle::kCrosswordName), kMargin, baseline,
           kTitleSize, Weight::bold);
  add_right_aligned(page, TextRole::title, std::string(puzzle::kVolume), right, baseline,
                    kTitleSize, Weight::bold);
  baseline += kSubtitleSize * 1.6;
  add_text(page, TextRole::subtitle, std::string(puzzle::kDate), kMargin, baseline, kSubtitleSize,
           Weight::regular);
  add_right_aligned(page, TextRole::subtitle, std::string(right_below), right, baseline,
                    kSubtitleSize, Weight::regular);
  // The y at which the grid may start. It does not depend on right_below, so both pages get the
  // same value and the solution page can use the puzzle page's grid_top.
  return baseline + kSubtitleSize * (1.0 - kFontAscent) + kHeaderGap;
}

void lay_out_footer(PrintPage& page, const PaperSize& paper) {
  add_text(page, TextRole::footer, std::string(puzzle::kCopyright), kMargin, paper.height - kMargin,
           kFooterSize, Weight::regular);
}

// The squares, their clue numbers and, where given, a letter in each white square.
void lay_out_grid(PrintPage& page, double x, double y, double cell, const auto& letter_of) {
  page.grid_x = x;
  page.grid_y = y;
  page.cell = cell;
  // Both sizes are rounded to half points. A cell of 30 gives 8.1, so 8 for the number, and 18.6,
  // so 18.5 for the letter.
  const double number_size = std::round(cell * 0.27 * 2.0) / 2.0;
  const double letter_size = std::round(cell * 0.62 * 2.0) / 2.0;
  for (int r = 1; r <= puzzle::kGridSize; ++r) {
    for (int c = 1; c <= puzzle::kGridSize; ++c) {
      // Rows and columns count from 1 in the layout, from 0 in kSquares.
      const Square& square =
          kSquares[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      const double left = x + cell * (c - 1);
      const double top = y + cell * (r - 1);
      page.squares.push_back({r, c, left, top, square.black});
      if (square.number != 0) {
        add_text(page, TextRole::cell_number, std::to_string(square.number), left + 1.6,
                 top + 1.2 + ascent(number_size), number_size, Weight::regular);
      }
      // letter_of answers 0 for a square that is to stay empty. Otherwise the letter is centred by
      // its own width, with its baseline 86% of the way down: 25.8 points in a cell of 30.
      if (const char letter = letter_of(square); letter != 0) {
        const std::string text(1, letter);
        const double width = text_width(text, letter_size, Weight::regular);
        add_text(page, TextRole::letter, text, left + (cell - width) / 2.0, top + cell * 0.86,
                 letter_size, Weight::regular);
      }
    }
  }
}

}  // namespace

PaperSize paper_size(Paper paper) { return paper == Paper::letter ? kLetter : kA4; }

PrintLayout make_print_layout(const PrintRequest& request) {
  PrintLayout layout{paper_size(request.paper), kCellLine, kBorderLine, {}};
  const PaperSize& paper = layout.paper;
  const double usable_width = paper.width - 2 * kMargin;
  const double column_width = (usable_width - kColumnGap) / 2.0;

  PrintPage puzzle_page;
  const double grid_top =
      lay_out_header(puzzle_page, paper, "Puzzle by " + std::string(puzzle::kMaker));
  // The footer's baseline lies on the bottom margin, so its top is one ascent higher; the clues
  // must end a gap above that.
  const double footer_top = paper.height - kMargin - ascent(kFooterSize) - kHeaderGap;

  // The largest clue size at which the grid still gets a square a pen can write in.
  double clue_size = kLargestClueSize;
  double clues_height = 0;
  double cell = 0;
  // Tries 10, 9.5 and so on down to 7, seven sizes at most. At 7 the loop ends whatever the cell
  // comes to, so the cell can then be under kSmallestCell. Half points are exact in a double, so
  // the comparison with 7 does hit.
  for (;; clue_size -= 0.5) {
    clues_height = 0;
    for (const ClueColumn& column : kColumns) {
      // The columns stand side by side, so the taller one sets the height.
      clues_height = std::max(clues_height, lay_out_clues(column.direction, column.heading, 0, 0,
                                                          column_width, clue_size, nullptr));
    }
    const double room = footer_top - grid_top - kGridGap - clues_height;
    // The smallest of three limits: the cap, the page's width and the height left over. With 13
    // squares a side, 350 points of room give 26.92, which the next line takes down to 26.75.
    cell = std::min({kLargestCell, usable_width / puzzle::kGridSize, room / puzzle::kGridSize});
    // Quarter points, rounded down and not to the nearest, so that the whole grid never outgrows
    // the room.
    cell = std::floor(cell * 4.0) / 4.0;
    if (cell >= kSmallestCell || clue_size <= kSmallestClueSize) break;
  }

  const double grid_side = cell * puzzle::kGridSize;
  // Centred between the margins: on A4 a cell of 30 makes a side of 390, and the grid starts at 40
  // + (515.28 - 390) / 2 = 102.64.
  const double grid_x = kMargin + (usable_width - grid_side) / 2.0;
  lay_out_grid(puzzle_page, grid_x, grid_top, cell,
               [&](const Square& square) { return player_letter(request.letters, square); });
  const double clues_top = grid_top + grid_side + kGridGap;
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    const double x = kMargin + static_cast<double>(i) * (column_width + kColumnGap);
    lay_out_clues(kColumns[i].direction, kColumns[i].heading, x, clues_top, column_width, clue_size,
                  &puzzle_page);
  }
  lay_out_footer(puzzle_page, paper);
  layout.pages.push_back(std::move(puzzle_page));

  if (request.with_solution) {
    PrintPage solution_page;
    lay_out_header(solution_page, paper, "Solution");
    // Black squares answer 0, so lay_out_grid() writes no letter in them.
    lay_out_grid(solution_page, grid_x, grid_top, cell,
                 [](const Square& square) { return square.black ? '\0' : square.solution; });
    lay_out_footer(solution_page, paper);
    layout.pages.push_back(std::move(solution_page));
  }
  return layout;
}

}  // namespace vemla::frontends::exports
