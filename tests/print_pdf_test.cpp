// The printed page as a reader sees it: vemla-headless --export-pdf, then poppler's pdfinfo for
// the pages and paper, pdftotext for the clues under their headings and the letters in their
// squares, and pdftoppm for the black squares on the rendered pixels.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/exports/print_layout.hpp"
#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/solution.hpp"
#include "support/temp_folder.hpp"

namespace vemla::frontends::exports {
namespace {

using vemla::testing::kSaveName;

namespace fs = std::filesystem;

// The outcome of one shell command. A status of 0 means it ended by itself with success; -1 stands
// for a command that did not exit normally, such as one ended by a signal.
struct Ran {
  int status = -1;
  std::string out;
};

// Reads in binary mode so that CR LF pairs and 0xFF bytes come back unchanged, which the progress
// file comparison below depends on. A file that cannot be opened gives an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// Each test gets a fresh folder of its own, in which the export, the poppler tools and the
// progress file meet. A test usually calls export_pdf, which leaves page.pdf there, and then run
// with a tool that reads it. Each export replaces the page.pdf before it, so the order of these
// calls matters.
class PrintPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vemla-pdf.XXXXXX").string();
    // mkdtemp replaces the six X characters in pattern itself, so dir_ may take the path only
    // after this call. A failure here is fatal, and gtest then skips the test body.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A command in the test's folder; its standard output comes back.
  Ran run(const std::string& command) {
    // The cd makes page.pdf and the progress file resolve inside dir_. Each command overwrites
    // out.txt and err.txt, so they are read before the next one runs.
    const std::string full = "cd '" + dir_.string() + "' && " + command + " >out.txt 2>err.txt";
    const int raw = std::system(full.c_str());
    // std::system gives a wait status, not the exit code: on Linux an exit code of 1 arrives as
    // 256, and WEXITSTATUS turns it back into 1.
    Ran result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir_ / "out.txt")};
    // The failure is recorded without ending the test, so the caller still gets the output and its
    // own checks add to the report.
    if (result.status != 0) ADD_FAILURE() << command << ": " << read_file(dir_ / "err.txt");
    return result;
  }
  void export_pdf(const std::string& options) {
    run(std::string(VEMLA_HEADLESS_PATH) + " --export-pdf page.pdf " + options);
  }

  fs::path dir_;
};

TEST_F(PrintPdf, PdfinfoGivesThePagesOnThePaperAsked) {
  struct Case {
    const char* options;
    const char* pages;
    const char* size;
  };
  // The first case gives no options and so fixes the defaults: one page of A4. The solution adds a
  // second page, the progress does not. The last case also covers the --paper=letter spelling.
  const Case cases[] = {
      {"", "Pages:           1", "Page size:       595.276 x 841.89 pts (A4)"},
      {"--paper a4 --with-solution", "Pages:           2", "595.276 x 841.89 pts (A4)"},
      {"--paper letter", "Pages:           1", "Page size:       612 x 792 pts (letter)"},
      {"--paper=letter --with-solution --with-progress", "Pages:           2",
       "612 x 792 pts (letter)"},
  };
  for (const Case& c : cases) {
    export_pdf(c.options);
    const std::string info = run("pdfinfo page.pdf").out;
    EXPECT_NE(info.find(c.pages), std::string::npos) << c.options << "\n" << info;
    EXPECT_NE(info.find(c.size), std::string::npos) << c.options << "\n" << info;
    EXPECT_NE(info.find("Title:           The KESTRAVON Crossword VOL I - 8, April 3, 1995"),
              std::string::npos)
        << info;
  }
}

// pdftotext -layout keeps the two columns side by side: the Down column starts where its
// heading does, and every line splits there.
TEST_F(PrintPdf, PdftotextShowsEveryClueWithItsNumberUnderItsHeading) {
  for (const char* paper : {"a4", "letter"}) {
    export_pdf(std::string("--paper ") + paper);
    const std::string text = run("pdftotext -layout page.pdf -").out;
    std::istringstream lines(text);
    std::string line;
    std::size_t down_column = std::string::npos;
    std::vector<std::string> across, down;
    while (std::getline(lines, line)) {
      // Lines before the headings, such as the title, are passed over. The heading line itself
      // only sets the column and is not taken for a clue.
      if (down_column == std::string::npos) {
        const std::size_t a = line.find("Across");
        const std::size_t d = line.find("Down");
        if (a != std::string::npos && d != std::string::npos && a < d) down_column = d;
        continue;
      }
      const auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
      };
      // The column is held to the line's length. With Down at column 60, a line of 40 characters
      // is all left half, and the right half is empty without calling substr past the end, which
      // would throw.
      const std::string left = trimmed(line.substr(0, std::min(down_column, line.size())));
      const std::string right = line.size() > down_column ? trimmed(line.substr(down_column)) : "";
      if (left.starts_with("(c)") || left.starts_with("\f")) break;  // the footer, the page's end
      if (!left.empty()) across.push_back(left);
      if (!right.empty()) down.push_back(right);
    }
    ASSERT_NE(down_column, std::string::npos) << paper << ": no Across and Down headings\n" << text;
    std::vector<std::string> want_across, want_down;
    // The same index runs through the word and clue tables of both directions. Each clue has to
    // come out on one line: a clue wrapped onto a second line would add an entry and the vectors
    // would differ.
    for (std::size_t i = 0; i < puzzle::kClueCount; ++i) {
      want_across.push_back(std::to_string(puzzle::kAcrossWords[i].number) + " " +
                            std::string(puzzle::kAcrossClues[i]));
      want_down.push_back(std::to_string(puzzle::kDownWords[i].number) + " " +
                          std::string(puzzle::kDownClues[i]));
    }
    EXPECT_EQ(across, want_across) << paper << "\n" << text;
    EXPECT_EQ(down, want_down) << paper << "\n" << text;
    EXPECT_NE(text.find("The KESTRAVON Crossword"), std::string::npos) << text;
    EXPECT_NE(text.find("April 3, 1995"), std::string::npos) << text;
  }
}

// A binary PGM as pdftoppm -gray writes it.
struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  // Pixels lie row after row, so (x, y) is at y * width + x, and both must be inside the picture.
  // The cast keeps white at 255; a signed char would give -1.
  int at(int x, int y) const {
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]);
  }
};
// Reads the header's four fields and then one byte for each pixel. max is read to move past it.
// Failed checks are recorded, but the image is still returned.
Gray read_pgm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  Gray image;
  in >> magic >> image.width >> image.height >> max;
  // Exactly one whitespace byte parts the header from the pixels. Skipping more would swallow
  // pixels whose values happen to be those of spaces or line ends.
  in.get();
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), '\0');
  in.read(image.pixels.data(), static_cast<std::streamsize>(image.pixels.size()));
  EXPECT_EQ(magic, "P5");
  EXPECT_TRUE(in) << "short PGM " << path;
  return image;
}

TEST_F(PrintPdf, PdftoppmShowsTheFortyFourBlackSquaresInTheirPlaces) {
  constexpr int kDpi = 100;
  // The layout is measured in points, 72 to the inch, and the picture in pixels. At 100 dpi a
  // letter page 612 points wide becomes 850 pixels.
  const double scale = kDpi / 72.0;
  for (const auto& [paper, name] : {std::pair{Paper::a4, "a4"}, {Paper::letter, "letter"}}) {
    export_pdf(std::string("--with-progress --paper ") + name);
    // With -singlefile the picture is named page.pgm, with no page number added.
    run("pdftoppm -r " + std::to_string(kDpi) + " -gray -singlefile page.pdf page");
    const Gray image = read_pgm(dir_ / "page.pgm");
    // The layout code says where the squares should be, and the rendered picture shows whether
    // they are there. Its y runs down from the top of the page, as the picture's rows do.
    const PrintPage layout = make_print_layout({paper, {}, false}).pages[0];
    ASSERT_NEAR(image.width, paper_size(paper).width * scale, 1);
    int black = 0;
    std::string map;
    for (int r = 0; r < puzzle::kGridSize; ++r) {
      for (int c = 0; c < puzzle::kGridSize; ++c) {
        // The lower right of a square: clear of its number and its letter.
        const int x = static_cast<int>((layout.grid_x + layout.cell * (c + 0.85)) * scale);
        const int y = static_cast<int>((layout.grid_y + layout.cell * (r + 0.88)) * scale);
        // The mean of a 3 by 3 patch decides the colour: below 64 is black, above 192 is white,
        // and anything between fails. Three black pixels among six white ones give 6 * 255 / 9 =
        // 170, which counts as grey.
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) sum += image.at(x + dx, y + dy);
        }
        const bool dark = sum / 9 < 64;
        EXPECT_TRUE(dark || sum / 9 > 192)
            << name << ": row " << r + 1 << " column " << c + 1 << " is grey (" << sum / 9 << ")";
        map += dark ? '#' : '.';
        black += dark ? 1 : 0;
      }
      map += '\n';
    }
    std::string want;
    for (const std::string_view row : puzzle::kBlackSquareMap) want += std::string(row) + "\n";
    // Comparing the maps checks the places, and a mismatch prints the whole grid. The count of 44
    // is what 13 * 13 = 169 squares leave after the 125 cells.
    EXPECT_EQ(map, want) << name;
    EXPECT_EQ(black, 44) << name;
  }
}

// The grid stands in the middle of the page's width, on the puzzle page and the solution page:
// along a line through its middle row, the outermost dark pixels (its border) are as far from the
// left edge of the rendered page as from the right.
TEST_F(PrintPdf, TheGridIsCentredAcrossEachPage) {
  constexpr int kDpi = 100;
  const double scale = kDpi / 72.0;
  for (const auto& [paper, name] : {std::pair{Paper::a4, "a4"}, {Paper::letter, "letter"}}) {
    export_pdf(std::string("--with-solution --paper ") + name);
    // Without -singlefile each page gets its own picture, page-1.pgm and page-2.pgm.
    run("pdftoppm -r " + std::to_string(kDpi) + " -gray page.pdf page");
    const PrintLayout layout = make_print_layout({paper, {}, true});
    ASSERT_EQ(layout.pages.size(), 2U);
    for (int page = 1; page <= 2; ++page) {
      const Gray image = read_pgm(dir_ / ("page-" + std::to_string(page) + ".pgm"));
      const PrintPage& laid = layout.pages[static_cast<std::size_t>(page - 1)];
      const int y = static_cast<int>((laid.grid_y + laid.cell * puzzle::kGridSize / 2) * scale);
      // These starting values cross over, so a row with no dark pixel leaves left at the width and
      // right at -1, and the ASSERT_LE below reports it.
      int left = image.width;
      int right = -1;
      for (int x = 0; x < image.width; ++x) {
        if (image.at(x, y) >= 128) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
      ASSERT_LE(left, right) << name << " page " << page << ": no grid on row " << y;
      // The pixels before left are one margin and those after right the other. In a width of 850
      // with the border from 100 to 749, both are 100. One pixel of difference is allowed for
      // rounding.
      EXPECT_LE(std::abs(left - (image.width - 1 - right)), 1)
          << name << " page " << page << ": the grid spans pixels " << left << " to " << right
          << " of " << image.width;
    }
  }
}

TEST_F(PrintPdf, WithProgressThePlayersLettersStandInTheirSquares) {
  // Row 1: cells 1..4 hold S, E, A, T in columns 3..6; cell 5 (column 8) stays empty.
  std::string line(125, '\xFF');
  line.replace(0, 4, "SEAT");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the export reads it.
  std::ofstream(dir_ / kSaveName, std::ios::binary) << line << "\r\n1\r\n";
  const PrintPage layout = make_print_layout({Paper::a4, {}, false}).pages[0];
  // Gives the text inside one square, with row and column counted from 1. pdftotext takes its crop
  // box at 72 dpi by default, so the layout's points serve directly, cut to whole numbers. It
  // reads whichever page.pdf was exported last.
  const auto square_text = [&](int row, int column) {
    const auto at = [](double v) { return std::to_string(static_cast<int>(v)); };
    return run("pdftotext -f 1 -l 1 -x " + at(layout.grid_x + layout.cell * (column - 1)) + " -y " +
               at(layout.grid_y + layout.cell * (row - 1)) + " -W " + at(layout.cell) + " -H " +
               at(layout.cell) + " page.pdf -")
        .out;
  };
  export_pdf("--with-progress");
  EXPECT_NE(square_text(1, 3).find('S'), std::string::npos) << square_text(1, 3);
  EXPECT_NE(square_text(1, 6).find('T'), std::string::npos) << square_text(1, 6);
  // Only capitals are looked for, because an empty square may still show its printed number.
  EXPECT_EQ(square_text(1, 8).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
      << square_text(1, 8);
  export_pdf("");
  EXPECT_EQ(square_text(1, 3).find('S'), std::string::npos) << "letters without --with-progress";
  EXPECT_EQ(read_file(dir_ / kSaveName), line + "\r\n1\r\n") << "the progress file changed";
}

// The solution page shows the solution's letters, never the player's: cells 1..4 (row 1, columns
// 3..6) hold Z, Z, Z, Z where the solution has S, E, A, T.
TEST_F(PrintPdf, TheSolutionPageShowsTheSolutionWhateverThePlayerWrote) {
  std::string line(125, '\xFF');
  // Z differs from S, E, A and T, so the letter found in a square tells whose it is.
  line.replace(0, 4, "ZZZZ");
  std::ofstream(dir_ / kSaveName, std::ios::binary) << line << "\r\n1\r\n";
  export_pdf("--with-progress --with-solution");
  const PrintLayout layout = make_print_layout({Paper::a4, {}, true});
  ASSERT_EQ(layout.pages.size(), 2U);
  for (int column = 3; column <= 6; ++column) {
    for (int page = 1; page <= 2; ++page) {
      const PrintPage& laid = layout.pages[static_cast<std::size_t>(page - 1)];
      const auto at = [](double v) { return std::to_string(static_cast<int>(v)); };
      const std::string text =
          run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " -x " +
              at(laid.grid_x + laid.cell * (column - 1)) + " -y " + at(laid.grid_y) + " -W " +
              at(laid.cell) + " -H " + at(laid.cell) + " page.pdf -")
              .out;
      // Column 3 is index 2 of the solution's first row, an S. Page 1 must show Z there and no S,
      // page 2 S and no Z. Checking both ways also catches a page that prints the two letters over
      // each other.
      const char want = page == 1 ? 'Z' : puzzle::kSolutionGrid[0][column - 1];
      const char other = page == 1 ? puzzle::kSolutionGrid[0][column - 1] : 'Z';
      EXPECT_NE(text.find(want), std::string::npos)
          << "page " << page << ", row 1 column " << column << ": \"" << text << "\"";
      EXPECT_EQ(text.find(other), std::string::npos)
          << "page " << page << ", row 1 column " << column << ": \"" << text << "\"";
    }
  }
}

}  // namespace
}  // namespace vemla::frontends::exports
