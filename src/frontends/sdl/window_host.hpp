// The game's window: shows the emulated screen, sharp and 4:3, and hands over the keys typed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::sdl {

class WindowHost : public platform::Host {
 public:
  WindowHost() = default;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost() override;

  // Opens the window; returns "" or what went wrong.
  std::string open();
  // Tells the player something beyond the game's pictures: a line on standard error and a box
  // over the window (or alone, before the window is open), which waits for its OK.
  void tell(const std::string& line);

  void present(const platform::Display& screen) override;
  std::optional<platform::HostKey> next_key(bool wait) override;
  // The farewell screen stays until the player presses a key or closes the window.
  void ended(const platform::RunResult& result) override;
  bool num_lock_at_start() const override;

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };

  // Forgets the keys typed ahead, so that the last answer's key repeat does not end the
  // farewell screen as soon as it appears.
  void drop_typed_ahead();
  void handle(const SDL_Event& event);
  void upload(const platform::Display& screen);
  void show();
  void toggle_fullscreen();

  bool video_ = false;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  const platform::Display* screen_ = nullptr;  // the screen as last presented
  int uploaded_height_ = platform::kScreenHeight;
  std::deque<platform::HostKey> pending_;
  bool after_keypad_press_ = false;
};

}  // namespace vemla::frontends::sdl
