// The ipuz export read back as JSON and held against the format's field list for a crossword
// (version 2): the required fields, the puzzle's numbers and blocks, the solution, every clue by
// number and direction, the player's letters in "saved", and the puzzle's name, maker and date.
#include "frontends/exports/ipuz_file.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/solution.hpp"

namespace vemla::frontends::exports {
namespace {

using nlohmann::json;
using namespace vemla::puzzle;

// Each test builds the ipuz text through parsed, reads it back as JSON and compares it with the
// puzzle module's own tables: the black square map, the solution grid and the clue lists. The
// numbers come from number_the_grid, which works from the map alone and so checks the export
// independently. Both rest on white, which answers false for a place off the grid, so the edge
// acts as a black square and a caller may ask about r - 1 or c + 1 freely. Its range checks must
// stay ahead of the lookup, since -1 cast to size_t would index far outside the map.
bool white(int r, int c) {
  return r >= 0 && r < kGridSize && c >= 0 && c < kGridSize &&
         kBlackSquareMap[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '.';
}

// The standard numbering, worked out afresh from the map: a white square that starts a word of
// two or more letters across or down gets the next number, in reading order.
struct Numbering {
  // A square that starts no word keeps 0, and the puzzle test expects that same 0 in the export.
  int number[13][13] = {};
  // The sets iterate in ascending order, which the clue test uses to match the n-th number with
  // the n-th clue text.
  std::set<int> across, down;
};
Numbering number_the_grid() {
  Numbering n;
  int next = 0;
  for (int r = 0; r < kGridSize; ++r) {
    for (int c = 0; c < kGridSize; ++c) {
      if (!white(r, c)) continue;
      // A word starts where the square before it is black or off the grid and the one after it is
      // white; a run of one square therefore gets no number.
      const bool across = !white(r, c - 1) && white(r, c + 1);
      const bool down = !white(r - 1, c) && white(r + 1, c);
      if (!across && !down) continue;
      // The count goes up once even when both an across and a down word start here, so the two
      // share one number and it enters both sets.
      n.number[r][c] = ++next;
      if (across) n.across.insert(next);
      if (down) n.down.insert(next);
    }
  }
  return n;
}

// The index is the white cell's number less one, counted in reading order: 0 is cell 1 and 124 is
// cell 125, the last. The other entries stay zero, and the saved test expects an empty string for
// them.
Letters some_letters() {
  Letters letters{};
  letters[0] = 'S';    // row 1, column 3
  letters[7] = 'N';    // row 1, column 11
  letters[59] = 'Q';   // row 7, column 4
  letters[124] = 'H';  // row 13, column 11
  return letters;
}

json parsed(const Letters& letters, bool with_saved) {
  const std::string text = build_ipuz_file(letters, with_saved);
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception, so the failure message can show the text.
  json ipuz = json::parse(text, nullptr, false);
  EXPECT_FALSE(ipuz.is_discarded()) << "not JSON:\n" << text;
  return ipuz;
}

TEST(IpuzFile, CarriesTheFieldsACrosswordMustHave) {
  const json ipuz = parsed(some_letters(), true);
  // The value() calls below throw on anything but an object, so the test has to stop here if it
  // got something else.
  ASSERT_TRUE(ipuz.is_object());
  EXPECT_EQ(ipuz.value("version", ""), "http://ipuz.org/v2");
  ASSERT_TRUE(ipuz.contains("kind") && ipuz["kind"].is_array());
  EXPECT_EQ(ipuz["kind"], json::array({"http://ipuz.org/crossword#1"}));
  // A braced list made up of pairs that start with a string becomes a JSON object, not an array of
  // arrays.
  EXPECT_EQ(ipuz["dimensions"], json({{"width", 13}, {"height", 13}}));
  for (const char* field : {"puzzle", "solution", "saved", "clues"}) {
    EXPECT_TRUE(ipuz.contains(field)) << "no \"" << field << "\"";
  }
  EXPECT_EQ(ipuz.value("title", ""), "The KESTRAVON Crossword VOL I - 8");
  EXPECT_EQ(ipuz.value("author", ""), "Ambrelquist");
  EXPECT_EQ(ipuz.value("copyright", ""), "(c) 1995 Ambrelquist");
  EXPECT_EQ(ipuz.value("date", ""), "04/03/1995") << "the format's dates are mm/dd/yyyy";
  EXPECT_EQ(ipuz.value("block", ""), "#");
  // Every field is one the format names for a crossword; a misspelt one would be ignored.
  const std::set<std::string> known{
      "version", "kind",       "copyright",   "publisher",  "publication", "url",        "uniqueid",
      "title",   "intro",      "explanation", "annotation", "author",      "editor",     "date",
      "notes",   "difficulty", "origin",      "block",      "empty",       "dimensions", "puzzle",
      "saved",   "solution",   "clues",       "styles"};
  for (const auto& [field, value] : ipuz.items()) {
    EXPECT_TRUE(known.contains(field)) << "unknown field \"" << field << "\"";
  }
}

TEST(IpuzFile, PuzzleHoldsTheBlocksAndTheStandardNumbers) {
  const json ipuz = parsed(Letters{}, false);
  const Numbering numbering = number_the_grid();
  ASSERT_EQ(ipuz["puzzle"].size(), 13u);
  int blocks = 0;
  for (int r = 0; r < kGridSize; ++r) {
    const json& row = ipuz["puzzle"][static_cast<std::size_t>(r)];
    ASSERT_EQ(row.size(), 13u) << "row " << r + 1;
    for (int c = 0; c < kGridSize; ++c) {
      const json& cell = row[static_cast<std::size_t>(c)];
      if (!white(r, c)) {
        EXPECT_EQ(cell, "#") << "row " << r + 1 << " column " << c + 1;
        ++blocks;
      } else {
        EXPECT_EQ(cell, numbering.number[r][c]) << "row " << r + 1 << " column " << c + 1;
      }
    }
  }
  // 13 x 13 = 169 squares less the 125 white cells leaves 44.
  EXPECT_EQ(blocks, 44);
}

TEST(IpuzFile, SolutionHoldsEveryLetter) {
  const json ipuz = parsed(Letters{}, false);
  ASSERT_EQ(ipuz["solution"].size(), 13u);
  for (int r = 0; r < kGridSize; ++r) {
    std::string row;
    for (const json& cell : ipuz["solution"][static_cast<std::size_t>(r)]) {
      // get throws if a cell is not a string. Joining the cells lets one comparison cover the
      // letters, their order and the row's length.
      row += cell.get<std::string>();
    }
    EXPECT_EQ(row, kSolutionGrid[static_cast<std::size_t>(r)]) << "row " << r + 1;
  }
}

TEST(IpuzFile, CluesGoByNumberUnderAcrossAndDown) {
  const json ipuz = parsed(Letters{}, false);
  const Numbering numbering = number_the_grid();
  // The members are references, so the tables and the numbering must outlive each Direction;
  // numbering is a local of the test for that reason.
  struct Direction {
    const char* name;
    const std::array<std::string_view, kClueCount>& texts;
    const std::set<int>& numbers;
  };
  for (const Direction& d : {Direction{"Across", kAcrossClues, numbering.across},
                             Direction{"Down", kDownClues, numbering.down}}) {
    ASSERT_TRUE(ipuz["clues"].contains(d.name)) << d.name;
    const json& list = ipuz["clues"][d.name];
    // This has to be fatal, because the loop below indexes list by position.
    ASSERT_EQ(list.size(), d.numbers.size()) << d.name;
    std::size_t i = 0;
    for (const int number : d.numbers) {
      // The position i picks the text while the set gives the number: were the numbers 1 and 5,
      // list[1] would have to be 5 with texts[1].
      EXPECT_EQ(list[i], json::array({number, d.texts[i]})) << d.name << " clue " << i + 1;
      ++i;
    }
  }
  EXPECT_EQ(ipuz["clues"].size(), 2u);
}

TEST(IpuzFile, SavedHoldsThePlayersLettersAndOnlyWhenAsked) {
  const json ipuz = parsed(some_letters(), true);
  const json& saved = ipuz["saved"];
  ASSERT_EQ(saved.size(), 13u);
  // Rows and columns count from 1 here, hence the r + 1 and c + 1 in the comparison below.
  const std::pair<std::pair<int, int>, const char*> filled[] = {
      {{1, 3}, "S"}, {{1, 11}, "N"}, {{7, 4}, "Q"}, {{13, 11}, "H"}};
  int letters = 0;
  for (int r = 0; r < kGridSize; ++r) {
    for (int c = 0; c < kGridSize; ++c) {
      const json& cell = saved[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      std::string expected = white(r, c) ? "" : "#";
      for (const auto& [place, letter] : filled) {
        if (place == std::pair{r + 1, c + 1}) expected = letter;
      }
      EXPECT_EQ(cell, expected) << "row " << r + 1 << " column " << c + 1;
      if (cell != "" && cell != "#") ++letters;
    }
  }
  EXPECT_EQ(letters, 4);
  EXPECT_FALSE(parsed(some_letters(), false).contains("saved")) << "--blank keeps no letters";
}

}  // namespace
}  // namespace vemla::frontends::exports
