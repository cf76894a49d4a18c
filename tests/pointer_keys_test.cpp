// The pointer on the screen as the player meets it: a click on a cell, a clue box, a prompt's
// answer or the title gives the frames and the state of the keys it stands for, and the cursor
// lands where the player pointed, by the fewest keys the game's own moves allow.
#include "frontends/shared/pointer_keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "frontends/shared/input_queue.hpp"
#include "frontends/shared/key_script.hpp"
#include "platform/pc.hpp"
#include "puzzle/board.hpp"
#include "puzzle/moves.hpp"
#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

using platform::HostKey;
using platform::Point;

// The screen point in the middle of a cell's letter, found from the cursor bar under it: the
// board's 421 rows show the window's 480 units, below the 59-pixel header band.
Point point_on_cell(int cell) {
  const Point bar = puzzle::cursor_position(cell);
  const int board_y = bar.y - 10;
  return {bar.x + 6, 59 + (board_y * 420 + 239) / 479};
}

std::string click(Point p) {
  return "{Click " + std::to_string(p.x) + "," + std::to_string(p.y) + "}";
}

// The end of a run, as the player and the file see it.
struct Outcome {
  std::vector<std::vector<std::uint8_t>> frames;  // the screen each time the game took a key
  std::vector<std::uint8_t> last_frame;
  std::vector<HostKey> keys;  // the keys the game was handed
  app::WaitingFor waiting_for = app::WaitingFor::none;
  int current_cell = 0;
  puzzle::Direction direction = puzzle::Direction::across;
  int across_index = 0;
  int down_index = 0;
  bool resumed = false;
  std::string letters;
  bool ended = false;
  std::optional<std::string> saved;  // the progress file at the end, if there is one
};

// A host that takes a key script, the pointer among its keys, as the window and the page do.
class PointingHost : public platform::Host {
 public:
  PointingHost(const std::vector<Input>& inputs, Outcome& outcome) : outcome_(outcome) {
    for (const Input& input : inputs) queue_.push(input);
  }
  void follow(const app::Game& game) { game_ = &game; }
  void present(const platform::Display& screen, std::span<const platform::PixelRect>) override {
    screen_ = &screen;
  }
  std::optional<HostKey> next_key(bool wait) override {
    const std::optional<HostKey> key = queue_.next(view_of(*game_));
    if (!key) return wait ? std::optional(HostKey::no_more_keys()) : std::nullopt;
    outcome_.frames.push_back(screen_->frame());
    outcome_.keys.push_back(*key);
    return key;
  }
  void ended(const platform::RunResult& result) override { outcome_.ended = result.ended; }

 private:
  InputQueue queue_;
  Outcome& outcome_;
  const app::Game* game_ = nullptr;
  const platform::Display* screen_ = nullptr;
};

// What the game's folder holds at the start.
struct Folder {
  std::optional<std::string> progress;  // the progress file's bytes
  bool save_fails = false;              // a directory under the progress file's name
};

Outcome play_inputs(const std::vector<Input>& inputs, const Folder& start = {}) {
  testing::TempFolder folder;
  if (start.progress) folder.put(testing::kSaveName, *start.progress);
  if (start.save_fails) std::filesystem::create_directory(folder / testing::kSaveName);
  Outcome outcome;
  PointingHost host(inputs, outcome);
  platform::Pc pc(host, folder.path());
  app::Game game(pc);
  host.follow(game);
  game.run();
  outcome.last_frame = pc.display.frame();
  outcome.waiting_for = game.waiting_for();
  outcome.current_cell = game.board().current_cell;
  outcome.direction = game.clues().direction;
  outcome.across_index = game.clues().across_index;
  outcome.down_index = game.clues().down_index;
  outcome.resumed = game.game_resumed();
  for (const char c : game.board().letters) outcome.letters += c == 0 ? '.' : c;
  if (std::filesystem::is_regular_file(folder / testing::kSaveName)) {
    outcome.saved = folder.get(testing::kSaveName);
  }
  return outcome;
}

// The script's keys and pointer inputs in one line, as a front end would queue them.
std::vector<Input> in_order(const KeyScript& script) {
  std::vector<Input> inputs;
  std::size_t pointer = 0;
  for (std::size_t key = 0; key <= script.keys.size(); ++key) {
    while (pointer < script.pointers.size() && script.pointers[pointer].before_key == key) {
      inputs.emplace_back(script.pointers[pointer++].pointer);
    }
    if (key < script.keys.size()) inputs.emplace_back(script.keys[key]);
  }
  return inputs;
}

Outcome play(const std::string& script, const Folder& start = {}) {
  const Result<KeyScript> parsed = parse_key_script(script);
  EXPECT_TRUE(parsed) << script << ": " << parsed.reason();
  return play_inputs(in_order(parsed ? *parsed : KeyScript{}), start);
}

// Where the two runs part, or "" when the player could not tell them apart.
std::string difference(const Outcome& pointed, const Outcome& typed) {
  if (pointed.frames.size() != typed.frames.size()) {
    return "the game took " + std::to_string(pointed.frames.size()) + " keys, not " +
           std::to_string(typed.frames.size());
  }
  for (std::size_t k = 0; k < typed.frames.size(); ++k) {
    if (pointed.frames[k] != typed.frames[k]) return "frame " + std::to_string(k) + " differs";
  }
  if (pointed.last_frame != typed.last_frame) return "the screen at the end differs";
  if (pointed.waiting_for != typed.waiting_for) {
    return "waits for " + std::string(app::to_string(pointed.waiting_for)) + ", not " +
           std::string(app::to_string(typed.waiting_for));
  }
  if (pointed.current_cell != typed.current_cell) {
    return "cursor on cell " + std::to_string(pointed.current_cell) + ", not " +
           std::to_string(typed.current_cell);
  }
  if (pointed.direction != typed.direction || pointed.across_index != typed.across_index ||
      pointed.down_index != typed.down_index) {
    return "another clue is current";
  }
  if (pointed.resumed != typed.resumed || pointed.letters != typed.letters) {
    return "other letters: " + pointed.letters;
  }
  if (pointed.ended != typed.ended || pointed.saved != typed.saved) return "another end or file";
  return "";
}

// The fewest arrow keys from a cell to each cell (by cell number), by widening the set of cells
// reached one move at a time.
std::array<int, puzzle::kCellCount + 1> fewest_moves_from(int from) {
  std::array<int, puzzle::kCellCount + 1> moves{};
  moves.fill(-1);
  std::set<int> reached{from};
  for (int step = 0; moves[static_cast<std::size_t>(from)] < 0 || !reached.empty(); ++step) {
    std::set<int> wider;
    for (const int cell : reached) {
      if (moves[static_cast<std::size_t>(cell)] >= 0) continue;
      moves[static_cast<std::size_t>(cell)] = step;
      for (auto move :
           {puzzle::cell_right_of, puzzle::cell_left_of, puzzle::cell_below, puzzle::cell_above}) {
        wider.insert(move(cell));
      }
    }
    reached = std::move(wider);
  }
  return moves;
}

bool is_arrow(HostKey key) {
  namespace scan = platform::scan;
  return key.kind == HostKey::Kind::extended &&
         (key.code == scan::kUp || key.code == scan::kDown || key.code == scan::kLeft ||
          key.code == scan::kRight);
}

// Every white cell clicked from a corner, the middle and the other corner of the grid.
TEST(PointerOnTheGrid, EveryCellClickedGetsTheCursorByTheFewestArrows) {
  for (const int start : {1, 63, 125}) {
    const std::string to_start = "x" + (start == 1 ? std::string() : click(point_on_cell(start)));
    const Outcome at_start = play(to_start);
    ASSERT_EQ(at_start.current_cell, start) << to_start;
    const std::size_t keys_before = at_start.keys.size();
    for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
      const std::string script = to_start + click(point_on_cell(cell));
      const Outcome pointed = play(script);
      ASSERT_EQ(pointed.current_cell, cell) << script;
      const std::vector<HostKey> clicked(pointed.keys.begin() + static_cast<long>(keys_before),
                                         pointed.keys.end());
      if (cell == start) {
        // The cell under the cursor: the second click switches to Down.
        EXPECT_EQ(clicked, std::vector<HostKey>{HostKey::typed('[')}) << script;
        EXPECT_EQ(pointed.direction, puzzle::Direction::down) << script;
        continue;
      }
      EXPECT_EQ(static_cast<int>(clicked.size()),
                fewest_moves_from(start)[static_cast<std::size_t>(cell)])
          << script;
      for (const HostKey key : clicked) EXPECT_TRUE(is_arrow(key)) << script;
      // The same keys typed give the same game, frame for frame.
      const Outcome typed = play_inputs({pointed.keys.begin(), pointed.keys.end()});
      EXPECT_EQ(difference(pointed, typed), "") << script;
    }
  }
}

// The keys of one click have room for the longest way between two cells, which is ten moves.
TEST(PointerOnTheGrid, EveryWayBetweenTwoCellsIsTenMovesAtMost) {
  std::size_t longest = 0;
  for (int from = 1; from <= puzzle::kCellCount; ++from) {
    const auto fewest = fewest_moves_from(from);
    for (int to = 1; to <= puzzle::kCellCount; ++to) {
      const std::size_t moves = arrows_between(from, to).size();
      ASSERT_EQ(static_cast<int>(moves), fewest[static_cast<std::size_t>(to)])
          << from << " to " << to;
      longest = std::max(longest, moves);
    }
  }
  EXPECT_EQ(longest, 10U);
  EXPECT_LT(longest, PointerKeys::kRoom);
}

// Each click against the keys a player would type for it, as the game shows it.
TEST(PointerOnTheScreen, AClickGivesTheFramesAndStateOfItsKeys) {
  const std::string saved_game = std::string("AB") + std::string(123, '\xFF') + "\r\n7\r\n";
  struct Case {
    const char* what;
    std::string pointed;
    std::string typed;
    Folder start;
  };
  // Text cells are 8x16 pixels: row r, column c starts at ((c - 1) 8, (r - 1) 16).
  const auto text_cell = [](int row, int column) {
    return click({(column - 1) * 8 + 3, (row - 1) * 16 + 8});
  };
  const Case cases[] = {
      {"the title, anywhere", "{Click 10,470}", "x", {}},
      {"the title, in the middle", "{Click 320,240}s", "xs", {}},
      {"the Down box makes Down current", "x" + text_cell(28, 20), "x[", {}},
      {"the Down box when Down is current", "x[" + text_cell(29, 3), "x[", {}},
      {"the Across box when Down is current", "x[" + text_cell(24, 40), "x[[", {}},
      {"the Across box when Across is current", "x" + text_cell(23, 10), "x", {}},
      {"beside the boxes", "x" + text_cell(24, 42) + text_cell(26, 20), "x", {}},
      {"a black square", "x{Click 25,85}{Click 160,85}", "x", {}},
      {"the key help and the panel", "x{Click 500,420}{Click 500,200}", "x", {}},
      {"a second click on the cursor's cell",
       "x{Right}" + click(point_on_cell(2)) + click(point_on_cell(2)),
       "x{Right}[[",
       {}},
      {"the wheel steps through the clues",
       "x{WheelDown}{WheelDown}{WheelUp}[{WheelUp}",
       "x++-[-",
       {}},
      {"the wheel on the title", "{WheelDown}{WheelUp}", "", {}},
      {"the save prompt's Y", "x{Esc}" + text_cell(15, 57), "x{Esc}Y", {}},
      {"the save prompt's Y, a row below", "xq{Esc}" + text_cell(16, 54), "xq{Esc}Y", {}},
      {"the save prompt's N", "xq{Esc}" + text_cell(14, 62), "xq{Esc}N", {}},
      {"the save prompt's slash and question",
       "xq{Esc}" + text_cell(15, 58) + text_cell(13, 56),
       "xq{Esc}",
       {}},
      {"beside the save prompt", "xq{Esc}" + text_cell(15, 53) + text_cell(15, 63), "xq{Esc}", {}},
      {"a cell while the save prompt waits", "xq{Esc}" + click(point_on_cell(60)), "xq{Esc}", {}},
      {"the continue prompt's C", "x" + text_cell(17, 58), "xC", {saved_game}},
      {"the continue prompt's R", "x" + text_cell(18, 64), "xR", {saved_game}},
      {"the continue prompt's question", "x" + text_cell(13, 58), "x", {saved_game}},
      {"the solution panel closes", "x\\{Click 400,100}", "x\\{Enter}", {}},
      {"the grid while the solution is shown", "x\\" + click(point_on_cell(9)), "x\\", {}},
  };
  for (const Case& c : cases) {
    const Outcome pointed = play(c.pointed, c.start);
    const Outcome typed = play(c.typed, c.start);
    EXPECT_EQ(difference(pointed, typed), "")
        << c.what << ": " << c.pointed << " against " << c.typed;
  }
}

TEST(PointerOnTheScreen, TheNotSavedBoxTakesAClickAsAnyKey) {
  const Folder save_fails{{}, true};
  EXPECT_EQ(play("xq{Esc}y{Click 100,100}", save_fails).waiting_for, app::WaitingFor::not_saved);
  const Outcome pointed = play("xq{Esc}y{Click 470,210}", save_fails);
  EXPECT_TRUE(pointed.ended);
  EXPECT_EQ(difference(pointed, play("xq{Esc}y{Enter}", save_fails)), "");
}

TEST(PointerOnTheScreen, NothingIsTypedWhileTheGameWaitsForNoKey) {
  for (const auto kind : {PointerInput::Kind::press, PointerInput::Kind::wheel_down}) {
    EXPECT_TRUE(keys_for(GameView{}, {kind, {70, 85}}).empty());
  }
  const GameView farewell{app::WaitingFor::farewell, 1, puzzle::Direction::across};
  const PointerKeys any_key = keys_for(farewell, {PointerInput::Kind::press, {639, 399}});
  EXPECT_EQ(std::vector<HostKey>(any_key.begin(), any_key.end()),
            std::vector<HostKey>{HostKey::typed(13)});
  EXPECT_TRUE(keys_for(farewell, {PointerInput::Kind::wheel_up, {}}).empty());
}

}  // namespace
}  // namespace vemla::frontends
