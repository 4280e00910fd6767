// The page ships no pictures. Before main, our generator draws the fourteen into the page's
// in-memory file system, where the loader reads them as the desktop program reads its folder's;
// and it draws the page's icon.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "icon_art.h"
#include "page.h"
#include "sprite_art.h"

namespace {

constexpr int iconSize = 32;

struct PicturesBeforeMain {
  PicturesBeforeMain() {
    std::string failed;
    if (!writeSpriteFiles(".", failed)) {
      std::fprintf(stderr, "papercrowd: cannot write %s\n", failed.c_str());
    }
    std::vector<std::uint8_t> icon;
    drawIcon(icon, iconSize);
    setPageIcon(icon.data(), iconSize);
  }
};
const PicturesBeforeMain picturesBeforeMain;

}  // namespace
