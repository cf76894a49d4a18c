// What the fuzz targets share: a private directory for the game's files, the bytes of a file,
// key decoding, and the abort that libFuzzer reports as a finding.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "platform/host.hpp"
#include "support/game_invariants.hpp"
#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla::fuzz {

using testing::board_fault;
using testing::clues_fault;
using testing::directory_fault;
using testing::kSaveName;

// A fresh, empty directory of this process (each libFuzzer worker has its own), removed at exit.
inline const std::filesystem::path& game_directory() {
  static const testing::TempFolder dir;
  return dir.path();
}

// Empties the game's directory, so that one input never sees another's files.
inline void clear_game_directory() {
  for (const auto& entry : std::filesystem::directory_iterator(game_directory())) {
    std::filesystem::remove_all(entry.path());
  }
}

inline void put_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A broken invariant is a finding: say which, and abort so that libFuzzer keeps the input.
inline void require(const std::string& fault, std::string_view where) {
  if (fault.empty()) return;
  std::fprintf(stderr, "vemla fuzz: %.*s: %s\n", static_cast<int>(where.size()), where.data(),
               fault.c_str());
  std::abort();
}

// Reads the input from the front, byte by byte; 0 once it is used up.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool empty() const { return bytes_.empty(); }
  std::uint8_t take() {
    if (bytes_.empty()) return 0;
    const std::uint8_t b = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return b;
  }
  std::span<const std::uint8_t> rest() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// One host key from the input: a byte 00..7F is that character, so plain text reads as typed
// keys; the bytes above it give the keys no keyboard types as text.
//   80..8F  keypad key 0..15            90..97  an arrow or Home, End, Page Up, Page Down
//   98      Num Lock   99 Caps Lock     9A      the window's close
//   9B..BF  extended key, scan code in the next byte
//   C0..FF  character whose code is the next byte (code page 437 above 127, NUL included)
inline platform::HostKey next_host_key(ByteReader& in) {
  using Kind = platform::HostKey::Kind;
  namespace scan = platform::scan;
  constexpr std::uint8_t kMoves[] = {scan::kUp,   scan::kDown, scan::kLeft,   scan::kRight,
                                     scan::kHome, scan::kEnd,  scan::kPageUp, scan::kPageDown};
  const std::uint8_t b = in.take();
  if (b < 0x80) return {Kind::character, b};
  if (b < 0x90) return {Kind::keypad, static_cast<std::uint8_t>(b & 0x0F)};
  if (b < 0x98) return {Kind::extended, kMoves[b - 0x90]};
  if (b == 0x98) return {Kind::num_lock, 0};
  if (b == 0x99) return {Kind::caps_lock, 0};
  if (b == 0x9A) return {Kind::close, 0};
  if (b < 0xC0) return {Kind::extended, in.take()};
  return {Kind::character, in.take()};
}

}  // namespace vemla::fuzz
