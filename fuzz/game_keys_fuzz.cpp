// The whole game fed any keys, with or without a progress file from an earlier game.
//
// Input: byte 0 bits 0-1 choose the progress file (0 and 3 none, 1 a saved game with letters,
// 2 a file of empty cells) and bit 2 Num Lock at start; byte 1 is the saved cursor cell; the
// rest are keys, decoded by next_host_key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "fuzz_support.hpp"

namespace vemla::fuzz {
namespace {

std::string earlier_game(int kind, int cursor_cell) {
  puzzle::Board board;
  board.current_cell = cursor_cell;
  if (kind == 1) {
    for (int cell = 1; cell <= puzzle::kCellCount; cell += 4) {
      board.set_letter(cell, static_cast<char>('A' + cell % 26));
    }
  }
  return testing::saved_bytes(board);
}

void play_any_keys(ByteReader in) {
  const std::uint8_t setup = in.take();
  const int kind = setup & 3;
  const bool num_lock = (setup & 4) != 0;
  const int cursor_cell = 1 + in.take() % puzzle::kCellCount;

  const std::filesystem::path& dir = game_directory();
  const std::filesystem::path path = dir / kSaveName;
  clear_game_directory();
  std::string before;
  if (kind == 1 || kind == 2) {
    before = earlier_game(kind, cursor_cell);
    put_file(path, before);
  }

  std::vector<platform::HostKey> keys;
  while (!in.empty()) keys.push_back(next_host_key(in));
  testing::ScriptedHost host(num_lock);
  for (platform::HostKey key : keys) host.push(key);
  platform::Pc pc(host, dir);
  app::Game game(pc);
  const platform::RunResult result = game.run();

  require(board_fault(game.board()), "game");
  require(clues_fault(game.clues()), "game");
  if (result.ended && result.exit_status != 0) {
    require("exit status " + std::to_string(result.exit_status), "game");
  }
  require(directory_fault(dir), "game");
  // Num Lock is back as the player left it: as at start, switched by each Num Lock key pressed.
  if (result.ended) {
    bool expected = num_lock;
    for (std::size_t k = 0; k < keys.size() - host.pending(); ++k) {
      if (keys[k].kind == platform::HostKey::Kind::num_lock) expected = !expected;
    }
    const bool on = (game.pc().keyboard.read_lock_flags() & platform::kNumLockBit) != 0;
    if (on != expected)
      require(std::string("Num Lock ") + (on ? "on" : "off") + " at exit", "game");
  }
  // A file that changed holds exactly the game as it ended: the save is whole, never torn.
  const bool exists = std::filesystem::exists(path);
  if (exists && (before.empty() || file_bytes(path) != before)) {
    if (!result.ended) require("the file changed before the game ended", "game");
    if (file_bytes(path) != testing::saved_bytes(game.board())) {
      require("the saved file does not hold the board", "game");
    }
  }
  if (!exists && !before.empty()) require("the progress file was removed", "game");
}

}  // namespace
}  // namespace vemla::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vemla::fuzz::play_any_keys(vemla::fuzz::ByteReader({data, size}));
  return 0;
}
