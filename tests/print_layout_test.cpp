// The printed page's layout, on both papers: everything on the page and inside its margins, a grid
// a pen can write in, nothing drawn over anything else, and the widths it measures agreeing with
// the font cairo finds on this machine.
#include "frontends/exports/print_layout.hpp"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "puzzle/grid.hpp"

namespace vemla::frontends::exports {
namespace {

using puzzle::kGridSize;

// Edges in points, with y growing down the page, so top is the smaller number.
struct Box {
  double left, top, right, bottom;
};
// A line's box, from the top of its tallest letters to its baseline.
Box box_of(const PrintText& text) {
  // Tails below the baseline are not part of the box; the margin test adds room for them itself.
  return {text.x, text.baseline - text.size * kFontCapHeight, text.x + text.width, text.baseline};
}
// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x 100
// and one starting there are apart.
bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A paper with the size its page must have, in points of 1/72 inch. A4's 210 mm is 210 / 25.4 * 72
// = 595.28.
struct Case {
  const char* name;
  Paper paper;
  double width, height;
};
constexpr Case kPapers[] = {{"A4", Paper::a4, 595.28, 841.89}, {"letter", Paper::letter, 612, 792}};

TEST(PrintLayout, OnePageUnlessTheSolutionIsAsked) {
  for (const Case& paper : kPapers) {
    const PrintLayout plain = make_print_layout({paper.paper, {}, false});
    // The sizes in the table are rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(plain.paper.width, paper.width, 0.01) << paper.name;
    EXPECT_NEAR(plain.paper.height, paper.height, 0.01) << paper.name;
    EXPECT_EQ(plain.pages.size(), 1u) << paper.name;
    EXPECT_EQ(make_print_layout({paper.paper, {}, true}).pages.size(), 2u) << paper.name;
  }
}

TEST(PrintLayout, EveryLineIsInsideTheMarginsAndNoneCrossesAnother) {
  for (const Case& paper : kPapers) {
    // The solution is asked for so that its page goes through the same checks.
    const PrintLayout layout = make_print_layout({paper.paper, {}, true});
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
      const PrintPage& page = layout.pages[p];
      const Box grid{page.grid_x, page.grid_y, page.grid_x + page.cell * kGridSize,
                     page.grid_y + page.cell * kGridSize};
      EXPECT_GE(grid.left, 36.0) << paper.name;
      EXPECT_LE(grid.right, paper.width - 36.0) << paper.name;
      // Each line is compared with those accepted before it, which covers every pair once and
      // never a line with itself. The list starts empty on each page, since lines on different
      // pages may share a place.
      std::vector<Box> outside_grid;
      for (const PrintText& text : page.texts) {
        const Box box = box_of(text);
        const std::string where =
            std::string(paper.name) + " page " + std::to_string(p + 1) + ": \"" + text.text + "\"";
        EXPECT_GE(box.left, 36.0) << where;
        EXPECT_LE(box.right, paper.width - 36.0) << where;
        EXPECT_GE(box.top, 36.0) << where;
        // A quarter of the text size is allowed for tails below the baseline. On letter paper,
        // 8-point text needs its baseline at 792 - 36 - 2 = 754 or higher up.
        EXPECT_LE(box.bottom + text.size * 0.25, paper.height - 36.0) << where;
        // Numbers and letters in the squares belong on the grid, so they leave after the margin
        // checks. The next test places them.
        if (text.role == TextRole::cell_number || text.role == TextRole::letter) continue;
        EXPECT_FALSE(overlap(box, grid)) << where << " is on the grid";
        for (const Box& other : outside_grid) {
          EXPECT_FALSE(overlap(box, other)) << where << " crosses another line";
        }
        outside_grid.push_back(box);
      }
    }
  }
}

TEST(PrintLayout, GridHasWritableSquaresWithTheirNumbersAndLettersInside) {
  Letters letters{};
  letters[0] = 'W';    // row 1, column 3: a numbered square
  // The letters are indexed by white square from 0, and 169 squares less 44 black ones leave 125,
  // so this is the last.
  letters[124] = 'M';  // row 13, column 11: a plain one
  for (const Case& paper : kPapers) {
    // The page is copied because the layout is a temporary; a reference into its pages would
    // dangle after this statement.
    const PrintPage page = make_print_layout({paper.paper, letters, false}).pages[0];
    // 20 points are 20 / 72 * 25.4 = 7.06 mm.
    EXPECT_GE(page.cell, 20.0) << paper.name << ": a square under 7 mm";
    ASSERT_EQ(page.squares.size(), 169u);
    int black = 0;
    for (const PrintSquare& square : page.squares) {
      // Squares count rows and columns from 1, the map from 0.
      const bool map_black = puzzle::kBlackSquareMap[static_cast<std::size_t>(square.row - 1)]
                                                    [static_cast<std::size_t>(square.column - 1)] ==
                             '#';
      EXPECT_EQ(square.black, map_black) << "row " << square.row << " column " << square.column;
      // Column 1 starts at the grid's own edge, and column 13 starts 12 cells further on.
      EXPECT_DOUBLE_EQ(square.x, page.grid_x + page.cell * (square.column - 1));
      EXPECT_DOUBLE_EQ(square.y, page.grid_y + page.cell * (square.row - 1));
      black += square.black ? 1 : 0;
    }
    EXPECT_EQ(black, 44);
    // Each number and letter inside one white square, and the two never touching.
    std::string letters_found;
    int numbers = 0;
    for (const PrintText& text : page.texts) {
      if (text.role != TextRole::cell_number && text.role != TextRole::letter) continue;
      const Box box = box_of(text);
      // Finds the square that holds the whole box, strictly inside all four edges. Text that
      // touches or crosses a line matches no square.
      const auto square = std::find_if(page.squares.begin(), page.squares.end(), [&](auto& s) {
        return box.left > s.x && box.right < s.x + page.cell && box.top > s.y &&
               box.bottom < s.y + page.cell;
      });
      // The iterator is dereferenced below, so a failed search has to end the test here.
      ASSERT_NE(square, page.squares.end()) << paper.name << ": \"" << text.text << "\"";
      EXPECT_FALSE(square->black) << "\"" << text.text << "\" on a black square";
      if (text.role == TextRole::letter) {
        letters_found += text.text;
        const std::pair<int, int> place{square->row, square->column};
        // This accepts either letter in its own square; the comparison with "WM" after the loop
        // makes sure that both appear, once each and in that order.
        EXPECT_TRUE((text.text == "W" && place == std::pair{1, 3}) ||
                    (text.text == "M" && place == std::pair{13, 11}))
            << text.text << " at row " << place.first << " column " << place.second;
        // The W shares its square with a number, which is where the two could collide.
        for (const PrintText& number : page.texts) {
          if (number.role == TextRole::cell_number) {
            EXPECT_FALSE(overlap(box, box_of(number))) << text.text << " on " << number.text;
          }
        }
      } else {
        ++numbers;
      }
    }
    EXPECT_EQ(letters_found, "WM") << paper.name;
    EXPECT_EQ(numbers, 50) << paper.name;
  }
}

TEST(PrintLayout, CluesStandUnderTheirHeadingsInTwoColumns) {
  for (const Case& paper : kPapers) {
    const PrintPage page = make_print_layout({paper.paper, {}, false}).pages[0];
    // Finds the first text that equals the name exactly. A missing heading is recorded as a
    // failure and gives an empty text, because a fatal assertion cannot be used in a function that
    // returns a value.
    const auto heading = [&](const std::string& name) {
      const auto it = std::find_if(page.texts.begin(), page.texts.end(),
                                   [&](const PrintText& t) { return t.text == name; });
      EXPECT_NE(it, page.texts.end()) << name;
      return it == page.texts.end() ? PrintText{} : *it;
    };
    const PrintText across = heading("Across");
    const PrintText down = heading("Down");
    // With both headings on one baseline, the check against Across below holds for the Down column
    // too.
    EXPECT_DOUBLE_EQ(across.baseline, down.baseline);
    int across_clues = 0;
    int down_clues = 0;
    for (const PrintText& text : page.texts) {
      if (text.role != TextRole::clue_number) continue;
      EXPECT_GT(text.baseline, across.baseline) << text.text;
      // The Down heading's left edge divides the columns, so a clue that lands in the wrong column
      // upsets both counts.
      if (text.x < down.x) {
        ++across_clues;
      } else {
        ++down_clues;
      }
    }
    EXPECT_EQ(across_clues, 29) << paper.name;
    EXPECT_EQ(down_clues, 29) << paper.name;
  }
}

// The layout measures with its own table so that every renderer agrees; it must be the font's.
TEST(PrintFont, AdvanceTableIsTheFontThatFontconfigFinds) {
  for (const Weight weight : {Weight::regular, Weight::bold}) {
    const std::string query =
        std::string(kPrintFontFamily) + (weight == Weight::bold ? ":weight=bold" : "");
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
    // Fontconfig needs both substitutions, the configuration's and then the defaults, before a
    // match; the null argument means the current configuration.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    ASSERT_NE(found, nullptr) << query;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(found);
    // Nothing is painted; the one-pixel surface exists because cairo measures text through a
    // context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics are rounded to whole pixels, which would hide small differences from the
    // table.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_set_font_face(cr, face);
    // At this size one font unit is one unit of the context, so the advances can be compared with
    // the table without scaling.
    cairo_set_font_size(cr, kFontUnitsPerEm);
    for (char c = ' '; c <= '~'; ++c) {
      const char text[2] = {c, 0};
      cairo_text_extents_t extents{};
      cairo_text_extents(cr, text, &extents);
      // The advance is compared, not the inked width, since it is what moves the pen: a space has
      // no ink but still takes room.
      EXPECT_NEAR(extents.x_advance, advance_units(c, weight), 0.01) << query << ": '" << c << "'";
    }
    // Everything made in this pass is released before the next weight, and before the resets
    // below, which need all cairo objects gone.
    cairo_font_options_destroy(options);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(face);
    FcPatternDestroy(found);
    FcPatternDestroy(wanted);
  }
  // What cairo and fontconfig keep for the process, freed for the leak check.
  cairo_debug_reset_static_data();
  // Fontconfig is closed last because cairo's font caches can still refer to its data until they
  // are reset.
  FcFini();
}

}  // namespace
}  // namespace vemla::frontends::exports
