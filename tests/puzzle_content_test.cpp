// The fill and the clues, read from the game's own tables and held against the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>

#include "puzzle/clues.hpp"
#include "puzzle/grid.hpp"
#include "puzzle/solution.hpp"

namespace vemla::puzzle {
namespace {

// Checks the crossword's constant tables against each other, without running the game or drawing
// anything. Letters come from the solution panel's row texts through solution_cell, and read_word
// strings them into answers at the positions the word lists give. all_entries joins those answers
// with their clues for the tests on duplicates and clue wording. The row format and the match with
// the solution grid have tests of their own, since a shifted row text would spoil each answer read
// from it.
constexpr char kBlock = '\xDB';

// The cell of grid row r, column c (1-based) as the solution panel's row text holds it.
char solution_cell(int row, int column) {
  // Letters stand at the odd indexes with a separator on either side, so column 1 is index 1 and
  // column 13 is index 25.
  return kSolutionRows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(2 * column - 1)];
}

std::string read_word(const Word& word, bool across) {
  std::string letters;
  for (int i = 0; i < word.length; ++i) {
    letters += across ? solution_cell(word.row, word.column + i)
                      : solution_cell(word.row + i, word.column);
  }
  return letters;
}

// Name and answer are built strings the entry owns; clue is only a view and relies on the clue
// table's text outliving it.
struct Entry {
  std::string name;  // "1 Across"
  std::string answer;
  std::string_view clue;
};

std::vector<Entry> all_entries() {
  std::vector<Entry> entries;
  // A word and its clue are paired by index alone, so both tables must keep the same order.
  for (std::size_t i = 0; i < kClueCount; ++i) {
    entries.push_back({std::to_string(kAcrossWords[i].number) + " Across",
                       read_word(kAcrossWords[i], true), kAcrossClues[i]});
  }
  for (std::size_t i = 0; i < kClueCount; ++i) {
    entries.push_back({std::to_string(kDownWords[i].number) + " Down",
                       read_word(kDownWords[i], false), kDownClues[i]});
  }
  return entries;
}

std::string upper(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// Swaps the block byte for '#' so that failure messages stay readable.
std::string printable(std::string_view row) {
  std::string out(row);
  std::replace(out.begin(), out.end(), kBlock, '#');
  return out;
}

TEST(SolutionRows, HaveThePanelFormWithBlocksOnBlackSquaresAndCornerSeparators) {
  for (int r = 1; r <= kGridSize; ++r) {
    const std::string_view row = kSolutionRows[static_cast<std::size_t>(r - 1)];
    SCOPED_TRACE("solution row " + std::to_string(r) + " \"" + printable(row) + "\"");
    // An assertion, not an expectation: a shorter row would be indexed past its end below.
    ASSERT_EQ(row.size(), 27u);
    for (int pos = 1; pos <= 27; ++pos) {
      const char found = row[static_cast<std::size_t>(pos - 1)];
      char expected = ' ';
      if (pos % 2 == 0) {
        const int column = pos / 2;
        const bool black = kBlackSquareMap[static_cast<std::size_t>(r - 1)]
                                          [static_cast<std::size_t>(column - 1)] == '#';
        if (black) {
          expected = kBlock;
        } else {
          EXPECT_TRUE(found >= 'A' && found <= 'Z')
              << "column " << column << " holds '" << found << "'";
          // Any capital passes here, so there is no single expected character to compare;
          // AgreeWithTheSolutionGrid checks which letter it is.
          continue;
        }
      } else if ((r == 1 || r == kGridSize) && (pos == 3 || pos == 25)) {
        // Positions 3 and 25 separate columns 1 and 2, and 12 and 13. Filling them joins the
        // corner squares into one run of three blocks.
        expected = kBlock;
      }
      EXPECT_EQ(found, expected) << "position " << pos;
    }
  }
}

TEST(SolutionRows, TopAndBottomRowsOpenAndCloseWithThreeBlocks) {
  for (const std::string_view row : {kSolutionRows.front(), kSolutionRows.back()}) {
    EXPECT_EQ(row.substr(0, 4), std::string_view(" \xDB\xDB\xDB")) << printable(row);
    EXPECT_EQ(row.substr(23), std::string_view("\xDB\xDB\xDB ")) << printable(row);
  }
  // Adjoining black squares inside the grid stand as single blocks between spaces (row 5).
  EXPECT_EQ(kSolutionRows[4].substr(6, 7), std::string_view(" \xDB \xDB \xDB "))
      << printable(kSolutionRows[4]);
}

TEST(SolutionRows, AgreeWithTheSolutionGrid) {
  for (int r = 1; r <= kGridSize; ++r) {
    for (int c = 1; c <= kGridSize; ++c) {
      const char grid =
          kSolutionGrid[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      EXPECT_EQ(solution_cell(r, c), grid == '#' ? kBlock : grid) << "row " << r << " column " << c;
    }
  }
}

TEST(Fill, EveryWordHasItsLengthAndRunsBetweenBlackSquaresOrEdges) {
  // The bounds are tested first, so solution_cell is never asked for a cell outside the grid, and
  // the edge counts as closed like a black square.
  const auto is_white = [](int r, int c) {
    return r >= 1 && r <= kGridSize && c >= 1 && c <= kGridSize && solution_cell(r, c) != kBlock;
  };
  for (const bool across : {true, false}) {
    for (const Word& word : across ? kAcrossWords : kDownWords) {
      const std::string answer = read_word(word, across);
      SCOPED_TRACE(std::to_string(word.number) + (across ? " Across " : " Down ") + answer);
      EXPECT_EQ(answer.size(), static_cast<std::size_t>(word.length));
      EXPECT_TRUE(std::all_of(answer.begin(), answer.end(),
                              [](char ch) { return ch >= 'A' && ch <= 'Z'; }));
      const int dr = across ? 0 : 1;
      const int dc = across ? 1 : 0;
      // For an across word at column 3 with length 4, the cells tested are columns 2 and 7 of its
      // row.
      EXPECT_FALSE(is_white(word.row - dr, word.column - dc)) << "cell before the word is open";
      EXPECT_FALSE(is_white(word.row + dr * word.length, word.column + dc * word.length))
          << "cell after the word is open";
    }
  }
}

TEST(Fill, GivenCluesAndTheirAnswers) {
  EXPECT_EQ(kAcrossClues[0], "Bench");
  // The index is a place in the list, not a clue number: entry 27 is 49 Across.
  EXPECT_EQ(kAcrossWords[27].number, 49);
  EXPECT_EQ(kAcrossClues[27], "Sports officials (abbr.)");
  EXPECT_EQ(read_word(kAcrossWords[0], true), "SEAT");
  EXPECT_EQ(read_word(kAcrossWords[27], true), "REFS");
}

TEST(Fill, NoEntryAppearsTwice) {
  std::map<std::string, std::string> seen;
  for (const Entry& entry : all_entries()) {
    // On a duplicate, emplace keeps the earlier entry and returns it, so the message can name both
    // places.
    const auto [it, fresh] = seen.emplace(entry.answer, entry.name);
    EXPECT_TRUE(fresh) << entry.answer << " is both " << it->second << " and " << entry.name;
  }
}

TEST(Clues, UseOnlyLettersSpacesAndTheFourMarksWithinThreeToThirtyTwoCharacters) {
  for (const Entry& entry : all_entries()) {
    SCOPED_TRACE(entry.name + " \"" + std::string(entry.clue) + "\"");
    EXPECT_GE(entry.clue.size(), 3u);
    EXPECT_LE(entry.clue.size(), 32u);
    for (const char ch : entry.clue) {
      const bool allowed = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == ' ' ||
                           ch == '\'' || ch == '.' || ch == '(' || ch == ')';
      EXPECT_TRUE(allowed) << "character '" << ch << "'";
    }
    EXPECT_NE(entry.clue.front(), ' ');
    EXPECT_NE(entry.clue.back(), ' ');
  }
}

TEST(Clues, NoClueContainsItsOwnAnswer) {
  for (const Entry& entry : all_entries()) {
    // Answers are capitals, hence the raised clue. The search also matches inside longer words:
    // ART would be found in "Party".
    EXPECT_EQ(upper(entry.clue).find(entry.answer), std::string::npos)
        << entry.name << " " << entry.answer << " is clued \"" << entry.clue << "\"";
  }
}

}  // namespace
}  // namespace vemla::puzzle
