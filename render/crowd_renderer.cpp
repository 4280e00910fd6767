#include "crowd_renderer.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "sphere_layout.h"
#include "sprite_quad.h"

// Turns the current frame about its z axis by a joint angle (rad).
static void rotateJoint(double angle) {
  glRotatef(static_cast<float>(angle * degreesPerRadian), 0, 0, 1);
}

void drawSprite(const BodySprite& sprite) {
  QuadVertex quad[4];
  spriteQuad(quad, sprite.image);
  glBindTexture(GL_TEXTURE_2D, sprite.image.textureName);
  glBegin(GL_QUADS);
  for (const QuadVertex& corner : quad) {
    glTexCoord2f(corner.s, corner.t);
    glVertex3d(corner.x, corner.y, 0.0);
  }
  glEnd();
}

// Projection, view from the camera, alpha test reference, depth test and grey linear fog.
static void setUpFrame(const Camera& camera, float aspectRatio) {
  glClearColor(1, 1, 1, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfViewDegrees, aspectRatio, nearPlane, farPlane);

  // d = (sin yaw cos pitch, -sin pitch, cos yaw cos pitch); look 100 units along it.
  const double yaw = camera.yaw;
  const double pitch = camera.pitch;
  const double dx = std::sin(yaw) * std::cos(pitch);
  const double dy = -std::sin(pitch);
  const double dz = std::cos(yaw) * std::cos(pitch);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(camera.x, camera.y, camera.z, camera.x + 100 * dx, camera.y + 100 * dy,
            camera.z + 100 * dz, 0, 1, 0);

  glAlphaFunc(GL_GREATER, 0.5f);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);

  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, fogStart);
  glFogf(GL_FOG_END, fogEnd);
  glFogfv(GL_FOG_COLOR, fogColour);
  glEnable(GL_FOG);
}

// One limb: upper, middle and end frames nested; children drawn before their parents.
static void drawLimb(const BodySprite sprites[spriteCount], const Limb& limb,
                     const LimbPlacement& placement, const FigureState& angles) {
  glPushMatrix();
  glTranslatef(placement.root.x, placement.root.y, 0);
  rotateJoint(angles[limb.upper]);
  glPushMatrix();
  glTranslatef(placement.middle.x, placement.middle.y, 0);
  rotateJoint(angles[limb.lower]);
  glPushMatrix();
  glTranslatef(handOrFootOffset.x, handOrFootOffset.y, 0);
  rotateJoint(angles[limb.end]);
  drawSprite(sprites[limb.end]);
  glPopMatrix();
  drawSprite(sprites[limb.lower]);
  glPopMatrix();
  drawSprite(sprites[limb.upper]);
  glPopMatrix();
}

// Every angle finite.
static bool isPosed(const FigureState& angles) {
  for (int k = 0; k < jointCount; ++k) {
    if (!std::isfinite(angles[k])) return false;
  }
  return true;
}

// Figure n, posed by its angles, lying flat on the sphere at (latitude, longitude), local z
// pointing outwards, its head at the given swing.
static void drawFigure(const FrameView& view, int n, const FigureState& angles, float headTilt,
                       double latitude, double longitude) {
  const BodySprite* sprites = view.sprites;
  glPushMatrix();
  glEnable(GL_ALPHA_TEST);
  glRotatef(static_cast<float>(longitude * degreesPerRadian), 0, 1, 0);
  glRotatef(static_cast<float>(latitude * degreesPerRadian - 90), 1, 0, 0);
  glTranslatef(0, 0, sphereRadius);
  if (view.beforeFigure.call != nullptr) view.beforeFigure.call(view.beforeFigure.context, n);

  // A figure whose state is no longer finite (a step too large for its gains, in the page's
  // lab) has no pose to draw: it vanishes, and the head swings on for the figures after it.
  const bool posed = isPosed(angles);

  // The head hangs from the base frame, not from the torso.
  if (posed) {
    glPushMatrix();
    glRotatef(headTilt + headTurn, 0, 0, 1);
    glTranslatef(headOffset.x, headOffset.y, 0);
    drawSprite(sprites[headSprite]);
    glPopMatrix();
  }

  if (posed) {
    glPushMatrix();
    rotateJoint(angles[Torso]);
    drawSprite(sprites[Torso]);
    for (int i = 0; i < limbCount; ++i) drawLimb(sprites, limbs[i], limbPlacements[i], angles);
    glPopMatrix();
  }

  glDisable(GL_ALPHA_TEST);
  glPopMatrix();
}

void drawFrame(const FrameView& view, const FigureState angles[figureCount]) {
  setUpFrame(view.camera, view.aspectRatio);

  // The animation moves on within the frame, ring by ring and figure by figure, on a copy: the
  // program moves its own on by the same steps (advanceSceneAnimation). The ring rotations are not
  // undone: ring r turns by the sum of the turns of rings 0 to r.
  SceneAnimation animation = view.animation;
  const SphereLayout& layout = sphereLayout();
  for (int r = 0; r < layout.ringCount; ++r) {
    const SphereRing& ring = layout.rings[r];
    glRotatef(static_cast<float>(advanceRingSpin(animation.spinAngle)), 0, 1, 0);
    for (int n = ring.firstFigure; n < ring.firstFigure + ring.figureCount; ++n) {
      drawFigure(view, n, angles[n], animation.headTilt, ring.latitude, layout.longitudes[n]);
      advanceHeadSwing(animation.headTilt, animation.headTiltSpeed);
    }
  }

  glutSwapBuffers();
}
