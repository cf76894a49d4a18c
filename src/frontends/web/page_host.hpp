// The page's side of the emulated PC: the keys of the page's canvas, the screen on it, and the
// progress file between the game's folder and the browser's storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "frontends/web/key_translation.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::web {

class PageHost : public platform::Host {
 public:
  // The game's folder in the page's memory, and the name of its progress file there.
  PageHost(std::string folder, std::string progress_name);

  void present(const platform::Display& screen) override;
  // With wait, sleeps (the page runs on meanwhile) until the page has handed over a key.
  std::optional<platform::HostKey> next_key(bool wait) override;
  // Stores the progress file, then keeps the farewell screen until a key: a page has no end, so
  // the page starts the game again after it.
  void ended(const platform::RunResult& result) override;
  bool num_lock_at_start() const override { return num_lock_on_; }

  // Brings the stored progress file into the game's folder before a game starts.
  void load_progress();
  // A keydown on the canvas; returns whether the game takes it, so that the page keeps it from
  // the browser.
  bool key_down(const KeyDown& event);
  std::size_t keys_pending() const { return pending_.size(); }

 private:
  std::string folder_;
  std::string progress_name_;
  std::deque<platform::HostKey> pending_;
  bool num_lock_on_ = false;
  // The canvas's 640x480 pixels as RGBA bytes.
  std::vector<std::uint32_t> rgba_ =
      std::vector<std::uint32_t>(platform::kScreenWidth * platform::kScreenHeight);
};

}  // namespace vemla::frontends::web
