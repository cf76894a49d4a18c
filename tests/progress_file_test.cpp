// The progress file: its exact bytes, and what the restore makes of files not in that form.
#include "save/progress_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/printers.hpp"
#include "support/temp_folder.hpp"

namespace vemla::save {

// gtest finds this function through the namespace of its argument, so it stands in vemla::save and
// outside the unnamed namespace. The enum's value indexes the names, so their order must follow
// the enumerators, and a new flaw needs its name at the same place.
void PrintTo(ProgressFileFlaw flaw, std::ostream* out) {
  constexpr const char* kNames[] = {
      "none", "wrong_size", "wrong_line_ends", "stray_cell_byte", "bad_cursor_cell", "no_letters"};
  *out << kNames[static_cast<int>(flaw)];
}

namespace {

namespace fs = std::filesystem;

using testing::kSaveName;

// Gives each test an empty folder and a Files over it. Tests write through the code under test and
// look at the bytes through the folder, or put bytes in the folder and read them back through the
// code.
struct ProgressFile : ::testing::Test {
  ProgressFile() { storage.arm_error_trap(); }
  testing::TempFolder folder;
  // Members are built in the order of their declaration: storage needs dir, and dir refers into
  // folder. Moving folder below either would use it before it exists.
  const fs::path& dir = folder.path();
  platform::Files storage{dir};
  platform::Files& files() { return storage; }

  std::string file_bytes() const { return folder.get(kSaveName); }
  void put_file(const std::string& bytes) const { folder.put(kSaveName, bytes); }
};

// A line of 125 empty cells, one 0xFF byte each, without its line end.
std::string empty_line() { return std::string(125, '\xFF'); }

TEST_F(ProgressFile, WritesTheTwoLinesByteForByte) {
  puzzle::Board board;
  // Cells count from 1, so cell 3 is the third byte, after two empty ones. The whole file is 125 +
  // 2 + 5 + 2 = 134 bytes.
  board.set_letter(3, 'A');
  board.current_cell = 125;
  ASSERT_EQ(write_progress(files(), kSaveName, board), platform::ErrorCode::none);
  std::string expected = std::string(2, '\xFF') + "A" + std::string(122, '\xFF') + "\r\n 125 \r\n";
  EXPECT_EQ(file_bytes(), expected);
}

TEST_F(ProgressFile, LengthFollowsTheCursorCellsDigits) {
  struct Case {
    int cell;
    std::size_t size;
    std::string tail;
  };
  // The fixed part is 125 cells, two line ends of two bytes and the two spaces round the number,
  // 131 bytes in all. One digit gives 132, two give 133 and three give 134, so the cases stand on
  // both sides of each step.
  for (const Case& c : {Case{7, 132, " 7 \r\n"}, Case{10, 133, " 10 \r\n"},
                        Case{99, 133, " 99 \r\n"}, Case{100, 134, " 100 \r\n"}}) {
    puzzle::Board board;
    board.current_cell = c.cell;
    ASSERT_EQ(write_progress(files(), kSaveName, board), platform::ErrorCode::none);
    const std::string bytes = file_bytes();
    SCOPED_TRACE("cursor cell " + std::to_string(c.cell));
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(bytes.substr(0, 127), empty_line() + "\r\n");
    EXPECT_EQ(bytes.substr(127), c.tail);
    // The second save goes over the first one's file and carries a letter, so it also shows that
    // nothing of the old contents is left behind. progress_bytes has to agree with what
    // write_progress put on disk.
    board.set_letter(c.cell, 'Q');
    ASSERT_EQ(write_progress(files(), kSaveName, board), platform::ErrorCode::none);
    EXPECT_EQ(progress_bytes(board), file_bytes()) << "the bytes of a file written whole at once";
  }
}

TEST_F(ProgressFile, SaveThenRestoreGivesTheSameGame) {
  puzzle::Board board;
  // Fills each third cell from 1 to 124 and leaves gaps between, so a letter that moves to a
  // neighbouring cell is noticed. The letters run round the alphabet: cell 25 gets Z and cell 52
  // gets A.
  for (int cell = 1; cell <= 125; cell += 3)
    board.set_letter(cell, static_cast<char>('A' + cell % 26));
  board.current_cell = 64;
  ASSERT_EQ(write_progress(files(), kSaveName, board), platform::ErrorCode::none);
  auto progress = read_progress(files(), kSaveName);
  ASSERT_TRUE(progress.has_value());
  EXPECT_EQ(progress->letters, board.letters);
  EXPECT_EQ(progress->cursor_cell, 64);
  EXPECT_TRUE(progress->letters_found);
}

TEST_F(ProgressFile, NoFileIsNothingToRestore) {
  EXPECT_FALSE(read_progress(files(), kSaveName).has_value());
  // The error code has to outlive the read, since the empty result alone does not say why there is
  // no game.
  EXPECT_EQ(files().error_code(), platform::ErrorCode::file_not_found);
}

// Files that the game never writes. Each must leave every cell empty or one capital and the
// cursor on a cell; the comment of each case says what we decided.
TEST_F(ProgressFile, FilesNotInTheGamesFormAreReadSafely) {
  const std::string letters_a = "A" + std::string(124, '\xFF');
  struct Case {
    const char* what;
    std::string bytes;
    bool letters_found;
    char cell1;    // the letter that lands in cell 1
    char cell125;  // and in cell 125
    int cursor;
  };
  // The two lines are judged apart. A bad second line leaves the letters alone and puts the cursor
  // on cell 1: 125 is kept, 126 becomes 1. In the same way a line without letters still gives its
  // cursor cell, as with 77, and only letters_found turns false.
  const Case cases[] = {
      {"the game's own form", letters_a + "\r\n 9 \r\n", true, 'A', 0, 9},
      {"an empty file has no letters", "", false, 0, 0, 1},
      {"only empty cells", empty_line() + "\r\n 77 \r\n", false, 0, 0, 77},
      {"a short line leaves the rest empty", "AB\r\n 2 \r\n", true, 'A', 0, 2},
      {"a long line is cut at 125 cells", std::string(130, 'Z') + "\r\n 5 \r\n", true, 'Z', 'Z', 5},
      {"lower case is taken as its capital", "q" + std::string(123, '\xFF') + "x\r\n 3 \r\n", true,
       'Q', 'X', 3},
      {"other bytes are empty cells", "1" + std::string(123, ' ') + "\x01\r\n 4 \r\n", false, 0, 0,
       4},
      {"no second line puts the cursor on cell 1", letters_a + "\r\n", true, 'A', 0, 1},
      {"a second line that is no number", letters_a + "\r\nabc\r\n", true, 'A', 0, 1},
      {"a cursor cell of 0", letters_a + "\r\n 0 \r\n", true, 'A', 0, 1},
      {"the last cell", letters_a + "\r\n 125 \r\n", true, 'A', 0, 125},
      {"a cursor cell past 125", letters_a + "\r\n 126 \r\n", true, 'A', 0, 1},
      {"a negative cursor cell", letters_a + "\r\n-5 \r\n", true, 'A', 0, 1},
      {"a cursor cell that overflows", letters_a + "\r\n 99999 \r\n", true, 'A', 0, 1},
      {"bare LF line ends", letters_a + "\n 12 \n", true, 'A', 0, 12},
      {"a bare LF, then CR LF", letters_a + "\n 12 \r\n", true, 'A', 0, 12},
      // After a bare LF the cursor cell keeps the same bounds as after CR LF.
      {"bare LF, the last cell", letters_a + "\n 125 \n", true, 'A', 0, 125},
      {"bare LF, a cursor cell past 125", letters_a + "\n 126 \n", true, 'A', 0, 1},
      {"bare LF, a cursor cell of 0", letters_a + "\n 0 \n", true, 'A', 0, 1},
      {"bare LF, a negative cursor cell", letters_a + "\n-5 \n", true, 'A', 0, 1},
      {"bare LF, a second line that is no number", letters_a + "\nabc\n", true, 'A', 0, 1},
      {"an LF inside a CR LF line is one empty cell",
       "\n" + std::string(123, '\xFF') + "Z\r\n 6 \r\n", true, 0, 'Z', 6},
      {"no line ends at all", letters_a, true, 'A', 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(c.bytes);
    auto progress = read_progress(files(), kSaveName);
    // Even an empty file gives a result here; an empty optional would stop the test before the
    // dereferences below.
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->letters_found, c.letters_found);
    EXPECT_EQ(progress->letters[0], c.cell1);
    EXPECT_EQ(progress->letters[124], c.cell125);
    EXPECT_EQ(progress->cursor_cell, c.cursor);
    // The table names the first and last cells alone, so this loop holds the cells between them to
    // the same rule.
    for (char letter : progress->letters)
      EXPECT_TRUE(letter == 0 || (letter >= 'A' && letter <= 'Z'));
  }
}

// Every small letter, every capital and every other byte value, each in a cell of its own.
TEST_F(ProgressFile, EachByteOfTheLineGivesItsCellACapitalOrNothing) {
  // Three passes, starting at 0, 125 and 250, cover the 256 byte values. The last holds six of
  // them, 250 to 255, and the rest of its line stays empty.
  for (int first = 0; first < 256; first += 125) {
    std::string line(125, '\xFF');
    for (int k = 0; k < 125 && first + k < 256; ++k)
      line[static_cast<std::size_t>(k)] = static_cast<char>(first + k);
    // The line ends at its first CR; a CR elsewhere would cut it short.
    std::replace(line.begin(), line.end(), '\r', '\xFF');
    put_file(line + "\r\n 1 \r\n");
    const auto progress = read_progress(files(), kSaveName);
    ASSERT_TRUE(progress.has_value());
    for (int k = 0; k < 125 && first + k < 256; ++k) {
      const int byte = first + k;
      // A small letter moves to its capital by its distance from 'a': 'q' is 16 past it and gives
      // 'Q'. The CR replaced above needs no case of its own, since 0xFF and CR both expect an
      // empty cell.
      const char expected = byte >= 'A' && byte <= 'Z'   ? static_cast<char>(byte)
                            : byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A')
                                                         : 0;
      EXPECT_EQ(progress->letters[static_cast<std::size_t>(k)], expected) << "byte " << byte;
    }
  }
}

TEST_F(ProgressFile, ADirectoryOfThatNameHoldsNoGame) {
  fs::create_directory(dir / kSaveName);
  auto progress = read_progress(files(), kSaveName);
  // Either answer will do for a directory: no result, or one without letters. The first test
  // guards the dereference in the second.
  EXPECT_TRUE(!progress.has_value() || !progress->letters_found);
  puzzle::Board board;
  EXPECT_NE(write_progress(files(), kSaveName, board), platform::ErrorCode::none);
  // A failed save must not have removed or replaced what stood under the name.
  EXPECT_TRUE(fs::is_directory(dir / kSaveName));
}

TEST_F(ProgressFile, AFileThatCannotBeReadIsNoGameButIsSaidToBeThere) {
  // Reads of a process's memory at address 0 fail after a good open.
  fs::create_symlink("/proc/self/mem", dir / kSaveName);
  const std::optional<Progress> progress = read_progress(files(), kSaveName);
  // There is a result here, unlike for a missing file, so a caller can tell a game it cannot read
  // from no game at all. The reason is carried in unreadable as the system's own text.
  ASSERT_TRUE(progress.has_value());
  EXPECT_FALSE(progress->letters_found);
  EXPECT_EQ(progress->unreadable, "Input/output error");
  // A file that reads, and one that is missing, are no such thing.
  fs::remove(dir / kSaveName);
  // Removing a symlink takes away the link and not its target, so the name is free again for the
  // last check.
  EXPECT_FALSE(read_progress(files(), kSaveName).has_value());
  put_file("A\r\n 1 \r\n");
  EXPECT_EQ(read_progress(files(), kSaveName)->unreadable, "");
}

TEST_F(ProgressFile, ASpareNameCarriesTheTimeAndItsTurn) {
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so 125 and 5 have to come out as 2025 and
  // 06.
  when.tm_year = 2025 - 1900;
  when.tm_mon = 5;  // June
  when.tm_mday = 1;
  when.tm_hour = 4;
  when.tm_min = 2;
  when.tm_sec = 3;
  // The first spare of a second has no turn in its name; from the second on, the turn follows the
  // time, as in -3. The stamp goes before the extension, or at the end when there is none.
  EXPECT_EQ(spare_name(kSaveName, when, 1), "vemla8-20250601-040203.sav");
  EXPECT_EQ(spare_name(kSaveName, when, 3), "vemla8-20250601-040203-3.sav");
  EXPECT_EQ(spare_name("noext", when, 1), "noext-20250601-040203");
  struct Case {
    const char* name;
    bool spare;
  };
  // The false cases each miss one part of the form: the stamp, a digit of the date, the turn after
  // its dash, a turn in digits, the ending and the base name.
  for (const Case& c :
       {Case{"vemla8-20250601-040203.sav", true}, Case{"vemla8-20250601-040203-12.sav", true},
        Case{"vemla8.sav", false}, Case{"vemla8-2025061-040203.sav", false},
        Case{"vemla8-20250601-040203-.sav", false}, Case{"vemla8-20250601-040203-x.sav", false},
        Case{"vemla8-20250601-040203.sav.tmp", false}, Case{"other-20250601-040203.sav", false}}) {
    EXPECT_EQ(is_spare_name(c.name, kSaveName), c.spare) << c.name;
  }
}

TEST_F(ProgressFile, TheNewestSpareIsTheLatestByTimeThenByTurn) {
  struct Case {
    std::vector<std::string> names;
    std::optional<std::string> newest;
  };
  // Turns compare as numbers: 10 is later than 9, though as text "-10" sorts before "-9". The date
  // outweighs the time of day, so 23:59:59 in 2024 loses to 04:02:04 in 2025. Neither the save
  // itself nor a temporary file counts as a spare.
  const Case cases[] = {
      {{}, std::nullopt},
      {{"vemla8.sav", "notes.txt", "vemla8.sav.saving-Ab12Cd.tmp"}, std::nullopt},
      {{"vemla8-20250601-040203.sav", "vemla8-20250601-040204.sav", "vemla8-20240601-235959.sav"},
       "vemla8-20250601-040204.sav"},
      {{"vemla8-20250601-040203-9.sav", "vemla8-20250601-040203-10.sav",
        "vemla8-20250601-040203.sav"},
       "vemla8-20250601-040203-10.sav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(newest_spare(c.names, kSaveName), c.newest) << ::testing::PrintToString(c.names);
  }
}

// What a save killed before it ended leaves: any start of a progress file, and nothing else.
TEST_F(ProgressFile, TheStartOfAProgressFileIsToldFromOtherBytes) {
  const std::string whole = std::string(124, '\xFF') + "Z\r\n 104 \r\n";
  // Runs from the empty string to the whole 134 bytes, because a save may be cut off after any
  // byte, or before the first.
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    EXPECT_TRUE(is_progress_file_start(whole.substr(0, size))) << size << " bytes";
  }
  // The test is stricter than the restore, which takes small letters and bare LF line ends: bytes
  // that the game would not have written itself must not pass for its own leftovers.
  const std::string others[] = {
      whole + "x",
      std::string(124, '\xFF') + "z",               // a lower-case letter
      std::string(125, '\xFF') + "\n 1 \r\n",       // a bare LF
      std::string(125, '\xFF') + "\r\n  1 \r\n",    // two spaces
      std::string(125, '\xFF') + "\r\n 1000 \r\n",  // four digits
      std::string(125, '\xFF') + "\r\n 1 \r\nX",    // past the end
      "#!/bin/sh\n",                                // a player's own file
  };
  for (const std::string& bytes : others) {
    EXPECT_FALSE(is_progress_file_start(bytes)) << ::testing::PrintToString(bytes);
  }
}

// A file handed to the web page must be a saved game: what the game writes passes, and each way
// a file can fall short is named.
TEST_F(ProgressFile, OnlyASavedGameWithLettersPassesTheCheck) {
  const auto bytes_of = [](const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  // Every file the game writes with a letter passes, whatever the cursor cell's digits.
  for (const int cell : {1, 9, 10, 99, 100, 125}) {
    puzzle::Board board;
    board.set_letter(cell, 'Q');
    board.current_cell = cell;
    ASSERT_EQ(write_progress(files(), kSaveName, board), platform::ErrorCode::none);
    EXPECT_EQ(find_progress_file_flaw(bytes_of(file_bytes())), ProgressFileFlaw::none)
        << "cursor cell " << cell;
  }

  // SEAT and 121 empty cells make a full line of 125, so each case below can spoil one thing and
  // keep the rest in form.
  const std::string letters = "SEAT" + std::string(121, '\xFF');
  struct Case {
    std::string what;
    std::string bytes;
    ProgressFileFlaw flaw;
  };
  // Where the flaw is not the size, the bytes still add up to a length the game can write, 132 to
  // 134, so the later checks are reached. The bare LF case has a second LF for that: 125 + 1 + 4 +
  // 2 = 132. A digit in a cell is a flaw here, though the restore reads it as an empty cell.
  const Case cases[] = {
      {"lower-case letters, as the restore reads them", "seat" + letters.substr(4) + "\r\n 7 \r\n",
       ProgressFileFlaw::none},
      {"an empty file", "", ProgressFileFlaw::wrong_size},
      {"a shopping list", "eggs\r\nmilk\r\nbread\r\n", ProgressFileFlaw::wrong_size},
      {"one byte short", letters + "\r\n 7 \r", ProgressFileFlaw::wrong_size},
      {"four digits", letters + "\r\n 1250 \r\n", ProgressFileFlaw::wrong_size},
      {"bare LF line ends", letters + "\n 17 \n\n", ProgressFileFlaw::wrong_line_ends},
      {"no line end after the cells", letters + "\r\r 7 \r\n", ProgressFileFlaw::wrong_line_ends},
      {"no line end at the end", letters + "\r\n 17 \r", ProgressFileFlaw::wrong_line_ends},
      {"a digit in a cell", "SEA7" + letters.substr(4) + "\r\n 7 \r\n",
       ProgressFileFlaw::stray_cell_byte},
      {"a space in a cell", "SE T" + letters.substr(4) + "\r\n 7 \r\n",
       ProgressFileFlaw::stray_cell_byte},
      {"a cursor cell of 0", letters + "\r\n 0 \r\n", ProgressFileFlaw::bad_cursor_cell},
      {"a cursor cell of 126", letters + "\r\n 126 \r\n", ProgressFileFlaw::bad_cursor_cell},
      {"a leading zero", letters + "\r\n 07 \r\n", ProgressFileFlaw::bad_cursor_cell},
      {"no space before the number", letters + "\r\n-12 \r\n", ProgressFileFlaw::bad_cursor_cell},
      {"no space after the number", letters + "\r\n 12x\r\n", ProgressFileFlaw::bad_cursor_cell},
      {"a letter for a digit", letters + "\r\n 1x \r\n", ProgressFileFlaw::bad_cursor_cell},
      {"only empty cells", std::string(125, '\xFF') + "\r\n 7 \r\n", ProgressFileFlaw::no_letters},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_progress_file_flaw(bytes_of(c.bytes)), c.flaw) << c.what;
  }
}

}  // namespace
}  // namespace vemla::save
