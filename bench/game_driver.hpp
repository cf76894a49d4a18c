// Runs the whole game under a benchmark: the game asks this host for its keys, and the time from
// handing over a timed key to the game's next question is one iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/game.hpp"
#include "platform/host.hpp"
#include "platform/pc.hpp"
#include "support/temp_folder.hpp"

namespace vemla::bench {

// A key of the repeated cycle. A timed key starts an iteration; a key marked `more` belongs to
// the iteration before it (the key that closes the solution panel); an untimed key runs between
// iterations and puts the game back where the cycle starts.
struct Step {
  enum class Timing { timed, more, untimed };
  platform::HostKey key;
  Timing timing = Timing::timed;
};

inline platform::HostKey character(char c) {
  return {platform::HostKey::Kind::character, static_cast<std::uint8_t>(c)};
}
inline platform::HostKey extended(std::uint8_t scan) {
  return {platform::HostKey::Kind::extended, scan};
}
inline Step timed(platform::HostKey key) { return {key, Step::Timing::timed}; }
inline Step more(platform::HostKey key) { return {key, Step::Timing::more}; }
inline Step untimed(platform::HostKey key) { return {key, Step::Timing::untimed}; }

class CycleHost : public platform::Host {
 public:
  using Clock = std::chrono::steady_clock;

  CycleHost(benchmark::State& state, std::vector<platform::HostKey> lead_in,
            std::vector<Step> cycle)
      : state_(state), lead_in_(std::move(lead_in)), cycle_(std::move(cycle)) {}

  void present(const platform::Display&, std::span<const platform::PixelRect>) override {}
  void ended(const platform::RunResult&) override {}
  std::optional<platform::HostKey> next_key(bool) override {
    const Clock::time_point now = Clock::now();
    if (next_lead_in_ < lead_in_.size()) return lead_in_[next_lead_in_++];
    const Step& step = cycle_[next_step_];
    if (timing_ && step.timing != Step::Timing::more) {
      state_.SetIterationTime(std::chrono::duration<double>(now - started_).count());
      timing_ = false;
    }
    if (step.timing == Step::Timing::timed) {
      if (!state_.KeepRunning()) return platform::HostKey::no_more_keys();
      timing_ = true;
      started_ = Clock::now();
    }
    next_step_ = (next_step_ + 1) % cycle_.size();
    return step.key;
  }

 private:
  benchmark::State& state_;
  std::vector<platform::HostKey> lead_in_;
  std::vector<Step> cycle_;
  std::size_t next_lead_in_ = 0;
  std::size_t next_step_ = 0;
  bool timing_ = false;
  Clock::time_point started_{};
};

// Keys answer within this; the solution panel opens and closes within kPanelTargetUs.
inline constexpr double kKeyTargetUs = 50;
inline constexpr double kPanelTargetUs = 1000;

// The time an operation should stay under, as the label beside its figures ("target 50 us"),
// which bench/run checks.
inline void set_target(benchmark::State& state, double microseconds) {
  state.SetLabel("target " + std::to_string(static_cast<int>(microseconds)) + " us");
}

// Plays the game in a fresh directory: the lead-in keys (the title screen's key first) once,
// then the cycle over and over, one benchmark iteration for each timed key. Use with
// ->UseManualTime().
inline void play_cycle(benchmark::State& state, std::vector<platform::HostKey> lead_in,
                       std::vector<Step> cycle, double target_us = kKeyTargetUs) {
  const testing::TempFolder dir;
  CycleHost host(state, std::move(lead_in), std::move(cycle));
  platform::Pc pc(host, dir.path());
  app::Game game(pc);
  const platform::RunResult result = game.run();
  if (result.ended || game.waiting_for() != app::WaitingFor::play) {
    state.SkipWithError("the cycle did not bring the game back to the command loop");
  }
  set_target(state, target_us);
}

}  // namespace vemla::bench
