// The game's main line: start-up, the command loop, the prompts and the quit path.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "draw/interpreter.hpp"
#include "platform/host.hpp"
#include "platform/keyboard.hpp"
#include "platform/pc.hpp"
#include "puzzle/board.hpp"
#include "puzzle/clue_selection.hpp"
#include "save/progress_file.hpp"

namespace vemla::app {

// Where the game stands while it waits for a key.
enum class WaitingFor {
  none,
  title,
  play,
  solution,
  save_prompt,
  continue_prompt,
  not_saved,
  farewell
};
std::string_view to_string(WaitingFor w);

using platform::RunResult;

// The names tried beside it for a game that may not be saved over it: more than a player makes
// in a second by far, so that running out says that something else takes them.
inline constexpr int kMostSpareNames = 10000;

// Claims the progress file (or the spare name) for a game about to run (Files::claim), sweeping
// away what saves killed before they ended left beside it, and what the writes of the files of the
// game's own named in beside (in the progress file's form) left.
platform::Files::Claim claim_progress_file(platform::Files& files,
                                           std::string_view name = save::kProgressFileName,
                                           std::span<const std::string_view> beside = {});
// The newest game saved beside a progress file that could not be read, which the player may
// choose to continue instead: its name, if there is one.
std::optional<std::string> newest_spare(const platform::Files& files);

class Game {
 public:
  // The game on the progress file name: the progress file's own, or a spare that the player chose
  // to continue (see newest_spare).
  explicit Game(platform::Pc& pc, std::string_view progress_name = save::kProgressFileName)
      : pc_(pc), progress_name_(progress_name) {}
  // Runs the game from the title screen to the farewell screen, then tells the host how it
  // ended. Returns early, with ended false, when the host runs out of keys.
  RunResult run();
  // The start offers this game at the Continue prompt in place of the progress file's (the letters
  // kept when a session ended unsaved); the progress file stays as it is until the player saves.
  // The progress file is still read first, so that one the game cannot read is never saved over.
  void offer_instead(const save::Progress& progress) { offered_ = progress; }

  const puzzle::Board& board() const { return board_; }
  const puzzle::ClueSelection& clues() const { return clues_; }
  bool num_lock_changed() const { return num_lock_changed_; }
  bool game_resumed() const { return game_resumed_; }
  WaitingFor waiting_for() const { return waiting_for_; }
  const platform::Pc& pc() const { return pc_; }

 private:
  // What a command of the command loop leads to.
  enum class Loop { go_on, leave };
  // One row of the command table: the (upper-cased) key and what it does.
  struct Command {
    platform::Key key;
    Loop (Game::*action)(platform::Key key);
  };
  static std::span<const Command> commands();

  // False when the player closed the window where nothing is at stake: the run ends at once.
  [[nodiscard]] bool start_up();
  void command_loop();
  void quit_path();
  void save_progress();
  void fail_save(const std::string& name);
  [[nodiscard]] bool restore_progress();
  [[nodiscard]] bool continue_or_renew_prompt();
  void renew_grid();
  void tell_not_saved();
  void undo_num_lock();
  platform::Key wait_for(WaitingFor where);

  // The commands.
  Loop show_solution(platform::Key key);
  Loop next_clue(platform::Key key);
  Loop previous_clue(platform::Key key);
  Loop toggle_direction(platform::Key key);
  Loop move_up(platform::Key key);
  Loop move_down(platform::Key key);
  Loop move_right(platform::Key key);
  Loop move_left(platform::Key key);
  Loop move_cursor(int (*cell_after_move)(int cell));
  Loop leave(platform::Key key);
  Loop erase_cell(platform::Key key);
  Loop enter_letter(platform::Key key);

  platform::Pc& pc_;
  std::string progress_name_;
  puzzle::Board board_;
  puzzle::ClueSelection clues_;
  draw::Variables variables_;
  bool num_lock_changed_ = false;
  bool game_resumed_ = false;
  bool closed_ = false;
  int saved_cursor_cell_ = 1;
  std::optional<RunResult::SaveFailure> save_failure_;
  // The progress file could not be read at the start: why. A save then goes beside it.
  std::optional<std::string> unreadable_;
  std::optional<RunResult::SavedBeside> saved_beside_;
  std::optional<save::Progress> offered_;
  WaitingFor waiting_for_ = WaitingFor::none;
};

}  // namespace vemla::app
