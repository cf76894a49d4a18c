// Any bytes as vemla8.sav: the restore of the file, then the game's start-up with it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/game.hpp"
#include "fuzz_support.hpp"
#include "save/progress_file.hpp"

namespace vemla::fuzz {
namespace {

using Letters = std::array<char, puzzle::kCellCount>;

// Lets board_fault judge bare letters by putting them in a fresh board, whose other fields keep
// their defaults.
std::string letters_fault(const Letters& letters) {
  puzzle::Board board;
  board.letters = letters;
  return board_fault(board);
}

void restore_then_play(std::string_view file) {
  const std::filesystem::path& dir = game_directory();
  const std::filesystem::path path = dir / kSaveName;
  clear_game_directory();
  put_file(path, file);

  std::optional<save::Progress> progress;
  {
    // The block ends this Files before the checks below and before the game's Pc is made on the
    // same directory.
    platform::Files files(dir);
    files.arm_error_trap();
    progress = save::read_progress(files, kSaveName);
  }
  // Nothing read counts as no letters: restored is then all zeros and letters_found is false.
  const Letters restored = progress ? progress->letters : Letters{};
  const bool letters_found = progress && progress->letters_found;
  if (progress) {
    require(letters_fault(progress->letters), "read_progress");
    if (progress->cursor_cell < 1 || progress->cursor_cell > puzzle::kCellCount) {
      require("cursor cell " + std::to_string(progress->cursor_cell), "read_progress");
    }
    bool any = false;
    for (char c : progress->letters) any = any || c != 0;
    if (any != progress->letters_found) require("letters found is wrong", "read_progress");
  }
  if (file_bytes(path) != file) require("the restore changed the file", "read_progress");

  // Any key at the title, C or R at the prompt (a letter in cell 1 when no prompt comes), Esc, N.
  const char answer = !file.empty() && (file.back() & 1) != 0 ? 'R' : 'C';
  testing::ScriptedHost host;
  host.type(" ");
  host.type(std::string(1, answer));
  // The hex escape stops at N, which is no hex digit; a letter from A to F there would become part
  // of it.
  host.type("\x1bN");
  platform::Pc pc(host, dir);
  app::Game game(pc);
  const platform::RunResult result = game.run();
  // With ended false, the game asked for more keys than the script holds.
  if (!result.ended || result.exit_status != 0) require("the game did not end with 0", "game");
  require(board_fault(game.board()), "game");
  require(clues_fault(game.clues()), "game");

  // There are three outcomes. C gives the file's letters and cursor cell; R gives an empty board
  // with the cursor in cell 1. Without letters no prompt comes, so the answer key is itself typed
  // into cell 1, which is index 0.
  Letters expected{};
  int expected_cell = 1;
  if (letters_found && answer == 'C') {
    expected = restored;
    expected_cell = progress->cursor_cell;
  } else if (!letters_found) {
    expected[0] = answer;
  }
  if (game.board().letters != expected) require("the board differs from the file", "game");
  if (game.board().current_cell != expected_cell) {
    require("current cell " + std::to_string(game.board().current_cell) + ", expected " +
                std::to_string(expected_cell),
            "game");
  }
  if (game.game_resumed() != (letters_found && answer == 'C')) {
    require("game resumed is wrong", "game");
  }
  // N saves nothing: the file is as it was, and nothing else appeared.
  if (file_bytes(path) != file) require("answering N changed the file", "game");
  require(directory_fault(dir), "game");
}

}  // namespace
}  // namespace vemla::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Size 0 gives an empty view and so an empty file, for which the answer is C.
  vemla::fuzz::restore_then_play({reinterpret_cast<const char*>(data), size});
  return 0;
}
