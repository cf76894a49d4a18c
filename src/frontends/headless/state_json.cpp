/*
 * Writes a game and the facts of its run as a JSON object, one field to a line in a fixed order.
 * state_json takes the board, the clues and the machine from the game, and the outcome and key
 * counts from the facts. Each value is made into JSON text before field lays out its line, so
 * quoting is the caller's part.
 */
#include "frontends/headless/state_json.hpp"

#include <sstream>

#include "frontends/shared/solved.hpp"

namespace vemla::frontends::headless {

namespace {

// Keys and values below are all plain ASCII without quotes or backslashes, except letters,
// which are 'A'..'Z' or '.'.
void field(std::ostringstream& out, std::string_view name, std::string_view json_value,
           bool last = false) {
  // The value goes out as it is given: "keys_used" with "3" becomes "keys_used": 3 and a comma.
  // JSON allows no comma after the last member, hence the flag.
  out << "  \"" << name << "\": " << json_value << (last ? "\n" : ",\n");
}

// Adds the quotes but escapes nothing, so a quote or backslash in the text would break the object.
std::string json_string(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string boolean(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string state_json(const app::Game& game, const RunFacts& facts) {
  const puzzle::Board& board = game.board();
  const puzzle::ClueSelection& clues = game.clues();
  const platform::Pc& pc = game.pc();

  std::string letters;
  // Cells count from 1, so cell 1 is at index 0 of the text. Each cell gives exactly one
  // character, which keeps a letter's place in the text tied to its cell.
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    const char c = board.letter(cell);
    letters += (c >= 'A' && c <= 'Z') ? c : '.';
  }

  std::ostringstream out;
  out << "{\n";
  field(out, "screen_mode", std::to_string(static_cast<int>(pc.display.screen_mode())));
  field(out, "ended", boolean(facts.result.ended));
  // null keeps a run that has not ended apart from one that ended with status 0.
  field(out, "exit_status", facts.result.ended ? std::to_string(facts.result.exit_status) : "null");
  field(out, "closed", boolean(facts.result.closed));
  field(out, "waiting_for", json_string(app::to_string(game.waiting_for())));
  field(out, "current_cell", std::to_string(board.current_cell));
  field(out, "cursor",
        "[" + std::to_string(board.cursor.x) + ", " + std::to_string(board.cursor.y) + "]");
  field(out, "letters", json_string(letters));
  // Only a solved grid has the field, so that the states recorded before it stay as they were.
  if (grid_solved(board)) field(out, "solved", "true");
  field(out, "direction",
        json_string(clues.direction == puzzle::Direction::across ? "across" : "down"));
  field(out, "across_index", std::to_string(clues.across_index));
  field(out, "down_index", std::to_string(clues.down_index));
  field(out, "across_number", std::to_string(clues.across_number));
  field(out, "down_number", std::to_string(clues.down_number));
  field(out, "lock_flags", std::to_string(pc.keyboard.read_lock_flags()));
  field(out, "num_lock", boolean((pc.keyboard.read_lock_flags() & platform::kNumLockBit) != 0));
  field(out, "num_lock_changed", boolean(game.num_lock_changed()));
  field(out, "game_resumed", boolean(game.game_resumed()));
  field(out, "error_code", std::to_string(platform::error_number(pc.files.error_code())));
  field(out, "keys_used", std::to_string(facts.keys_used));
  // The true leaves off the comma, so a field added below this one has to take it over.
  field(out, "keys_total", std::to_string(facts.keys_total), true);
  out << "}\n";
  return std::move(out).str();
}

}  // namespace vemla::frontends::headless
