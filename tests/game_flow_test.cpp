// The game as a player meets it: keys in, and the board, the file, the prompts and the state out.
#include "app/game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/pc.hpp"
#include "support/scripted_host.hpp"
#include "support/screen_text.hpp"

namespace vemla::app {
namespace {

namespace fs = std::filesystem;
using platform::HostKey;
using Kind = platform::HostKey::Kind;

const std::string kSaveName = "vemla8.sav";

struct GameFlow : ::testing::Test {
  fs::path dir;

  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vemla-flow-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string file_bytes() {
    std::ifstream in(dir / kSaveName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void put_file(const std::string& bytes) { std::ofstream(dir / kSaveName, std::ios::binary) << bytes; }
};

// One run of the game on its own emulated PC.
struct GameRun {
  testing::ScriptedHost host;
  platform::Pc pc;
  Game game{pc};
  RunResult result;

  GameRun(const fs::path& dir, bool num_lock = false) : host(num_lock), pc(host, dir) {}
  GameRun& type(std::string_view keys) {
    host.type(keys);
    return *this;
  }
  GameRun& key(HostKey k) {
    host.push(k);
    return *this;
  }
  GameRun& arrow(std::uint8_t scan) { return key({Kind::extended, scan}); }
  GameRun& play() {
    result = game.run();
    return *this;
  }
  std::string letters() const {
    std::string s;
    for (char c : game.board().letters) s.push_back(c == 0 ? '.' : c);
    return s;
  }
};

std::string with_letters(std::initializer_list<std::pair<int, char>> cells) {
  std::string s(125, '.');
  for (auto [cell, c] : cells) s[static_cast<std::size_t>(cell - 1)] = c;
  return s;
}

TEST_F(GameFlow, TypingFillsCellsAndEscYSavesThem) {
  GameRun run(dir);
  run.type("x").type("s").arrow(platform::scan::kRight).type("e").arrow(platform::scan::kDown);
  run.type("\x1b" "y").play();
  ASSERT_TRUE(run.result.ended);
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_EQ(run.letters(), with_letters({{1, 'S'}, {2, 'E'}}));
  EXPECT_EQ(run.game.board().current_cell, 11);  // down from cell 2
  std::string expected(125, '\xFF');
  expected[0] = 'S';
  expected[1] = 'E';
  EXPECT_EQ(file_bytes(), expected + "\r\n 11 \r\n");
  EXPECT_EQ(run.pc.display.screen_mode(), 0);
  EXPECT_EQ(run.game.waiting_for(), WaitingFor::farewell);
}

TEST_F(GameFlow, KeysOutsideTheTableChangeNothing) {
  GameRun base(dir);
  base.type("x").play();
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
  EXPECT_EQ(erased.pc.display.frame(), empty.pc.display.frame());
  EXPECT_EQ(space_on_empty.pc.display.frame(), empty.pc.display.frame());
  EXPECT_EQ(erased.letters(), std::string(125, '.'));
}

TEST_F(GameFlow, AnswerNWritesNothingAndLeavesAnOldFile) {
  const std::string old = "A" + std::string(124, '\xFF') + "\r\n 7 \r\n";
  put_file(old);
  GameRun run(dir);
  run.type("xcB\x1bn").play();
  ASSERT_TRUE(run.result.ended);
  EXPECT_EQ(file_bytes(), old);

  fs::remove(dir / kSaveName);
  GameRun fresh(dir);
  fresh.type("xB\x1bN").play();
  EXPECT_FALSE(fs::exists(dir / kSaveName));
}

TEST_F(GameFlow, PromptsIgnoreEveryOtherKey) {
  GameRun run(dir);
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
  first.type("xHE").arrow(platform::scan::kRight).type("Y\x1by").play();
  ASSERT_TRUE(first.result.ended);

  GameRun prompt(dir);
  prompt.type("x").play();
  EXPECT_EQ(prompt.game.waiting_for(), WaitingFor::continue_prompt);
  EXPECT_EQ(testing::read_text(prompt.pc.display, 17, 54, 11).text, "    C/R    ");
  EXPECT_EQ(prompt.letters(), with_letters({{1, 'E'}, {2, 'Y'}}));

  GameRun resumed(dir);
  resumed.type("xc").type("Z").play();
  EXPECT_TRUE(resumed.game.game_resumed());
  EXPECT_EQ(resumed.game.board().current_cell, 2);
  EXPECT_EQ(resumed.letters(), with_letters({{1, 'E'}, {2, 'Z'}}));

  // The same screen as the game in which those letters were typed, with the panel restored.
  GameRun typed(dir);
  fs::remove(dir / kSaveName);
  typed.type("xE").arrow(platform::scan::kRight).type("Z").play();
  EXPECT_EQ(resumed.pc.display.frame(), typed.pc.display.frame());
}

TEST_F(GameFlow, RenewClearsTheGridAndStartsOnCellOne) {
  put_file("ABCDEFG" + std::string(118, 'G') + "\r\n 99 \r\n");
  GameRun run(dir);
  run.type("xr").play();
  EXPECT_FALSE(run.game.game_resumed());
  EXPECT_EQ(run.letters(), std::string(125, '.'));
  EXPECT_EQ(run.game.board().current_cell, 1);

  fs::remove(dir / kSaveName);
  GameRun fresh(dir);
  fresh.type("x").play();
  EXPECT_EQ(run.pc.display.frame(), fresh.pc.display.frame());

  put_file("ABCDEFG" + std::string(118, 'G') + "\r\n 99 \r\n");
  GameRun saved(dir);
  saved.type("xR\x1bY").play();
  EXPECT_EQ(file_bytes(), std::string(125, '\xFF') + "\r\n 1 \r\n");
}

TEST_F(GameFlow, NumLockIsOffForPlayAndOnAgainAtTheEnd) {
  GameRun on(dir, true);
  on.type("x").play();
  EXPECT_TRUE(on.game.num_lock_changed());
  EXPECT_EQ(on.pc.keyboard.read_lock_flags() & platform::kNumLockBit, 0);

  GameRun ended(dir, true);
  ended.type("x").key({Kind::keypad, 6}).type("\x1bn").play();
  EXPECT_EQ(ended.game.board().current_cell, 2);  // keypad 6 is Right with Num Lock off
  EXPECT_EQ(ended.pc.keyboard.read_lock_flags() & platform::kNumLockBit, platform::kNumLockBit);

  GameRun off(dir, false);
  off.type("x\x1bn").play();
  EXPECT_FALSE(off.game.num_lock_changed());
  EXPECT_EQ(off.pc.keyboard.read_lock_flags(), 0);
}

TEST_F(GameFlow, CloseRequestsAskToSaveOnlyWhereLettersAreAtStake) {
  GameRun title(dir);
  title.key({Kind::close}).play();
  EXPECT_TRUE(title.result.ended && title.result.closed);

  GameRun playing(dir);
  playing.type("xA").key({Kind::close}).play();
  EXPECT_FALSE(playing.result.ended);
  EXPECT_EQ(playing.game.waiting_for(), WaitingFor::save_prompt);

  GameRun twice(dir);
  twice.type("xA").key({Kind::close}).key({Kind::close}).play();
  EXPECT_TRUE(twice.result.ended && twice.result.closed);
  EXPECT_FALSE(fs::exists(dir / kSaveName));
}

TEST_F(GameFlow, AFailedSaveIsToldAndKeepsTheOldFile) {
  fs::create_directory(dir / kSaveName);  // nothing can replace a directory
  GameRun told(dir);
  told.type("xA\x1by").play();
  EXPECT_FALSE(told.result.ended);
  EXPECT_EQ(told.game.waiting_for(), WaitingFor::not_saved);
  EXPECT_EQ(testing::read_text(told.pc.display, 12, 54, 11).text, " Not Saved!");

  ::testing::internal::CaptureStderr();
  GameRun run(dir);
  run.type("xA\x1byk").play();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(run.result.ended);
  EXPECT_EQ(run.pc.display.screen_mode(), 0);
  EXPECT_TRUE(fs::is_directory(dir / kSaveName));
  EXPECT_NE(said.find("vemla8.sav"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(GameFlow, TheSolutionPanelLeavesTheScreenAsItWas) {
  GameRun before(dir);
  before.type("xAB").arrow(platform::scan::kDown).play();
  GameRun after(dir);
  after.type("xAB").arrow(platform::scan::kDown).type("\\\x1b/").arrow(platform::scan::kLeft);
  after.play();
  EXPECT_EQ(after.pc.display.frame(), before.pc.display.frame());
  EXPECT_EQ(after.letters(), before.letters());
  EXPECT_FALSE(after.result.ended);  // Esc closed the panel, it did not quit
}

}  // namespace
}  // namespace vemla::app
