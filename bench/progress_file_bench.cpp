// A full save and restore of the progress file in a directory of its own.
#include <benchmark/benchmark.h>

#include "platform/files.hpp"
#include "puzzle/board.hpp"
#include "save/progress_file.hpp"
#include "support/temp_folder.hpp"

namespace vemla::bench {
namespace {

// A board with every fifth cell filled and the cursor on cell 77.
puzzle::Board played_board() {
  puzzle::Board board;
  for (int cell = 1; cell <= puzzle::kCellCount; cell += 5) {
    board.set_letter(cell, static_cast<char>('A' + cell % 26));
  }
  board.current_cell = 77;
  return board;
}

void BM_SaveAndRestore(benchmark::State& state) {
  const testing::TempFolder dir;
  platform::Files files(dir.path());
  files.arm_error_trap();
  const puzzle::Board board = played_board();
  for (auto _ : state) {
    const platform::ErrorCode error = save::write_progress(files, save::kProgressFileName, board);
    const std::optional<save::Progress> progress =
        save::read_progress(files, save::kProgressFileName);
    if (error != platform::ErrorCode::none || !progress || progress->letters != board.letters ||
        progress->cursor_cell != board.current_cell) {
      state.SkipWithError("the progress file did not come back as written");
      break;
    }
  }
}
BENCHMARK(BM_SaveAndRestore)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemla::bench
