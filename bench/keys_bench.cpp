// One key of the command loop, through the whole game: from the poll that hands the key over to
// the next poll, every drawing of the key included.
#include <benchmark/benchmark.h>

#include <vector>

#include "game_driver.hpp"

namespace vemla::bench {
namespace {

using platform::scan::kDown;
using platform::scan::kLeft;
using platform::scan::kRight;
using platform::scan::kUp;

const platform::HostKey kTitleKey = character('x');
const platform::HostKey kSpace = character(' ');

// A..Z on an empty cell, each erased again by an untimed Space.
void BM_LetterOnEmptyCell(benchmark::State& state) {
  std::vector<Step> cycle;
  for (char c = 'A'; c <= 'Z'; ++c) {
    cycle.push_back(timed(character(c)));
    cycle.push_back(untimed(kSpace));
  }
  play_cycle(state, {kTitleKey}, cycle);
}
BENCHMARK(BM_LetterOnEmptyCell)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A..Z, each over the letter before it: the cell is erased, then the new letter drawn.
void BM_LetterOverLetter(benchmark::State& state) {
  std::vector<Step> cycle;
  for (char c = 'A'; c <= 'Z'; ++c) cycle.push_back(timed(character(c)));
  play_cycle(state, {kTitleKey, character('Z')}, cycle);
}
BENCHMARK(BM_LetterOverLetter)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SpaceOnLetter(benchmark::State& state) {
  play_cycle(state, {kTitleKey}, {untimed(character('W')), timed(kSpace)});
}
BENCHMARK(BM_SpaceOnLetter)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Right then Left from cell 1, and Down then Up: each move is one iteration.
void BM_ArrowRightLeft(benchmark::State& state) {
  play_cycle(state, {kTitleKey}, {timed(extended(kRight)), timed(extended(kLeft))});
}
BENCHMARK(BM_ArrowRightLeft)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ArrowDownUp(benchmark::State& state) {
  play_cycle(state, {kTitleKey}, {timed(extended(kDown)), timed(extended(kUp))});
}
BENCHMARK(BM_ArrowDownUp)->UseManualTime()->Unit(benchmark::kMicrosecond);

// "+" over and over walks through all 29 clues of the direction and comes back to the first.
void BM_NextClueAcross(benchmark::State& state) {
  play_cycle(state, {kTitleKey}, {timed(character('+'))});
}
BENCHMARK(BM_NextClueAcross)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_NextClueDown(benchmark::State& state) {
  play_cycle(state, {kTitleKey, character(']')}, {timed(character('+'))});
}
BENCHMARK(BM_NextClueDown)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PreviousClueAcross(benchmark::State& state) {
  play_cycle(state, {kTitleKey}, {timed(character('-'))});
}
BENCHMARK(BM_PreviousClueAcross)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ToggleDirection(benchmark::State& state) {
  play_cycle(state, {kTitleKey}, {timed(character('['))});
}
BENCHMARK(BM_ToggleDirection)->UseManualTime()->Unit(benchmark::kMicrosecond);

// "\" opens the panel, Space closes it; the iteration ends at the command loop's next poll.
void BM_SolutionPanel(benchmark::State& state) {
  play_cycle(state, {kTitleKey}, {timed(character('\\')), more(kSpace)}, kPanelTargetUs);
}
BENCHMARK(BM_SolutionPanel)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A key that does nothing: the cost of the poll, the upper-casing and the dispatch alone.
void BM_IgnoredKey(benchmark::State& state) {
  play_cycle(state, {kTitleKey}, {timed(character('1'))});
}
BENCHMARK(BM_IgnoredKey)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemla::bench
