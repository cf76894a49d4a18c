/* The floor of the headless game: fills a 640x480 buffer of palette indices and writes it as one
   binary PGM, as `vemla-headless --frame` does, with nothing but the C library. bench/callgrind
   counts it beside the game.
   Usage: floor_pgm FILE */
#include <stdio.h>
#include <string.h>

static unsigned char frame[640 * 480];

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  memset(frame, 7, sizeof frame);
  FILE* out = fopen(argv[1], "wb");
  if (out == NULL) return 1;
  fprintf(out, "P5\n640 480\n15\n");
  fwrite(frame, 1, sizeof frame, out);
  return fclose(out) == 0 ? 0 : 1;
}
