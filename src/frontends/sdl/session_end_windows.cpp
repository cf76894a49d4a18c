// On Windows: the end of the desktop session comes as messages to every top-level window, so a
// hidden one of its own gets them, on the game's thread (SDL's wait for events dispatches them).
// After WM_ENDSESSION returns, the system may end the program at any moment.
#include <windows.h>

#include <memory>
#include <utility>

#include "frontends/sdl/session_end.hpp"

namespace vemla::frontends::sdl {

namespace {

SessionEnd* session = nullptr;
constexpr wchar_t kClassName[] = L"VemlaSessionEnd";

}  // namespace

struct SessionEnd::System {
  static LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_QUERYENDSESSION) return TRUE;
    if (message == WM_ENDSESSION) {
      if (w != FALSE && session != nullptr) session->keep_letters();
      return 0;
    }
    return ::DefWindowProcW(window, message, w, l);
  }

  HWND window = nullptr;
};

SessionEnd::SessionEnd(std::filesystem::path folder)
    : folder_(std::move(folder)), system_(std::make_unique<System>()) {
  session = this;
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = System::on_message;
  type.hInstance = ::GetModuleHandleW(nullptr);
  type.lpszClassName = kClassName;
  ::RegisterClassExW(&type);
  // Top-level (not a message-only window, which the session's messages pass by) and never shown.
  system_->window = ::CreateWindowExW(0, kClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                      nullptr, type.hInstance, nullptr);
}

SessionEnd::~SessionEnd() {
  if (system_->window != nullptr) ::DestroyWindow(system_->window);
  session = nullptr;
}

}  // namespace vemla::frontends::sdl
