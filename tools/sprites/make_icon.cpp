// Draws the application icon, the paper doll's head as the demo shows it, and writes it as a
// square PNG for the desktop's application menu.
//
//   papercrowd-icon OUTPUT.png [SIZE]   (SIZE in pixels, 64 unless given)

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "icon_art.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: papercrowd-icon OUTPUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 64;
  if (size < 16 || size > 512) {
    std::fprintf(stderr, "papercrowd-icon: SIZE must be 16 to 512 pixels\n");
    return 2;
  }
  std::vector<std::uint8_t> icon;
  drawIcon(icon, size);

  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[1], 0, icon.data(), 0, nullptr)) {
    std::fprintf(stderr, "papercrowd-icon: cannot write %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
