// A drawing-command string joined from fixed pieces at compile time, for the tables of strings.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vemla::draw {

template <std::size_t N>
class CommandText {
 public:
  constexpr CommandText& operator+=(std::string_view piece) {
    for (char c : piece) chars_.at(size_++) = c;  // too long: no constant, or a throw
    return *this;
  }
  constexpr CommandText& append_number(int n) {
    std::array<char, 12> digits{};
    std::size_t count = 0;
    do {
      digits.at(count++) = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    while (count > 0) chars_.at(size_++) = digits.at(--count);
    return *this;
  }
  constexpr std::string_view view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, N> chars_{};
  std::size_t size_ = 0;
};

}  // namespace vemla::draw
