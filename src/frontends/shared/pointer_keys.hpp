// The pointer on the game's screen, turned into the keys that do what the player pointed at: a
// click or a tap on a cell brings the cursor there, on a clue box makes that direction current,
// on a prompt's answer types it; the wheel steps through the clues. The same translation serves
// the window, the page and the key scripts, so that a pointed game is a typed one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "app/game.hpp"
#include "platform/host.hpp"
#include "platform/point.hpp"
#include "puzzle/clue_selection.hpp"

namespace vemla::frontends {

// The pointer as a front end or a key script gives it.
struct PointerInput {
  enum class Kind : std::uint8_t {
    press,       // a click or a tap
    wheel_up,    // one notch away from the player
    wheel_down,  // one notch toward the player
  };
  Kind kind = Kind::press;
  platform::Point at{};  // on the screen (640x480, or 640x400 for the text screen); not the wheel's
  friend bool operator==(PointerInput, PointerInput) = default;
};

// What the translation reads of the game.
struct GameView {
  app::WaitingFor waiting_for = app::WaitingFor::none;
  int current_cell = 1;
  puzzle::Direction direction = puzzle::Direction::across;
};
GameView view_of(const app::Game& game);

// The keys a pointer input stands for: a few at most, as the farthest cell from any other is ten
// moves away.
class PointerKeys {
 public:
  static constexpr std::size_t kRoom = 16;
  PointerKeys() = default;
  PointerKeys(std::initializer_list<platform::HostKey> keys) {
    for (const platform::HostKey key : keys) push_back(key);
  }
  void push_back(platform::HostKey key) {
    if (count_ < kRoom) keys_[count_++] = key;
  }
  const platform::HostKey* begin() const { return keys_.data(); }
  const platform::HostKey* end() const { return keys_.data() + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const platform::HostKey& operator[](std::size_t i) const { return keys_[i]; }

 private:
  std::array<platform::HostKey, kRoom> keys_{};
  std::size_t count_ = 0;
};

// The keys that the pointer stands for where the game waits; none where it points at nothing
// the game would answer.
PointerKeys keys_for(const GameView& game, PointerInput pointer);

// The white cell under a point of the puzzle screen, if there is one.
std::optional<int> cell_at(platform::Point screen_point);

// The arrow keys that bring the cursor from one cell to another by the game's own moves, which
// wrap within the rows and columns: as few as can be.
PointerKeys arrows_between(int from_cell, int to_cell);

}  // namespace vemla::frontends
