/*
 * Builds a fixed test scene: the crowd stepped 30 ticks, a set camera pose, and each body sprite
 * sized by its index from the two size functions below.
 */
#include "test_frame.h"

#include "camera.h"
#include "crowd.h"
#include "sprites.h"

// Sizes grow with the sprite index, so no two sprites share a size; sprite 2, for example, is 128
// x 52.
int testPictureWidth(int sprite) { return 96 + 16 * sprite; }
int testPictureHeight(int sprite) { return 40 + 6 * sprite; }

void setUpTestScene() {
  setUpCrowd();
  for (int tick = 0; tick < 30; ++tick) stepCrowd(1, -1);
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
