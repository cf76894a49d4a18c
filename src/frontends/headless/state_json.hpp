// The --state file: where the game stands at the end of a run, as one JSON object.
#pragma once

#include <cstddef>
#include <string>

#include "app/game.hpp"

namespace vemla::frontends::headless {

struct RunFacts {
  platform::RunResult result;
  std::size_t keys_used = 0;
  std::size_t keys_total = 0;
};

std::string state_json(const app::Game& game, const RunFacts& facts);

}  // namespace vemla::frontends::headless
