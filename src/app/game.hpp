// The game's main line: start-up, the command loop, the prompts and the quit path.
#pragma once

#include <optional>
#include <string_view>

#include "draw/interpreter.hpp"
#include "platform/pc.hpp"
#include "puzzle/board.hpp"
#include "puzzle/clue_boxes.hpp"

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

struct RunResult {
  bool ended = false;              // the game reached its end
  std::optional<int> exit_status;  // set when it ended
  bool closed = false;             // it ended on a close request: the front end leaves at once
};

inline constexpr std::string_view kProgressFileName = "vemla8.sav";

class Game {
 public:
  explicit Game(platform::Pc& pc) : pc_(pc) {}
  // Runs the game from the title screen to the farewell screen. Returns early, with ended false,
  // when the host runs out of keys.
  RunResult run();

  const puzzle::Board& board() const { return board_; }
  const puzzle::ClueSelection& clues() const { return clues_; }
  bool num_lock_changed() const { return num_lock_changed_; }
  bool game_resumed() const { return game_resumed_; }
  WaitingFor waiting_for() const { return waiting_for_; }
  const platform::Pc& pc() const { return pc_; }

 private:
  // The run ends here at once: a close request where nothing is at stake.
  struct EndNow {};

  void start_up();
  void command_loop();
  void enter_letter(char letter);
  void restore_progress();
  void continue_or_renew_prompt();
  void renew_grid();
  void quit_path();
  void tell_not_saved();
  void undo_num_lock();
  platform::Key wait_for(WaitingFor where);

  platform::Pc& pc_;
  puzzle::Board board_;
  puzzle::ClueSelection clues_;
  draw::Variables variables_;
  bool num_lock_changed_ = false;
  bool game_resumed_ = false;
  bool closed_ = false;
  int saved_cursor_cell_ = 1;
  WaitingFor waiting_for_ = WaitingFor::none;
};

}  // namespace vemla::app
