// The key-script parser on the largest keys file the headless tool takes: 16 MiB of {Right} on
// one line. Each name is looked at once, so this parses in well under its target of a second.
#include <benchmark/benchmark.h>

#include <string>

#include "frontends/shared/key_script.hpp"
#include "game_driver.hpp"

namespace vemla::bench {
namespace {

constexpr double kParseTargetUs = 1'000'000;

void BM_ParseSixteenMebibytesOfNames(benchmark::State& state) {
  const std::string name = "{Right}";
  std::string text;
  text.reserve(std::size_t{16} << 20);
  while (text.size() + name.size() <= (std::size_t{16} << 20)) text += name;
  for (auto _ : state) {
    const frontends::Result<frontends::KeyScript> script = frontends::parse_key_script(text, true);
    if (!script || script->keys.size() != text.size() / name.size()) {
      state.SkipWithError("the script did not parse whole");
    } else {
      benchmark::DoNotOptimize(script->keys.data());
    }
  }
  set_target(state, kParseTargetUs);
}
BENCHMARK(BM_ParseSixteenMebibytesOfNames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vemla::bench
