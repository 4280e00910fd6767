#include "test_frame.h"

#include "camera.h"
#include "crowd.h"
#include "crowd_renderer.h"
#include "sprites.h"

namespace {

FigureModel model;
Crowd crowd;
Camera camera;

}  // namespace

int testPictureWidth(int sprite) { return 96 + 16 * sprite; }
int testPictureHeight(int sprite) { return 40 + 6 * sprite; }

void setUpTestScene() {
  buildFigureModel(model, demoParameters());
  startCrowd(crowd, model, ratesAtRest);
  crowd.limbDriveMode = 1;
  crowd.torsoDriveMode = -1;
  for (int tick = 0; tick < 30; ++tick) stepCrowd(crowd);
  camera.x = 3;
  camera.y = -2;
  camera.z = 80;
  camera.yaw = 3.3f;
  camera.pitch = 0.1f;
  for (int k = 0; k < spriteCount; ++k) {
    bodySprites[k].image.width = static_cast<std::uint32_t>(testPictureWidth(k));
    bodySprites[k].image.height = static_cast<std::uint32_t>(testPictureHeight(k));
  }
}

void drawTestFrame() { drawFrame(camera, crowd.jointAngles); }
