// The page's start-up, from main before the window: its state beside the session, the pictures
// the page ships none of, its icon, and its hooks into the loop and the renderer.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "browser_platform.h"
#include "demo_session.h"
#include "display.h"
#include "icon_art.h"
#include "main_loop_web.h"
#include "page.h"
#include "page_extras.h"
#include "page_loop.h"
#include "page_state.h"
#include "sprite_art.h"

namespace {

constexpr int iconSize = 32;

// The loop's hooks carry no pointer: they reach the page through the program's session.
void afterTick() {
  recordSample(*demoSession);
  setNextPush(*demoSession);
}
void still() { drawStill(*demoSession); }

// Our generator draws the fourteen pictures into the page's in-memory file system, where the
// loader reads them as the desktop program reads its folder's; and it draws the page's icon.
void drawPictures() {
  std::string failed;
  if (!writeSpriteFiles(".", failed)) {
    std::fprintf(stderr, "papercrowd: cannot write %s\n", failed.c_str());
  }
  std::vector<std::uint8_t> icon;
  drawIcon(icon, iconSize);
  setPageIcon(icon.data(), iconSize);
}

}  // namespace

void startPageExtras(DemoSession& session) {
  // Lives as long as the session.
  PageState& page = *new PageState();
  session.page = &page;
  page.lab = demoLabSettings();
  page.labRequest = page.lab;
  page.markedFigure = 0;
  describeLabControls(page.labControls);
  clearEnergyHistory(page.history, 0, currentPlotSettings(session));
  session.beforeFigure = {beforePageFigure, &session};
  browserPlatform->loop.afterTick = afterTick;
  browserPlatform->loop.still = still;
  drawPictures();
}
