// A host for tests: hands over a fixed list of keys, then reports that it has run out.
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::testing {

class ScriptedHost : public platform::Host {
 public:
  ScriptedHost() = default;
  explicit ScriptedHost(std::initializer_list<platform::HostKey> keys) : keys_(keys) {}
  explicit ScriptedHost(bool num_lock) : num_lock_(num_lock) {}

  void push(platform::HostKey key) { keys_.push_back(key); }
  // Every byte of text as a typed character.
  void type(std::string_view text) {
    for (char c : text) push(platform::HostKey::typed(static_cast<std::uint8_t>(c)));
  }
  void press_extended(std::uint8_t scan) { push(platform::HostKey::extended_key(scan)); }
  std::size_t pending() const { return keys_.size(); }
  int asks() const { return asks_; }
  int presents() const { return presents_; }
  // The screen as last presented; null before the first present.
  const platform::Display* screen() const { return screen_; }
  const std::optional<platform::RunResult>& result() const { return result_; }

  void present(const platform::Display& screen, std::span<const platform::PixelRect>) override {
    ++presents_;
    screen_ = &screen;
  }
  std::optional<platform::HostKey> next_key(bool wait) override {
    ++asks_;
    if (keys_.empty()) {
      if (wait) return platform::HostKey::no_more_keys();
      return std::nullopt;
    }
    platform::HostKey key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void ended(const platform::RunResult& result) override { result_ = result; }
  bool num_lock_at_start() const override { return num_lock_; }

 private:
  std::deque<platform::HostKey> keys_;
  bool num_lock_ = false;
  int asks_ = 0;
  int presents_ = 0;
  const platform::Display* screen_ = nullptr;
  std::optional<platform::RunResult> result_;
};

}  // namespace vemla::testing
