// The floor of the headless game: fills a 640x480 buffer of palette indices and writes it as one
// binary PGM, as `vemla-headless --frame` does. bench/callgrind counts it beside the game.
// Usage: floor_pgm FILE
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::vector<unsigned char> frame(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x)
      frame[static_cast<std::size_t>(y * 640 + x)] = (x / 8 + y / 16) % 16;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "P5\n640 480\n15\n");
  std::fwrite(frame.data(), 1, frame.size(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}
