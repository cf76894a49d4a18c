// The words a front end tells the player about a run, in one place for all of them.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.hpp"

namespace vemla::frontends {

// "the game was not saved to vemla8.sav: No space left on device"
inline std::string save_failure_line(const platform::RunResult::SaveFailure& failure) {
  return "the game was not saved to " + failure.file_name + ": " + failure.reason;
}

// A second game on the same progress file, which leaves at once. folder is the progress file's,
// when it is not the current one.
inline std::string busy_line(std::string_view file_name, std::string_view folder = {}) {
  const std::string where = folder.empty() ? std::string(file_name) + " in this folder"
                                           : std::string(file_name) + " in " + std::string(folder);
  return "another game is playing with " + where + "; finish that one first";
}

// At the start: the progress file is there, but the game cannot read it.
inline std::string unreadable_line(std::string_view file_name, std::string_view reason) {
  return std::string(file_name) + " cannot be read (" + std::string(reason) +
         "): the game starts without it and leaves it as it is; a save goes to a new file "
         "beside it";
}

// At the start, with a game saved beside a file that cannot be read: the newest such game.
inline std::string newest_spare_line(std::string_view spare) {
  return "the newest game saved beside it is " + std::string(spare);
}
inline std::string continue_spare_question(std::string_view file_name, std::string_view reason,
                                           std::string_view spare) {
  return std::string(file_name) + " cannot be read (" + std::string(reason) +
         ") and is left as it is. The newest game saved beside it is " + std::string(spare) +
         ": continue that one?";
}

// At the end: where the game went instead.
inline std::string saved_beside_line(const platform::RunResult::SavedBeside& saved) {
  if (saved.moved) {
    return "the game was saved to " + saved.file_name + ", beside " + saved.unreadable_name +
           ", which is not the file the game started with (" + saved.reason +
           "), and is left as it is";
  }
  return "the game was saved to " + saved.file_name + ", beside " + saved.unreadable_name +
         ", which could not be read (" + saved.reason + ")";
}

// Another user's process holds the progress file locked: the game leaves it alone.
inline std::string foreign_line(std::string_view file_name, std::string_view folder = {}) {
  const std::string where = folder.empty() ? std::string(file_name) + " in this folder"
                                           : std::string(file_name) + " in " + std::string(folder);
  return "another user's process holds " + where + " locked; the game leaves it alone";
}

// At the start: the game could not make sure that no other game plays with the file.
inline std::string no_claim_line(std::string_view file_name, std::string_view reason) {
  return "no claim can be made on " + std::string(file_name) + " (" + std::string(reason) +
         "): the game plays, but cannot turn away another game started on it meanwhile";
}

}  // namespace vemla::frontends
