// vemla in a web page: the game on the page's canvas, its progress file in the browser's storage.
#include <emscripten.h>

#include <array>
#include <string>

#include "app/game.hpp"
#include "frontends/web/page_host.hpp"
#include "platform/pc.hpp"

namespace {

using namespace vemla;

// The game's current directory, in the page's memory.
constexpr const char* kFolder = "/vemla";
// Room for KeyboardEvent.key and .code, each up to kKeyTextSize - 1 bytes and a NUL.
constexpr std::size_t kKeyTextSize = 64;
std::array<char, 2 * kKeyTextSize> key_texts{};

frontends::web::PageHost& page_host() {
  static frontends::web::PageHost host(kFolder, std::string(app::kProgressFileName));
  return host;
}

}  // namespace

// Called by the page's key handler, which writes the event's key and code into the buffer.
extern "C" {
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
}

int main() {
  frontends::web::PageHost& host = page_host();
  // A page has no end: after the farewell screen a key starts the game again, as a player
  // would start the program again.
  for (;;) {
    host.load_progress();
    platform::Pc pc(host, kFolder);
    app::Game game(pc);
    game.run();
  }
}
