// The words a front end tells the player about a run, in one place for all of them.
#pragma once

#include <array>
#include <ctime>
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

// A time in the player's own words and zone: "1 June 2025 at 14:22".
inline std::string local_time_words(std::time_t when) {
  const std::tm* local = std::localtime(&when);  // the game's thread: the shared result is safe
  if (local == nullptr) return "an unknown day";
  std::array<char, 48> rest{};
  std::strftime(rest.data(), rest.size(), " %B %Y at %H:%M", local);
  return std::to_string(local->tm_mday) + rest.data();
}

// At the start: the letters of a session that ended before they were saved were kept.
inline std::string kept_game_question(std::string_view kept_name, std::string_view saved_name,
                                      std::time_t kept) {
  return "a game ended unsaved on " + local_time_words(kept) + ", and its letters were kept in " +
         std::string(kept_name) + ". Continue it? (" + std::string(saved_name) +
         " stays as it is until you save; dropping the kept letters removes them for good.)";
}

// When a session ends without the player: where the letters on the screen went.
inline std::string letters_kept_line(std::string_view kept_name) {
  return "the letters on the screen were kept in " + std::string(kept_name) +
         "; the next start offers them";
}
inline std::string letters_not_kept_line(std::string_view kept_name, std::string_view reason) {
  return "the letters on the screen could not be kept in " + std::string(kept_name) + ": " +
         std::string(reason);
}

// A failed save in the window: the reason, and the player's own data folder offered instead.
inline std::string save_elsewhere_question(const platform::RunResult::SaveFailure& failure,
                                           std::string_view folder) {
  return save_failure_line(failure) + ". Save it in your data folder, " + std::string(folder) +
         ", instead?";
}
// beside_another: a game was there already, and this one went beside it under a new name.
inline std::string saved_elsewhere_line(std::string_view file, std::string_view folder,
                                        bool beside_another) {
  if (beside_another) {
    return "the game was saved to " + std::string(file) + ", beside the game already saved there";
  }
  return "the game was saved to " + std::string(file) + "; vemla --save-dir " +
         std::string(folder) + " continues it";
}
inline std::string not_saved_elsewhere_line(std::string_view folder, std::string_view reason) {
  return "the game was not saved in " + std::string(folder) + " either: " + std::string(reason);
}

}  // namespace vemla::frontends
