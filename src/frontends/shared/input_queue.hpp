// The player's input waiting for the game: keys, and the pointer, which becomes keys only when
// the game asks for the next one, so that it is read against the game as it then stands (the
// cursor where the keys before it left it).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "frontends/shared/pointer_keys.hpp"
#include "platform/host.hpp"

namespace vemla::frontends {

// A key, or the pointer.
struct Input {
  Input(platform::HostKey key) : key(key) {}  // NOLINT: either converts, as a variant would
  Input(PointerInput pointer) : pointer(pointer), is_pointer(true) {}  // NOLINT
  platform::HostKey key{};
  PointerInput pointer{};
  bool is_pointer = false;
};

class InputQueue {
 public:
  void push(const Input& input) { inputs_.push_back(input); }
  // The next key for the game as the view shows it; a pointer input that stands for no key there
  // is passed over. None when nothing waits.
  std::optional<platform::HostKey> next(const GameView& game);
  bool empty() const { return inputs_waiting() == 0 && next_key_ == keys_.size(); }
  // Everything waiting: the inputs not yet begun and the keys left of the one begun.
  std::size_t size() const { return inputs_waiting() + keys_.size() - next_key_; }
  // The inputs not yet begun; a pointer input whose keys are being handed over is not among them.
  std::size_t inputs_waiting() const { return inputs_.size() - next_input_; }
  void clear() {
    inputs_.clear();
    next_input_ = 0;
    keys_ = {};
    next_key_ = 0;
  }

 private:
  // A few inputs wait at a time: they are taken from the front by an index, and the room is
  // used again once all are taken.
  std::vector<Input> inputs_;
  std::size_t next_input_ = 0;
  PointerKeys keys_;          // the keys of the pointer input begun last
  std::size_t next_key_ = 0;  // the first of them not handed over
};

}  // namespace vemla::frontends
