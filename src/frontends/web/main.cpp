// vemla in a web page: the game on the page's canvas, its progress file in the browser's storage.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <string>

#include "app/game.hpp"
#include "frontends/web/page_host.hpp"
#include "platform/files.hpp"
#include "platform/pc.hpp"

// The page's side, in page.js: the progress file between the browser's storage and the folder
// the game reads and writes. The bodies are JavaScript, which the formatter does not know.
// clang-format off
EM_JS(void, page_load_progress, (const char* folder, const char* name),
      { Module.vemlaPage.loadProgress(UTF8ToString(folder), UTF8ToString(name)); });
EM_JS(void, page_store_progress, (const char* folder, const char* name),
      { Module.vemlaPage.storeProgress(UTF8ToString(folder), UTF8ToString(name)); });
// clang-format on

namespace {

using namespace vemla;

// The game's current directory, in the page's memory.
constexpr const char* kFolder = "/vemla";
// Room for KeyboardEvent.key and .code, each up to kKeyTextSize - 1 bytes and a NUL.
constexpr std::size_t kKeyTextSize = 64;
std::array<char, 2 * kKeyTextSize> key_texts{};

frontends::web::PageHost& page_host() {
  static frontends::web::PageHost host;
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
  const std::string name(app::kProgressFileName);
  frontends::web::PageHost& host = page_host();
  // A page has no end: after the farewell screen a key starts the game again, as a player
  // would start the program again.
  for (;;) {
    page_load_progress(kFolder, name.c_str());
    platform::Pc pc(host, kFolder);
    app::Game game(pc);
    try {
      game.run();
    } catch (const platform::UntrappedError& error) {
      std::fprintf(stderr, "vemla: %s\n", std::string(platform::error_message(error.code)).c_str());
    }
    page_store_progress(kFolder, name.c_str());
    host.drop_typed_ahead();
    host.next_key(pc.display, true);
  }
}
