// The whole start-up: set screen mode, title screen, its key, puzzle screen, panels, clue boxes
// and the restore (no progress file), up to the command loop's first poll. The scripted host has
// one key; the first poll finds it used up and the run stops there.
#include <benchmark/benchmark.h>

#include "app/game.hpp"
#include "game_driver.hpp"
#include "platform/pc.hpp"
#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla::bench {
namespace {

constexpr double kStartUpTargetUs = 1000;

void check_at_first_poll(benchmark::State& state, const app::Game& game) {
  if (game.waiting_for() != app::WaitingFor::play) {
    state.SkipWithError("the start-up did not reach the command loop");
  }
}

// The same emulated PC for every run, as a front end has it: the game itself sets the mode.
void BM_StartUp(benchmark::State& state) {
  const testing::TempFolder dir;
  testing::ScriptedHost host;
  platform::Pc pc(host, dir.path());
  for (auto _ : state) {
    host.type("x");
    app::Game game(pc);
    benchmark::DoNotOptimize(game.run());
    check_at_first_poll(state, game);
  }
  set_target(state, kStartUpTargetUs);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

// The same with the emulated PC built for each run: its screen and fill queue allocated.
void BM_StartUpWithNewPc(benchmark::State& state) {
  const testing::TempFolder dir;
  for (auto _ : state) {
    testing::ScriptedHost host;
    host.type("x");
    platform::Pc pc(host, dir.path());
    app::Game game(pc);
    benchmark::DoNotOptimize(game.run());
    check_at_first_poll(state, game);
  }
}
BENCHMARK(BM_StartUpWithNewPc)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemla::bench
