// The game as a player meets it: keys in, and the board, the file, the prompts and the state out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/prompts.hpp"
#include "platform/pc.hpp"
#include "puzzle/board.hpp"
#include "puzzle/moves.hpp"
#include "support/printers.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla::app {
namespace {

namespace fs = std::filesystem;
using platform::HostKey;
using platform::Point;
using Kind = platform::HostKey::Kind;

using testing::kSaveName;

// Googletest builds a new fixture for each test, so each starts with its own folder. Runs inside
// one test share that folder, which is how a game saved by one run reaches the next. The folder
// must be declared before dir, which refers into it.
struct GameFlow : ::testing::Test {
  testing::TempFolder folder;
  const fs::path& dir = folder.path();

  std::string file_bytes() const { return folder.get(kSaveName); }
  void put_file(const std::string& bytes) const { folder.put(kSaveName, bytes); }
};

// One run of the game on its own emulated PC.
struct GameRun {
  // The declaration order matters: members are built from top to bottom, the PC needs the host and
  // the game needs the PC.
  testing::ScriptedHost host;
  platform::Pc pc;
  Game game{pc};
  RunResult result;

  GameRun(const fs::path& dir, bool num_lock = false) : host(num_lock), pc(host, dir) {}
  // Only queues the keys; nothing happens in the game until play(). Returning the run lets keys
  // and arrows be chained in the order the player presses them.
  GameRun& type(std::string_view keys) {
    host.type(keys);
    return *this;
  }
  GameRun& key(HostKey k) {
    host.push(k);
    return *this;
  }
  GameRun& arrow(std::uint8_t scan) { return key({Kind::extended, scan}); }
  // Runs until the game ends or the scripted keys run out. In the second case result.ended is
  // false, and the tests can look at the game as it stands waiting for its next key.
  GameRun& play() {
    result = game.run();
    return *this;
  }
  std::string letters() const {
    std::string s;
    // An empty cell holds 0 in the board; the dot makes it printable and matches the filler of
    // with_letters.
    for (char c : game.board().letters) s.push_back(c == 0 ? '.' : c);
    return s;
  }
};

// Builds the text that GameRun::letters() should return, from cell numbers that start at 1: {{5,
// 'Q'}} puts Q at index 4 and leaves the other 124 places as dots.
std::string with_letters(std::initializer_list<std::pair<int, char>> cells) {
  std::string s(125, '.');
  for (auto [cell, c] : cells) s[static_cast<std::size_t>(cell - 1)] = c;
  return s;
}

TEST_F(GameFlow, TypingFillsCellsAndEscYSavesThem) {
  GameRun run(dir);
  // The first x is spent on leaving the title screen and fills no cell. Then s lands in cell 1,
  // Right leads to cell 2, e lands there, and Down leads on to cell 11.
  run.type("x").type("s").arrow(platform::scan::kRight).type("e").arrow(platform::scan::kDown);
  // A hex escape swallows every hex digit that follows it. The y ends it here, but a letter from a
  // to f straight after \x1b would become part of the number.
  run.type("\x1by").play();
  ASSERT_TRUE(run.result.ended);
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_EQ(run.letters(), with_letters({{1, 'S'}, {2, 'E'}}));
  EXPECT_EQ(run.game.board().current_cell, 11);  // down from cell 2
  // The file holds one byte for each of the 125 cells, 0xFF where a cell is empty, then the number
  // of the cursor cell between spaces on a line of its own.
  std::string expected(125, '\xFF');
  expected[0] = 'S';
  expected[1] = 'E';
  EXPECT_EQ(file_bytes(), expected + "\r\n 11 \r\n");
  EXPECT_EQ(run.pc.display.screen_mode(), platform::ScreenMode::text);
  EXPECT_EQ(run.game.waiting_for(), WaitingFor::farewell);
}

TEST_F(GameFlow, KeysOutsideTheTableChangeNothing) {
  GameRun base(dir);
  base.type("x").play();
  // The reference picture comes from a run that only left the title screen, so any pixel the
  // ignored keys touch shows up as a difference.
  const auto before = base.pc.display.frame();

  GameRun run(dir);
  run.type("x").type("19.,;'\r\t\b=").arrow(platform::scan::kF1).arrow(platform::scan::kHome);
  run.arrow(platform::scan::kEnd).arrow(platform::scan::kPageUp).arrow(platform::scan::kInsert);
  run.arrow(platform::scan::kDelete).key({Kind::character, 128}).play();
  EXPECT_FALSE(run.result.ended);
  EXPECT_EQ(run.pc.display.frame(), before);
  EXPECT_EQ(run.letters(), std::string(125, '.'));
  EXPECT_EQ(run.game.board().current_cell, 1);
}

TEST_F(GameFlow, LowerCaseTypesTheCapitalAndRetypingRedrawsTheSame) {
  GameRun lower(dir);
  lower.type("xq").play();
  GameRun upper(dir);
  upper.type("xQ").play();
  GameRun twice(dir);
  twice.type("xQQ").play();
  EXPECT_EQ(lower.letters(), with_letters({{1, 'Q'}}));
  // The first comparison shows that case makes no difference to the drawing, the second that
  // typing the letter again over itself neither adds nor removes pixels.
  EXPECT_EQ(lower.pc.display.frame(), upper.pc.display.frame());
  EXPECT_EQ(twice.pc.display.frame(), upper.pc.display.frame());
}

TEST_F(GameFlow, SpaceRestoresTheEmptyCellExactly) {
  GameRun empty(dir);
  empty.type("x").play();
  GameRun erased(dir);
  erased.type("xW ").play();
  GameRun space_on_empty(dir);
  space_on_empty.type("x ").play();
  // Comparing whole frames also catches damage outside the cell, such as a grid line or clue
  // number wiped along with the letter.
  EXPECT_EQ(erased.pc.display.frame(), empty.pc.display.frame());
  EXPECT_EQ(space_on_empty.pc.display.frame(), empty.pc.display.frame());
  EXPECT_EQ(erased.letters(), std::string(125, '.'));
}

TEST_F(GameFlow, AnswerNWritesNothingAndLeavesAnOldFile) {
  const std::string old = "A" + std::string(124, '\xFF') + "\r\n 7 \r\n";
  put_file(old);
  GameRun run(dir);
  // The old file brings up the continue prompt, so c answers it before B is typed; Esc then asks
  // about saving and n declines.
  run.type("xcB\x1bn").play();
  ASSERT_TRUE(run.result.ended);
  EXPECT_EQ(file_bytes(), old);

  // Without the old file there is no continue prompt, so the second run types B straight after
  // leaving the title screen. It also answers with a capital N.
  fs::remove(dir / kSaveName);
  GameRun fresh(dir);
  fresh.type("xB\x1bN").play();
  EXPECT_FALSE(fs::exists(dir / kSaveName));
}

TEST_F(GameFlow, PromptsIgnoreEveryOtherKey) {
  GameRun run(dir);
  // The first Esc opens the save prompt. The second Esc, Enter, a letter, a digit, a space and two
  // extended keys must then all leave it open.
  run.type("x\x1b").type("\x1b\rq1 ").arrow(platform::scan::kUp).arrow(platform::scan::kF1);
  run.play();
  EXPECT_FALSE(run.result.ended);
  EXPECT_EQ(run.game.waiting_for(), WaitingFor::save_prompt);
  auto row = testing::read_text(run.pc.display, 13, 54, 9);
  EXPECT_EQ(row.text, "  Save?  ");
  EXPECT_EQ(row.colour, 14);
}

TEST_F(GameFlow, ContinueKeepsTheSavedGame) {
  GameRun first(dir);
  // E replaces H in cell 1, then Y goes into cell 2, so the file holds E and Y with the cursor on
  // cell 2.
  first.type("xHE").arrow(platform::scan::kRight).type("Y\x1by").play();
  ASSERT_TRUE(first.result.ended);

  GameRun prompt(dir);
  prompt.type("x").play();
  EXPECT_EQ(prompt.game.waiting_for(), WaitingFor::continue_prompt);
  EXPECT_EQ(testing::read_text(prompt.pc.display, 17, 54, 11).text, "    C/R    ");
  // The saved letters are on the board before the question is answered.
  EXPECT_EQ(prompt.letters(), with_letters({{1, 'E'}, {2, 'Y'}}));

  GameRun resumed(dir);
  // After c the cursor stands on the saved cell 2, so Z replaces the Y there.
  resumed.type("xc").type("Z").play();
  EXPECT_TRUE(resumed.game.game_resumed());
  EXPECT_EQ(resumed.game.board().current_cell, 2);
  EXPECT_EQ(resumed.letters(), with_letters({{1, 'E'}, {2, 'Z'}}));

  // The same screen as the game in which those letters were typed, with the panel restored.
  GameRun typed(dir);
  // The file has to go before this run plays, or the continue prompt would appear and take keys
  // meant for the board.
  fs::remove(dir / kSaveName);
  typed.type("xE").arrow(platform::scan::kRight).type("Z").play();
  EXPECT_EQ(resumed.pc.display.frame(), typed.pc.display.frame());
}

TEST_F(GameFlow, RenewClearsTheGridAndStartsOnCellOne) {
  // Seven letters and 118 more fill all 125 cells, and the cursor is far from cell 1, so anything
  // that survives the renewal is easy to notice.
  put_file("ABCDEFG" + std::string(118, 'G') + "\r\n 99 \r\n");
  GameRun run(dir);
  run.type("xr").play();
  EXPECT_FALSE(run.game.game_resumed());
  EXPECT_EQ(run.letters(), std::string(125, '.'));
  EXPECT_EQ(run.game.board().current_cell, 1);

  fs::remove(dir / kSaveName);
  GameRun fresh(dir);
  fresh.type("x").play();
  // The renewed game must look like one started with no file at all, with no trace of the old
  // letters, the old cursor bar or the prompt.
  EXPECT_EQ(run.pc.display.frame(), fresh.pc.display.frame());

  put_file("ABCDEFG" + std::string(118, 'G') + "\r\n 99 \r\n");
  GameRun saved(dir);
  // Saving straight after the renewal writes the cleared grid over the old letters: 125 empty
  // cells and cursor cell 1.
  saved.type("xR\x1bY").play();
  EXPECT_EQ(file_bytes(), std::string(125, '\xFF') + "\r\n 1 \r\n");
}

TEST_F(GameFlow, NumLockIsOffForPlayAndOnAgainAtTheEnd) {
  GameRun on(dir, true);
  on.type("x").play();
  EXPECT_TRUE(on.game.num_lock_changed());
  // This run stops in the middle of play, so the flag is read while the game still keeps Num Lock
  // off; the next run reads it after the end.
  EXPECT_EQ(on.pc.keyboard.read_lock_flags() & platform::kNumLockBit, 0);

  GameRun ended(dir, true);
  ended.type("x").key({Kind::keypad, 6}).type("\x1bn").play();
  EXPECT_EQ(ended.game.board().current_cell, 2);  // keypad 6 is Right with Num Lock off
  EXPECT_EQ(ended.pc.keyboard.read_lock_flags() & platform::kNumLockBit, platform::kNumLockBit);

  GameRun off(dir, false);
  // Num Lock was off from the start, so the game has nothing to change and must not switch it on
  // when it ends.
  off.type("x\x1bn").play();
  EXPECT_FALSE(off.game.num_lock_changed());
  EXPECT_EQ(off.pc.keyboard.read_lock_flags(), 0);
}

TEST_F(GameFlow, CloseRequestsAskToSaveOnlyWhereLettersAreAtStake) {
  GameRun title(dir);
  // On the title screen no letters can be lost, so one close request ends the game without a
  // question.
  title.key({Kind::close}).play();
  EXPECT_TRUE(title.result.ended && title.result.closed);

  GameRun playing(dir);
  // During play the close request leads to the same save prompt as Esc.
  playing.type("xA").key({Kind::close}).play();
  EXPECT_FALSE(playing.result.ended);
  EXPECT_EQ(playing.game.waiting_for(), WaitingFor::save_prompt);

  GameRun twice(dir);
  // A second close request at the prompt ends the game without an answer, and nothing is written.
  twice.type("xA").key({Kind::close}).key({Kind::close}).play();
  EXPECT_TRUE(twice.result.ended && twice.result.closed);
  EXPECT_FALSE(fs::exists(dir / kSaveName));
}

TEST_F(GameFlow, AFailedSaveIsToldAndKeepsTheOldFile) {
  fs::create_directory(dir / kSaveName);  // nothing can replace a directory
  GameRun told(dir);
  // The script stops at the message, which shows that the game waits there for a key instead of
  // ending at once.
  told.type("xA\x1by").play();
  EXPECT_FALSE(told.result.ended);
  EXPECT_EQ(told.game.waiting_for(), WaitingFor::not_saved);
  EXPECT_EQ(testing::read_text(told.pc.display, 12, 54, 11).text, " Not Saved!");

  GameRun run(dir);
  // The same steps with one more key, k, which dismisses the message and lets the game end.
  run.type("xA\x1byk").play();
  EXPECT_TRUE(run.result.ended);
  EXPECT_EQ(run.pc.display.screen_mode(), platform::ScreenMode::text);
  EXPECT_TRUE(fs::is_directory(dir / kSaveName));
  // The front end hears which file and why, to tell the player.
  ASSERT_TRUE(run.result.save_failure.has_value());
  EXPECT_EQ(run.result.save_failure->file_name, kSaveName);
  // This is the system's own text for the error EISDIR, so the check is tied to the wording of the
  // C library on Linux.
  EXPECT_EQ(run.result.save_failure->reason, "Is a directory");
  // ASSERT stops the test here if the host received no result, since the next line dereferences
  // it.
  ASSERT_TRUE(run.host.result().has_value());
  EXPECT_TRUE(run.host.result()->save_failure.has_value());
}

// A progress file that is there but cannot be read may hold a game the player wants: the game
// starts as it would without it (the same pictures), never saves over it, and saves beside it.
TEST_F(GameFlow, AFileThatCannotBeReadIsKeptAndTheGameIsSavedBesideIt) {
  // Reads of a process's memory at address 0 fail: a file that opens and cannot be read.
  fs::create_symlink("/proc/self/mem", dir / kSaveName);
  const testing::TempFolder empty;
  // The control run plays in an empty folder with the same keys, which gives the picture of a game
  // that found no file.
  GameRun without_file(empty.path());
  without_file.type("xAB").play();
  GameRun unreadable(dir);
  unreadable.type("xAB").play();
  EXPECT_EQ(unreadable.pc.display.frame(), without_file.pc.display.frame());
  EXPECT_EQ(unreadable.game.waiting_for(), WaitingFor::play) << "a question was asked";

  GameRun declined(dir);
  declined.type("xAB\x1bn").play();
  EXPECT_TRUE(declined.result.ended);
  EXPECT_FALSE(declined.result.saved_beside.has_value());
  // Declining must create nothing: the link is still the only name in the folder.
  EXPECT_EQ(folder.listing(), std::set<std::string>{kSaveName});

  GameRun saved(dir);
  saved.type("xAB\x1by").play();
  ASSERT_TRUE(saved.result.ended);
  EXPECT_FALSE(saved.result.save_failure.has_value());
  EXPECT_EQ(saved.game.waiting_for(), WaitingFor::farewell) << "Not Saved! was shown";
  ASSERT_TRUE(saved.result.saved_beside.has_value());
  const RunResult::SavedBeside& beside = *saved.result.saved_beside;
  EXPECT_EQ(beside.unreadable_name, kSaveName);
  // The system's text for the error EIO, which reading the link's target produces.
  EXPECT_EQ(beside.reason, "Input/output error");
  // vemla8-YYYYMMDD-HHMMSS.sav, beside the link that is left as it was.
  EXPECT_EQ(beside.file_name.size(), std::string("vemla8-20250601-142233.sav").size())
      << beside.file_name;
  EXPECT_TRUE(beside.file_name.starts_with("vemla8-") && beside.file_name.ends_with(".sav"))
      << beside.file_name;
  // Comparing the full listing also rules out a temporary file left behind by the save.
  EXPECT_EQ(folder.listing(), (std::set<std::string>{kSaveName, beside.file_name}));
  // Checks the link itself rather than its target: a save that replaced the link with an ordinary
  // file would fail here.
  EXPECT_EQ(fs::read_symlink(dir / kSaveName), "/proc/self/mem");
  // A then B typed in cell 1: B replaced A.
  const std::string expected = "B" + std::string(124, '\xFF') + "\r\n 1 \r\n";
  EXPECT_EQ(folder.get(beside.file_name), expected);
  ASSERT_TRUE(saved.host.result().has_value());
  EXPECT_TRUE(saved.host.result()->saved_beside.has_value()) << "the front end was not told";
}

// A game offered in place of the saved one (the letters a session's end kept) is what the
// Continue prompt shows; the saved file stays until the player's Y, and one the game cannot read
// is still never saved over.
TEST_F(GameFlow, AnOfferedGameIsTheOneTheContinuePromptOffers) {
  const std::string saved = "A" + std::string(124, '\xFF') + "\r\n 1 \r\n";
  const std::string blanks(4, '\xFF');
  // Four empty cells, Q in cell 5 and 120 more empty cells make up the 125. The Progress below
  // describes the same game, with index 4 standing for cell 5.
  const std::string offered_file = blanks + "Q" + std::string(120, '\xFF') + "\r\n 5 \r\n";
  save::Progress offered;
  offered.letters[4] = 'Q';
  offered.cursor_cell = 5;
  offered.letters_found = true;
  const testing::TempFolder same;
  // The offered game is also stored as an ordinary save in a second folder, so that the prompt it
  // brings up can be compared pixel by pixel.
  same.put(kSaveName, offered_file);

  put_file(saved);
  GameRun prompt(dir);
  // The offer has to be made before play(), because the prompt is decided and drawn while the game
  // runs.
  prompt.game.offer_instead(offered);
  prompt.type("x").play();
  EXPECT_EQ(prompt.game.waiting_for(), WaitingFor::continue_prompt);
  EXPECT_EQ(prompt.letters(), with_letters({{5, 'Q'}}));
  GameRun as_if_saved(same.path());
  as_if_saved.type("x").play();
  EXPECT_EQ(prompt.pc.display.frame(), as_if_saved.pc.display.frame());

  // The player continues the offered game and changes cell 5 to Z, but declines to save, so the
  // file must still hold the old game with its A.
  GameRun left(dir);
  left.game.offer_instead(offered);
  left.type("xcZ\x1bn").play();
  EXPECT_EQ(file_bytes(), saved);

  GameRun kept(dir);
  kept.game.offer_instead(offered);
  kept.type("xcZ\x1by").play();
  // The offered game replaces the saved one as a whole: the A of cell 1 is gone and nothing of the
  // two games is mixed.
  EXPECT_EQ(file_bytes(), blanks + "Z" + std::string(120, '\xFF') + "\r\n 5 \r\n");

  fs::remove(dir / kSaveName);
  fs::create_symlink("/proc/self/mem", dir / kSaveName);
  GameRun beside(dir);
  beside.game.offer_instead(offered);
  // No letter is typed after c, so the file written beside the link must match the offered game
  // byte for byte.
  beside.type("xc\x1by").play();
  ASSERT_TRUE(beside.result.saved_beside.has_value()) << "saved over the unreadable file";
  EXPECT_EQ(folder.get(beside.result.saved_beside->file_name), offered_file);
  EXPECT_EQ(fs::read_symlink(dir / kSaveName), "/proc/self/mem");
}

TEST_F(GameFlow, TheSolutionPanelLeavesTheScreenAsItWas) {
  GameRun before(dir);
  before.type("xAB").arrow(platform::scan::kDown).play();
  GameRun after(dir);
  // Backslash opens the panel and Esc closes it; the slash opens it again and Left is spent on
  // closing it. Had Left moved the cursor, the bar would stand in another cell and the frames
  // would differ.
  after.type("xAB").arrow(platform::scan::kDown).type("\\\x1b/").arrow(platform::scan::kLeft);
  after.play();
  EXPECT_EQ(after.pc.display.frame(), before.pc.display.frame());
  EXPECT_EQ(after.letters(), before.letters());
  EXPECT_FALSE(after.result.ended);  // Esc closed the panel, it did not quit
}

// Colour numbers as Display::pixel returns them, in the usual 16-colour order.
constexpr int kRed = 4;
constexpr int kBlue = 1;

// The screen pixels of the cursor bar of a cell: x to x + 12 on the board lines y and y + 1.
int bar_pixels_in(const platform::Display& d, int cell, int colour) {
  const Point c = puzzle::cursor_position(cell);
  int found = 0;
  for (int row = 0; row < 2; ++row) {
    for (int x = c.x; x <= c.x + 12; ++x) {
      // Cursor positions are board coordinates, while pixel() takes screen coordinates, so each
      // point is converted first.
      const Point p = d.screen_point({x, c.y + row});
      if (d.pixel(p.x, p.y) == colour) ++found;
    }
  }
  return found;
}

// Pixels of a colour inside a cell's interior, between its grid lines.
int cell_pixels_of(const platform::Display& d, int cell, int colour) {
  const Point c = puzzle::cursor_position(cell);
  // The area is measured from the cursor position: 9 to the left, 13 to the right, and from 19
  // lines above it to 1 line above. Stopping one line short keeps the cursor bar out of the count.
  const Point top_left = d.screen_point({c.x - 9, c.y - 19});
  const Point bottom_right = d.screen_point({c.x + 13, c.y - 1});
  int found = 0;
  for (int y = top_left.y; y <= bottom_right.y; ++y) {
    for (int x = top_left.x; x <= bottom_right.x; ++x) found += d.pixel(x, y) == colour;
  }
  return found;
}

TEST_F(GameFlow, FarewellScreenCarriesItsCharactersAndAttributes) {
  GameRun run(dir);
  run.type("x\x1bn").play();
  ASSERT_TRUE(run.result.ended);
  const platform::Display& d = run.pc.display;
  ASSERT_EQ(d.screen_mode(), platform::ScreenMode::text);

  const std::string rule(38, '\xCD');
  // A blank, a corner, 38 line characters, the other corner and a blank make 42 characters,
  // exactly columns 21 to 62.
  const std::string frame_top = " \xC9" + rule + "\xBB ";
  const std::string frame_bottom = " \xC8" + rule + "\xBC ";
  const std::string frame_side = " \xBA" + std::string(38, ' ') + "\xBA ";
  // Four of the eight entries are given and the rest are empty strings. Only rows 4 to 7 read from
  // the array, as entries 0 to 3, so the empty ones are never indexed.
  const std::string block[8] = {
      "      The KESTRAVON Crossword     ",
      "       Published Every Monday     ",
      "                by                ",
      "           Ambrelquist            ",
  };
  const std::string welcome = "            Your Comments Are Welcome              ";
  // The text covers columns 17 to 67, which is 51 columns. Stopping here on another length keeps
  // the index column - 17 within the string.
  ASSERT_EQ(welcome.size(), 51U);

  // All 2000 cells are compared but only the first ten differences are written out, so a shifted
  // screen gives one readable failure instead of hundreds.
  std::ostringstream wrong;
  int wrong_cells = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      std::uint8_t ch = 0xB2;
      std::uint8_t attribute = 0x42;
      bool any_character = false;  // rows 8 to 11 of the block are ours: check only their colour
      // The order of the branches matters: the text block lies inside the frame, so it must be
      // tested before the frame's wider range. Whatever matches no branch keeps the background,
      // character 0xB2 with attribute 0x42.
      if (row == 25) {
        ch = ' ';
        attribute = 0x07;
      } else if (row == 14 && column >= 17 && column <= 67) {
        ch = static_cast<std::uint8_t>(welcome[static_cast<std::size_t>(column - 17)]);
        attribute = 0x1F;
      } else if (row >= 4 && row <= 11 && column >= 25 && column <= 58) {
        attribute = 0x1C;
        if (row <= 7) {
          ch = static_cast<std::uint8_t>(block[row - 4][static_cast<std::size_t>(column - 25)]);
        } else {
          any_character = true;
        }
      } else if (row >= 3 && row <= 12 && column >= 21 && column <= 62) {
        const std::string& line = row == 3 ? frame_top : row == 12 ? frame_bottom : frame_side;
        ch = static_cast<std::uint8_t>(line[static_cast<std::size_t>(column - 21)]);
        attribute = 0x47;
      }
      const platform::TextCell cell = d.text_cell(row, column);
      // The attribute is compared in every cell; the character is skipped only where any_character
      // is set.
      if (cell.attribute != attribute || (!any_character && cell.character != ch)) {
        if (++wrong_cells <= 10) {
          wrong << " (" << row << "," << column << "): expected " << int{ch} << "/" << std::hex
                << int{attribute} << " found " << std::dec << int{cell.character} << "/" << std::hex
                << int{cell.attribute} << std::dec << ";";
        }
      }
    }
  }
  EXPECT_EQ(wrong_cells, 0) << wrong.str();
  // Each publisher line is 34 characters from column 25, so nothing of it reaches column 59.
  for (int row = 8; row <= 11; ++row) {
    // 0xB2 is the background pattern, so another character here shows that the block was written
    // over it.
    EXPECT_NE(d.text_cell(row, 25).character, 0xB2) << "row " << row;
  }
  // The text cursor must be left at the start of row 24.
  EXPECT_EQ(d.text_row(), 24);
  EXPECT_EQ(d.text_column(), 1);
}

// A prompt box: the blank rows black cells, the text rows yellow on black, from column 54;
// the rest of the advertisement panel green up to its red frame.
void expect_prompt_box(const platform::Display& d, std::span<const std::string_view> rows,
                       const std::string& where) {
  int row = kPromptFirstRow;
  for (std::string_view text : rows) {
    const testing::CellText found =
        testing::read_text(d, row, kPromptColumn, static_cast<int>(text.size()));
    EXPECT_EQ(found.text, text) << where << ", row " << row;
    // A row of blanks has no text pixels to take a colour from, and -1 is the value expected of
    // read_text there.
    const bool blank = text.find_first_not_of(' ') == std::string_view::npos;
    EXPECT_EQ(found.colour, blank ? -1 : 14) << where << ", row " << row;
    ++row;
  }
  // Left of the box and below it, inside the panel, the fill has made everything green.
  const Point inside = d.screen_point({392, 40});
  EXPECT_EQ(d.pixel(inside.x, inside.y), 2) << where;
  // Text columns count from 1 and are 8 pixels wide, so column 54 starts at pixel 53 * 8 = 424,
  // and the pixel checked next is 423, just outside the box.
  const int box_left = (kPromptColumn - 1) * 8;
  EXPECT_EQ(d.pixel(box_left - 1, (kPromptFirstRow - 1) * 16 + 8), 2) << where;
  // After the loop row is one past the last text row, so this point lies 4 pixels below the bottom
  // of the box and 5 characters in from its left side.
  EXPECT_EQ(d.pixel(box_left + 40, (row - 1) * 16 + 4), 2) << where << ": below the box";
}

TEST_F(GameFlow, PromptBoxesStandOverAGreenPanel) {
  GameRun quitting(dir);
  // The script ends on Esc, so the frame is examined while the prompt is still open.
  quitting.type("xA\x1b").play();
  ASSERT_EQ(quitting.game.waiting_for(), WaitingFor::save_prompt);
  expect_prompt_box(quitting.pc.display, kSavePrompt, "save prompt");

  put_file("A" + std::string(124, '\xFF') + "\r\n 7 \r\n");
  GameRun starting(dir);
  starting.type("x").play();
  ASSERT_EQ(starting.game.waiting_for(), WaitingFor::continue_prompt);
  expect_prompt_box(starting.pc.display, kContinuePrompt, "continue-or-renew prompt");
}

TEST_F(GameFlow, SavedLettersAndTheSavedCursorShowWhileTheQuestionWaits) {
  // One letter is enough to bring up the prompt, and the cursor is saved on the last cell, far
  // from the default cell 1 and from the letter.
  std::string cells(125, '\xFF');
  cells[2] = 'A';  // cell 3
  put_file(cells + "\r\n 125 \r\n");
  GameRun run(dir);
  run.type("x").play();
  ASSERT_EQ(run.game.waiting_for(), WaitingFor::continue_prompt);
  const platform::Display& d = run.pc.display;
  EXPECT_EQ(run.game.board().current_cell, 125);
  EXPECT_EQ(bar_pixels_in(d, 125, kRed), 26) << "the bar on the saved cell 125";
  EXPECT_EQ(bar_pixels_in(d, 1, kRed), 0) << "no bar on cell 1";
  EXPECT_GT(cell_pixels_of(d, 3, kBlue), 0) << "the letter of cell 3 in blue";
  EXPECT_FALSE(run.game.game_resumed());
}

TEST_F(GameFlow, AFileWithoutLettersPutsTheCursorOnCellOneWhateverItSays) {
  // All 125 cells are empty, so the file counts as no saved game: no question is asked and its
  // cursor cell 77 is ignored.
  put_file(std::string(125, '\xFF') + "\r\n 77 \r\n");
  GameRun run(dir);
  run.type("x").play();
  EXPECT_EQ(run.game.waiting_for(), WaitingFor::play);
  EXPECT_EQ(run.game.board().current_cell, 1);
  EXPECT_EQ(bar_pixels_in(run.pc.display, 1, kRed), 26);
  EXPECT_EQ(bar_pixels_in(run.pc.display, 77, kRed), 0);
  // The file was read without an error, so the cursor is on cell 1 because there are no letters
  // and not because reading failed.
  EXPECT_EQ(run.pc.files.error_code(), platform::ErrorCode::none);
}

TEST_F(GameFlow, AnArrowTakesTheBarAlongInsteadOfLeavingOneBehind) {
  struct Case {
    std::uint8_t scan;
    int from;
    int to;
  };
  // Left and Up from cell 1 run off the edge of the board and come back on the far side, at cells
  // 8 and 118.
  const Case cases[] = {{platform::scan::kRight, 1, 2},
                        {platform::scan::kLeft, 1, 8},
                        {platform::scan::kDown, 1, 10},
                        {platform::scan::kUp, 1, 118}};
  for (const Case& c : cases) {
    GameRun run(dir);
    run.type("x").arrow(c.scan).play();
    EXPECT_EQ(run.game.board().current_cell, c.to) << "scan " << int{c.scan};
    EXPECT_EQ(bar_pixels_in(run.pc.display, c.from, kRed), 0) << "scan " << int{c.scan};
    EXPECT_EQ(bar_pixels_in(run.pc.display, c.to, kRed), 26) << "scan " << int{c.scan};
  }
}

// Notes where the cursor stood each time the game asked for a key.
class CursorWatch : public testing::ScriptedHost {
 public:
  using ScriptedHost::ScriptedHost;
  // Called once the game exists, since the host has to be built first, and before run(), or the
  // requests are not noted. The pointer is not owned, so the game must outlive any further key
  // request.
  void watch(const Game& game) { game_ = &game; }
  std::optional<HostKey> next_key(bool wait) override {
    // Noted before the key is handed over, so each entry shows the result of the key before it.
    // The request that finds the script empty is therefore the one that shows where the last key
    // led.
    if (game_ != nullptr) seen_.push_back({game_->board().current_cell, game_->board().cursor});
    return ScriptedHost::next_key(wait);
  }
  struct Seen {
    int cell;
    Point cursor;
  };
  const std::vector<Seen>& seen() const { return seen_; }

 private:
  const Game* game_ = nullptr;
  std::vector<Seen> seen_;
};

TEST_F(GameFlow, EveryArrowFromEveryCellPutsTheCursorOnTheCellItLeadsTo) {
  // The expected cell comes from the puzzle's own move functions, so this test checks that the
  // game and its drawing follow them, not that the functions themselves are right.
  const struct {
    std::uint8_t scan;
    int (*cell_after)(int);
  } moves[] = {{platform::scan::kRight, puzzle::cell_right_of},
               {platform::scan::kLeft, puzzle::cell_left_of},
               {platform::scan::kDown, puzzle::cell_below},
               {platform::scan::kUp, puzzle::cell_above}};
  for (const auto& m : moves) {
    // Each cell in turn is the cursor cell of a saved game, which the player continues.
    for (int start = 1; start <= puzzle::kCellCount; ++start) {
      // The K matters: a file without letters brings no continue prompt and puts the cursor on
      // cell 1, so the start cell would be lost.
      put_file("K" + std::string(124, '\xFF') + "\r\n " + std::to_string(start) + " \r\n");
      // GameRun builds its own ScriptedHost, so the host, PC and game are put together by hand
      // here to use the watching one.
      CursorWatch host;
      host.type("xc");
      host.press_extended(m.scan);
      platform::Pc pc(host, dir);
      Game game(pc);
      host.watch(game);
      game.run();
      // Calling back() on an empty vector is undefined, so the test stops here if no request was
      // noted.
      ASSERT_FALSE(host.seen().empty());
      const CursorWatch::Seen& last = host.seen().back();
      const int expected = m.cell_after(start);
      EXPECT_EQ(last.cell, expected) << "scan " << int{m.scan} << " from cell " << start;
      EXPECT_EQ(last.cursor, puzzle::cursor_position(expected))
          << "scan " << int{m.scan} << " from cell " << start;
      EXPECT_EQ(bar_pixels_in(pc.display, expected, kRed), 26)
          << "the bar after scan " << int{m.scan} << " from cell " << start;
      // If a move leads back to the cell it started from, the bar rightly stays there, so the
      // check applies only when the cell changes.
      if (start != expected) {
        EXPECT_EQ(bar_pixels_in(pc.display, start, kRed), 0)
            << "a bar left behind by scan " << int{m.scan} << " from cell " << start;
      }
      EXPECT_EQ(game.board().letter(1), 'K') << "a move leaves the letters alone";
    }
  }
}

TEST_F(GameFlow, ALetterOverAnotherErasesItFirst) {
  // Cell 1 (no clue number in the way of the glyphs) and cell 55, where a G meets the number.
  struct Case {
    std::string_view moves;  // R: Right, D: Down, from cell 1
    int cell;
  };
  // Each path leads from cell 1 to the cell beside it. The number is used only in the failure
  // messages.
  for (const Case c : {Case{"", 1}, Case{"RRRRDDDD", 55}}) {
    GameRun alone(dir);
    alone.type("x");
    for (char m : c.moves) alone.arrow(m == 'R' ? platform::scan::kRight : platform::scan::kDown);
    alone.type("Q").play();
    // Q is among the first letters so that a letter typed over itself is covered as well.
    for (std::string_view first : {"M", "W", "G", "Q"}) {
      GameRun over(dir);
      over.type("x");
      for (char m : c.moves) over.arrow(m == 'R' ? platform::scan::kRight : platform::scan::kDown);
      over.type(first).type("q").play();
      EXPECT_EQ(over.letters(), alone.letters()) << first << " then q in cell " << c.cell;
      // EXPECT_TRUE on the comparison keeps a failure to the short message; EXPECT_EQ would also
      // print both frames.
      EXPECT_TRUE(over.pc.display.frame() == alone.pc.display.frame())
          << first << " then q in cell " << c.cell << " leaves pixels of " << first;
    }
  }
}

TEST_F(GameFlow, LocksOtherThanNumLockAreLeftAsThePlayerHasThem) {
  GameRun run(dir);
  run.key({Kind::caps_lock, 0});  // pressed on the title screen: no key, the wait goes on
  run.type("x");
  run.key({Kind::caps_lock, 0});
  // Caps Lock is pressed three times in all, an odd number, so it ends up on.
  run.key({Kind::caps_lock, 0});
  run.type("\x1bn");
  run.play();
  ASSERT_TRUE(run.result.ended);
  // The exact value is compared: Caps Lock stays as the player left it, and Num Lock, which was
  // off at the start, has not been switched on.
  EXPECT_EQ(run.pc.keyboard.read_lock_flags(), platform::kCapsLockBit);
  EXPECT_FALSE(run.game.num_lock_changed());
}

}  // namespace
}  // namespace vemla::app
