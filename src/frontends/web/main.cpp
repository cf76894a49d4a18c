// vemla in a web page: the game on the page's canvas, its progress file in the browser's storage.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "frontends/shared/solved.hpp"
#include "frontends/web/loaded_file.hpp"
#include "frontends/web/page_host.hpp"
#include "frontends/web/spoken.hpp"
#include "platform/pc.hpp"
#include "save/progress_file.hpp"

namespace {

using namespace vemla;

// The game's current directory, in the page's memory.
constexpr const char* kFolder = "/vemla";
// Room for KeyboardEvent.key and .code, each up to kKeyTextSize - 1 bytes and a NUL.
constexpr std::size_t kKeyTextSize = 64;
std::array<char, 2 * kKeyTextSize> key_texts{};
// The game being played, for the live region, the recovery copy and the exports; none between
// games.
const app::Game* current_game = nullptr;
std::string spoken;
// A file the player loads, when it is no longer than the largest progress file.
std::vector<std::uint8_t> loaded_file;
std::string refusal;
// The progress file the game would write now.
std::string live_progress;

frontends::web::PageHost& page_host() {
  static frontends::web::PageHost host(kFolder, std::string(save::kProgressFileName));
  return host;
}

}  // namespace

// Called by the page's scripts.
extern "C" {
// Keys: the page writes the event's key and code into the buffer, then hands them over.
EMSCRIPTEN_KEEPALIVE char* vemla_key_buffer() { return key_texts.data(); }
EMSCRIPTEN_KEEPALIVE int vemla_key_text_size() { return static_cast<int>(kKeyTextSize); }
EMSCRIPTEN_KEEPALIVE int vemla_key_down(int modifiers) {
  const frontends::web::KeyDown event{std::string_view(key_texts.data()),
                                      std::string_view(key_texts.data() + kKeyTextSize), modifiers};
  return page_host().key_down(event) ? 1 : 0;
}
// A tap or click at a point of the game's screen (640x480, or 640x400 for the text screen), or a
// notch of the wheel: kind 0 is the press, 1 the wheel away from the player, 2 toward.
EMSCRIPTEN_KEEPALIVE void vemla_point(int x, int y, int kind) {
  using Kind = frontends::PointerInput::Kind;
  const Kind kinds[] = {Kind::press, Kind::wheel_up, Kind::wheel_down};
  if (kind < 0 || kind > 2) return;
  page_host().point({kinds[kind], {x, y}});
}
EMSCRIPTEN_KEEPALIVE int vemla_keys_pending() {
  return static_cast<int>(page_host().keys_pending());
}
// The run stops at its next wait for a key (the turn went to another tab, or a loaded file).
EMSCRIPTEN_KEEPALIVE void vemla_end_run() { page_host().end_run(); }
// The game where it waits, in words for a screen reader.
EMSCRIPTEN_KEEPALIVE const char* vemla_describe() {
  spoken = current_game ? frontends::web::spoken_state(*current_game) : std::string();
  return spoken.c_str();
}
// Every cell holds the solution's letter: the page's status line says so.
EMSCRIPTEN_KEEPALIVE int vemla_solved() {
  return current_game != nullptr && frontends::grid_solved(current_game->board()) ? 1 : 0;
}
// The progress file the game would write now, while its grid is on the screen: its size, 0 at
// the title, during a save and after the farewell; the bytes are at vemla_live_progress_data().
EMSCRIPTEN_KEEPALIVE int vemla_live_progress() {
  using app::WaitingFor;
  const WaitingFor where = current_game ? current_game->waiting_for() : WaitingFor::none;
  const bool grid_shown = where == WaitingFor::play || where == WaitingFor::solution ||
                          where == WaitingFor::save_prompt ||
                          where == WaitingFor::continue_prompt || where == WaitingFor::not_saved;
  live_progress = grid_shown ? save::progress_bytes(current_game->board()) : std::string();
  return static_cast<int>(live_progress.size());
}
EMSCRIPTEN_KEEPALIVE const char* vemla_live_progress_data() { return live_progress.data(); }
// A file the player loads. The page checks its size first, as the browser's number (a double,
// exact for any size), and copies only a file that might be a saved game into the buffer: at
// most the room's bytes. The game then says why it is not one ("" when it is).
EMSCRIPTEN_KEEPALIVE int vemla_loaded_file_room() {
  return static_cast<int>(save::kLargestProgressFile + 1);
}
EMSCRIPTEN_KEEPALIVE std::uint8_t* vemla_loaded_file_buffer(int length) {
  loaded_file.resize(std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)),
                                           save::kLargestProgressFile + 1));
  return loaded_file.data();
}
EMSCRIPTEN_KEEPALIVE const char* vemla_refusal() {
  refusal =
      frontends::web::refusal_reason(save::find_progress_file_flaw(loaded_file), loaded_file.size())
          .value_or("");
  return refusal.c_str();
}
// The words for a file of size bytes, which the page found too long or too short to read.
EMSCRIPTEN_KEEPALIVE const char* vemla_size_refusal(double size) {
  // A browser's sizes are whole and below 2^53; anything else is no size at all.
  const std::uint64_t bytes = size > 0 && size < 0x1p53 ? static_cast<std::uint64_t>(size) : 0;
  refusal = frontends::web::refusal_reason(save::ProgressFileFlaw::wrong_size, bytes).value_or("");
  return refusal.c_str();
}
}

int main() {
  frontends::web::PageHost& host = page_host();
  // A page has no end: after the farewell screen a key starts the game again, as a player
  // would start the program again; and when the page stops a run, it starts the next.
  for (;;) {
    host.start_game();
    platform::Pc pc(host, kFolder);
    app::Game game(pc);
    current_game = &game;
    host.follow(&game);
    game.run();
    host.follow(nullptr);
    current_game = nullptr;
  }
}
