#include "icon_art.h"

#include "sprite_art.h"

// The picture shrunk into a size x size square, centred, by averaging the source pixels that fall
// into each icon pixel. Colours are averaged weighted by alpha, so that the transparent outside
// does not darken the outline.
static void shrinkToSquare(std::vector<std::uint8_t>& icon, const SpritePicture& picture,
                           int size) {
  icon.assign(static_cast<std::size_t>(size) * size * 4, 0);
  const int side = picture.width > picture.height ? picture.width : picture.height;
  const int left = (side - picture.width) / 2, top = (side - picture.height) / 2;
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      double sum[4] = {0, 0, 0, 0};
      int count = 0;
      // Upright as the demo shows the head: the picture's last row is the top of the hair.
      for (int y = row * side / size; y < (row + 1) * side / size; ++y) {
        for (int x = column * side / size; x < (column + 1) * side / size; ++x) {
          ++count;
          const int px = x - left, py = side - 1 - y - top;
          if (px < 0 || px >= picture.width || py < 0 || py >= picture.height) continue;
          const std::uint8_t* p =
              &picture.rgba[(static_cast<std::size_t>(py) * picture.width + px) * 4];
          const double alpha = p[3] / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha;
          sum[3] += alpha;
        }
      }
      std::uint8_t* out = &icon[(static_cast<std::size_t>(row) * size + column) * 4];
      if (sum[3] <= 0 || count == 0) continue;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(sum[c] / sum[3] + 0.5);
      out[3] = static_cast<std::uint8_t>(255 * sum[3] / count + 0.5);
    }
  }
}

void drawIcon(std::vector<std::uint8_t>& icon, int size) {
  SpritePicture head;
  drawSpritePicture(head, headSprite);
  shrinkToSquare(icon, head, size);
}
