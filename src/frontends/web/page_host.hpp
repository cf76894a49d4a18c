// The page's side of the emulated PC: the keys of the page's canvas, the screen on it, and the
// turn to play, which the page may take away (another tab plays, or a loaded file starts the game
// again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "frontends/shared/input_queue.hpp"
#include "frontends/shared/sharp_scaler.hpp"
#include "frontends/web/key_translation.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::web {

class PageHost : public platform::Host {
 public:
  // The game's folder in the page's memory, and the name of its progress file there: the page's
  // file layer stores that file in the browser's storage whenever the game saves it.
  PageHost(std::string folder, std::string progress_name);

  void present(const platform::Display& screen,
               std::span<const platform::PixelRect> changed) override;
  // With wait, sleeps (the page runs on, and nothing runs while no key comes) until the page has
  // handed over a key. Once the page has stopped the run, hands over close requests, which end
  // the game from wherever it waits without saving, as a closed window does.
  std::optional<platform::HostKey> next_key(bool wait) override;
  // Tells the page how the game ended, then keeps the farewell screen until a key: a page has no
  // end, so the page starts the game again after it.
  void ended(const platform::RunResult& result) override;
  bool num_lock_at_start() const override { return num_lock_on_; }

  // Before each game. At the game's first wait for a key, the host sleeps until this tab has the
  // turn to play (and the player has answered for letters an earlier visit did not save), then
  // until the latest saved game is in the game's folder.
  void start_game();
  // A keydown on the canvas or the page's own keys; returns whether the game takes it, so that
  // the page keeps it from the browser.
  bool key_down(const KeyDown& event);
  // A tap or a click on the picture, or a notch of the wheel over it: read against the game when
  // it asks for its next key.
  void point(PointerInput pointer) { pending_.push(pointer); }
  // The game the pointer is read against; none between games.
  void follow(const app::Game* game) { game_ = game; }
  std::size_t keys_pending() const { return pending_.size(); }
  // The page stops the game where it stands: the screen stays as it is and the run ends without
  // saving anything.
  void end_run() { run_ending_ = true; }

 private:
  std::string folder_;
  std::string progress_name_;
  InputQueue pending_;
  const app::Game* game_ = nullptr;
  bool num_lock_on_ = false;
  bool run_ending_ = false;
  bool progress_brought_ = false;
  // Puts the rectangles of the screen given (in its pixels) on the canvas, sharply scaled.
  void draw_on_canvas(std::span<const platform::PixelRect> changed);

  // The screen as last presented, as palette indices and as RGBA bytes for the page's own copy
  // of the picture: 640x480, or 640x400 for the text screen. (The pixel buffers are no vectors:
  // in the page's build for size a vector's resize sets its elements one call at a time, which
  // took milliseconds of the page's start.)
  std::vector<std::uint8_t> frame_;
  int frame_height_ = 0;
  std::unique_ptr<std::uint32_t[]> rgba_;
  // The canvas's pixels where a key changed them, scaled as the desktop window scales.
  SharpScaler scaler_;
  Size canvas_size_;
  std::unique_ptr<std::uint32_t[]> canvas_;
};

}  // namespace vemla::frontends::web
