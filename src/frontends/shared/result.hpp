// What the front ends' operations that can fail give back: the value they made, or the reason
// they could not, in the player's words ("cannot write "a.png" (No space left on device)"). The
// game's own errors stay the core's numbered ErrorCode; this is for all around it: the output
// files, the exports, the options, the settings, the window's boxes and files.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vemla::frontends {

// Why an operation failed; any Result is made from one.
struct Failed {
  std::string reason;
};

// Result<T> holds a T or a reason; Result<> (Result<void>) holds nothing or a reason, and is
// made ok by `return {};`.
template <typename T = void>
class [[nodiscard]] Result {
  using Held = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

 public:
  Result() requires std::is_void_v<T>
  = default;
  template <typename U = Held>
  requires(!std::is_void_v<T> && !std::is_same_v<std::remove_cvref_t<U>, Failed> &&
           !std::is_same_v<std::remove_cvref_t<U>, Result> && std::is_constructible_v<Held, U>)
      Result(U&& value)  // NOLINT(google-explicit-constructor): a value is a good result
      : held_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Failed failed)  // NOLINT(google-explicit-constructor)
      : held_(std::in_place_index<1>, std::move(failed.reason)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The reason, when it failed.
  const std::string& reason() const { return std::get<1>(held_); }
  // The reason as a Failed, to hand on to a Result of another kind.
  Failed failure() const { return {reason()}; }

  // The value, when it is ok.
  template <typename U = T>
  requires(!std::is_void_v<U>) U& value() & { return std::get<0>(held_); }
  template <typename U = T>
  requires(!std::is_void_v<U>) const U& value() const& { return std::get<0>(held_); }
  template <typename U = T>
  requires(!std::is_void_v<U>) U && value() && {
    return std::get<0>(std::move(held_));
  }
  template <typename U = T>
  requires(!std::is_void_v<U>) U* operator->() { return &value(); }
  template <typename U = T>
  requires(!std::is_void_v<U>) const U* operator->() const { return &value(); }
  template <typename U = T>
  requires(!std::is_void_v<U>) const U& operator*() const& { return value(); }

 private:
  std::variant<Held, std::string> held_;
};

}  // namespace vemla::frontends
