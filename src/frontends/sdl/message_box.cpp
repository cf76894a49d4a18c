#include "frontends/sdl/message_box.hpp"

#include <iostream>
#include <string>

namespace vemla::frontends::sdl {

namespace {

// Without a display named there is nowhere to show a box, and the line on standard error has
// said all there is to say.
bool display_named() {
#ifdef _WIN32
  return true;
#else
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = SDL_getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
#endif
}

}  // namespace

int show_message_box(const SDL_MessageBoxData& box) {
  int answer = -1;
  if (SDL_ShowMessageBox(&box, &answer) == 0) return answer;
  // The caller's line is on standard error already; this one tells why no box came with it.
  if (display_named())
    std::cerr << "vemla: the message box could not be shown (" << SDL_GetError() << ")"
              << std::endl;
  return -1;
}

void show_message(Uint32 kind, std::string_view text, SDL_Window* window) {
  // The one button that SDL's simple box has, under both Return and Escape.
  const SDL_MessageBoxButtonData ok{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const std::string words(text);
  const SDL_MessageBoxData box{kind, window, "Vemla", words.c_str(), 1, &ok, nullptr};
  (void)show_message_box(box);
}

}  // namespace vemla::frontends::sdl
