// The words a front end tells the player about a run, in one place for all of them.
#pragma once

#include <string>

#include "platform/host.hpp"

namespace vemla::frontends {

// "the game was not saved to vemla8.sav: No space left on device"
inline std::string save_failure_line(const platform::RunResult::SaveFailure& failure) {
  return "the game was not saved to " + failure.file_name + ": " + failure.reason;
}

}  // namespace vemla::frontends
