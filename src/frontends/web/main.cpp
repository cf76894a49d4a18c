// vemla in a web page: the game on the page's canvas, its progress file in the browser's storage.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/game.hpp"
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
// The game being played, for the live region; none between games.
const app::Game* current_game = nullptr;
std::string spoken;
// A file the player loads: a byte more than the largest progress file is enough to refuse it.
std::vector<std::uint8_t> loaded_file;
std::string refusal;

frontends::web::PageHost& page_host() {
  static frontends::web::PageHost host(kFolder, std::string(app::kProgressFileName));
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
// A loaded file of size bytes: the page copies as many of its first bytes as the room says into
// the buffer, then asks why it is not a saved game ("" when it is one).
EMSCRIPTEN_KEEPALIVE int vemla_loaded_file_room(int size) {
  loaded_file.resize(
      std::min<std::size_t>(static_cast<std::size_t>(size), save::kLargestProgressFile + 1));
  return static_cast<int>(loaded_file.size());
}
EMSCRIPTEN_KEEPALIVE std::uint8_t* vemla_loaded_file_buffer() { return loaded_file.data(); }
EMSCRIPTEN_KEEPALIVE const char* vemla_refusal(int size) {
  const auto flaw = static_cast<std::size_t>(size) == loaded_file.size()
                        ? save::find_progress_file_flaw(loaded_file)
                        : save::ProgressFileFlaw::wrong_size;
  refusal = frontends::web::refusal_reason(flaw, static_cast<std::size_t>(size));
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
    game.run();
    current_game = nullptr;
  }
}
