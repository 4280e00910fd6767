/*
 * Steps the ring spin once per ring and the head swing once per figure position of the sphere
 * layout.
 */
#include "scene_animation.h"

#include "sphere_layout.h"

double advanceRingSpin(double& spin) {
  // The turn is read before the step, so a spin of 0.4 gives a turn of 0.1 and leaves the spin at
  // 0.45.
  const double turn = spin * 0.25;
  spin += 0.05;
  return turn;
}

// Swing between about -6 and +6 degrees, advanced once per drawn figure.
void advanceHeadSwing(float& tilt, float& tiltSpeed) {
  tilt += tiltSpeed * 0.1;
  // The speed flips only after the tilt has passed a limit, so the tilt can end up beyond 6 by up
  // to one step.
  if (tilt > 6 || tilt < -6) tiltSpeed = -tiltSpeed;
}

void advanceSceneAnimation(SceneAnimation& animation) {
  const SphereLayout& layout = sphereLayout();
  for (int r = 0; r < layout.ringCount; ++r) advanceRingSpin(animation.spinAngle);
  for (int n = 0; n < layout.positionCount; ++n)
    advanceHeadSwing(animation.headTilt, animation.headTiltSpeed);
}
