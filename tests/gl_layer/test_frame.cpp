/*
 * Builds one fixed scene in file-level state and draws frames of it, so separate processes draw
 * the same frames. setUpTestScene must run before drawTestFrame, and each draw advances the shared
 * animation.
 */
#include "test_frame.h"

#include "camera.h"
#include "crowd.h"
#include "crowd_renderer.h"
#include "sprites.h"

namespace {

FigureModel model;
Crowd crowd;
Camera camera;
SceneAnimation animation = sceneAnimationAtLoad;

}  // namespace

BodySprite testSprites[spriteCount];

// Sizes grow with the sprite index so no two pictures match, e.g. sprite 0 is 96 x 40 and sprite 1
// is 112 x 46.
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
    testSprites[k].image.width = static_cast<std::uint32_t>(testPictureWidth(k));
    testSprites[k].image.height = static_cast<std::uint32_t>(testPictureHeight(k));
  }
}

void drawTestFrame() {
  drawFrame(FrameView{camera, animation, 1.0f, testSprites, FigureHook{nullptr, nullptr}},
            crowd.jointAngles);
  // Advancing after the draw leaves the first frame at the load-time animation.
  advanceSceneAnimation(animation);
}
