// The crowd renderer on a recording GL: every quad of a frame against a forward kinematics of the
// drawn figure written here from the figure's geometry, plus the frame set-up. What a viewer sees
// (the offsets, the quads' shape, the rings' turn, the head's swing, the view and the fog) is
// written here as numbers, not read from the renderer, so that a changed value shows.

#include "crowd_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "camera.h"
#include "recording_gl.h"
#include "sphere_layout.h"

namespace {

// The records, the pictures and the view the frames are drawn from.
FigureState jointAngles[figureCount];
BodySprite sprites[spriteCount];
FrameView view;

void drawScene() { drawFrame(view, jointAngles); }

constexpr double pi = 3.14159265358979323846;
constexpr int drawnFigures = 96;
constexpr int partsPerFigure = 14;
constexpr int head = 13;

// Picture sizes of the test's own, no two alike, so that a part drawn with another part's
// picture, or with width and height swapped, lands elsewhere.
constexpr int pictureWidth(int part) { return 96 + 16 * part; }
constexpr int pictureHeight(int part) { return 40 + 6 * part; }
constexpr GLuint textureOf(int part) { return 500 + part; }

// Each limb is a chain of frames from its root on the torso: the shoulder or hip in the torso's
// frame, the elbow or knee in the upper part's, the hand or foot 1.6 along the lower part's x.
// Offsets as single-precision numbers, as they are handed to OpenGL.
struct ChainGeometry {
  int upper, lower, end;
  float rootX, rootY, middleX, middleY;
};
const ChainGeometry chains[] = {
    {RightUpperArm, RightLowerArm, RightHand, 0.2f, -0.7f, 1.7f, -0.1f},
    {LeftUpperArm, LeftLowerArm, LeftHand, 0.2f, 0.7f, 1.7f, 0.1f},
    {RightUpperLeg, RightLowerLeg, RightFoot, 3.5f, -0.4f, 1.6f, 0},
    {LeftUpperLeg, LeftLowerLeg, LeftFoot, 3.5f, 0.4f, 1.6f, 0},
};
constexpr float endOffsetX = 1.6f, endOffsetY = 0;
// The head hangs from the figure's base, turned by -90 degrees plus its swing, then moved by
// (-1.8, -0.2) in the turned frame.
constexpr float headTurnDegrees = -90;
constexpr float headShiftX = -1.8f, headShiftY = -0.2f;
constexpr double sphereRadiusUnits = 40;

struct Point2 {
  double x, y;
};
struct Point3 {
  double x, y, z;
};

// A frame of the figure's plane: origin and angle (rad) in the figure's base frame.
struct Frame2 {
  double x, y, angle;
};

Frame2 turn(const Frame2& f, double angle) { return {f.x, f.y, f.angle + angle}; }
Frame2 shift(const Frame2& f, double dx, double dy) {
  return {f.x + std::cos(f.angle) * dx - std::sin(f.angle) * dy,
          f.y + std::sin(f.angle) * dx + std::cos(f.angle) * dy, f.angle};
}
Point2 place(const Frame2& f, double x, double y) {
  const Frame2 p = shift(f, x, y);
  return {p.x, p.y};
}

Point3 rotateAboutX(const Point3& p, double angle) {
  return {p.x, std::cos(angle) * p.y - std::sin(angle) * p.z,
          std::sin(angle) * p.y + std::cos(angle) * p.z};
}
Point3 rotateAboutY(const Point3& p, double angle) {
  return {std::cos(angle) * p.x + std::sin(angle) * p.z, p.y,
          -std::sin(angle) * p.x + std::cos(angle) * p.z};
}

// A point of figure n's plane in the world: lifted 40 off the sphere's centre, tilted down from
// the pole by its latitude, turned to its longitude, then turned with its ring about the vertical.
Point3 toWorld(const Point2& p, double latitude, double longitude, double ringTurn) {
  Point3 q = {p.x, p.y, sphereRadiusUnits};
  q = rotateAboutX(q, latitude - pi / 2);
  q = rotateAboutY(q, longitude);
  return rotateAboutY(q, ringTurn);
}

struct ExpectedQuad {
  int part;
  Point3 corners[4];
};

// The quad of a part in its joint frame: width / 128 long on x, height / 128 across on y, the
// joint a twentieth of the length in from the x0 end, on the centre line.
void expectPart(std::vector<ExpectedQuad>& out, int part, const Frame2& frame, double latitude,
                double longitude, double ringTurn) {
  const double a = pictureWidth(part) / 128.0, b = pictureHeight(part) / 128.0;
  const double x0 = -0.05 * a, x1 = 0.95 * a, y0 = -0.5 * b, y1 = 0.5 * b;
  const Point2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  ExpectedQuad quad;
  quad.part = part;
  for (int i = 0; i < 4; ++i)
    quad.corners[i] = toWorld(place(frame, local[i].x, local[i].y), latitude, longitude, ringTurn);
  out.push_back(quad);
}

// The scene's own state that carries from frame to frame.
struct SwingState {
  double spin;
  float tilt, tiltSpeed;
};

// Every quad of one frame, in drawing order, from the angles and the swing state.
void expectFrame(std::vector<ExpectedQuad>& out, SwingState& swing) {
  double ringTurn = 0;  // degrees; ring turns add up over the rings of a frame
  const SphereLayout& layout = sphereLayout();
  int n = 0;
  for (int ring = 0; ring < layout.ringCount; ++ring) {
    const double latitude = layout.rings[ring].latitude;
    // Each ring turns the rest by a quarter of the spin, in degrees; the spin then grows by 0.05.
    ringTurn += swing.spin * 0.25;
    swing.spin += 0.05;
    for (int k = 0; k < layout.rings[ring].figureCount; ++k, ++n) {
      const double longitude = layout.longitudes[n];
      const FigureState& q = jointAngles[n];
      const double turnRad = ringTurn * pi / 180;
      const Frame2 base = {0, 0, 0};
      const Frame2 headFrame =
          shift(turn(base, (swing.tilt + headTurnDegrees) * pi / 180), headShiftX, headShiftY);
      expectPart(out, head, headFrame, latitude, longitude, turnRad);
      // After each figure the head swings on by a tenth of its speed, and turns back once past
      // 6 degrees either way.
      swing.tilt += swing.tiltSpeed * 0.1;
      if (swing.tilt > 6 || swing.tilt < -6) swing.tiltSpeed = -swing.tiltSpeed;

      const Frame2 torso = turn(base, q[0]);
      expectPart(out, 0, torso, latitude, longitude, turnRad);
      for (const ChainGeometry& c : chains) {
        const Frame2 upper = turn(shift(torso, c.rootX, c.rootY), q[c.upper]);
        const Frame2 lower = turn(shift(upper, c.middleX, c.middleY), q[c.lower]);
        const Frame2 end = turn(shift(lower, endOffsetX, endOffsetY), q[c.end]);
        expectPart(out, c.end, end, latitude, longitude, turnRad);
        expectPart(out, c.lower, lower, latitude, longitude, turnRad);
        expectPart(out, c.upper, upper, latitude, longitude, turnRad);
      }
    }
  }
  EXPECT_EQ(n, drawnFigures);
}

// First difference between the recorded quads and the expected ones, or "" when they agree.
std::string firstDifference(const std::vector<ExpectedQuad>& expected, int firstRecorded) {
  const float s[4] = {0, 0, 1, 1}, t[4] = {1, 0, 0, 1};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const RecordedQuad& got = recordingGl.quads[firstRecorded + static_cast<int>(i)];
    const ExpectedQuad& want = expected[i];
    std::ostringstream where;
    where << "quad " << i << " (figure " << i / partsPerFigure << ", part " << want.part << "): ";
    if (got.texture != textureOf(want.part))
      return where.str() + "texture " + std::to_string(got.texture);
    if (!got.alphaTest) return where.str() + "drawn without the alpha test";
    for (int k = 0; k < 4; ++k) {
      const RecordedCorner& c = got.corners[k];
      const Point3& w = want.corners[k];
      const double off = std::fabs(c.x - w.x) + std::fabs(c.y - w.y) + std::fabs(c.z - w.z);
      if (!(off < 1e-4)) {
        where << "corner " << k << " at (" << c.x << ", " << c.y << ", " << c.z << "), expected ("
              << w.x << ", " << w.y << ", " << w.z << ")";
        return where.str();
      }
      if (c.s != s[k] || c.t != t[k]) {
        where << "corner " << k << " texture (" << c.s << ", " << c.t << ")";
        return where.str();
      }
    }
  }
  return "";
}

class CrowdRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRecordingGl();
    for (int part = 0; part < partsPerFigure; ++part) {
      sprites[part].image.width = pictureWidth(part);
      sprites[part].image.height = pictureHeight(part);
      sprites[part].image.textureName = textureOf(part);
    }
    // A different pose for every figure and joint, well away from the straight one.
    for (int n = 0; n < figureCount; ++n)
      for (int k = 0; k < jointCount; ++k)
        jointAngles[n][k] = 0.8 * std::sin(0.37 * n + 1.9 * k + 0.4) + (k == 0 ? -1.57 : 0);
    // Mid-run: the rings have turned, and the head swing turns back within the first frame.
    view = FrameView{Camera{3.0, -2.0, 95.0, 3.0f, 0.1f}, SceneAnimation{7.25, 5.9905f, 0.01f},
                     1.5f, sprites, FigureHook{nullptr, nullptr}};
  }
};

TEST_F(CrowdRenderer, FrameSetUpClearsProjectsLooksAndFogs) {
  drawScene();
  const RecordingGl& gl = recordingGl;
  EXPECT_EQ(gl.misuse, 0);
  const float white[4] = {1, 1, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gl.clearColor[i], white[i]) << i;
  EXPECT_EQ(gl.clearMask, static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));

  // 60 degrees of view, the window's aspect, near and far planes at 0.1 and 200, on a fresh
  // projection matrix.
  EXPECT_TRUE(gl.perspectiveOnProjection);
  EXPECT_EQ(gl.perspective[0], 60);
  EXPECT_EQ(gl.perspective[1], 1.5);
  EXPECT_EQ(gl.perspective[2], 0.1);
  EXPECT_EQ(gl.perspective[3], 200);

  // From the eye, 100 units along d = (sin yaw cos pitch, -sin pitch, cos yaw cos pitch), up +y.
  EXPECT_TRUE(gl.lookAtOnModelview);
  EXPECT_EQ(gl.modelviewResetsAfterLookAt, 0);
  const double yaw = 3.0f, pitch = 0.1f;
  const double lookAt[9] = {3,
                            -2,
                            95,
                            3 + 100 * std::sin(yaw) * std::cos(pitch),
                            -2 - 100 * std::sin(pitch),
                            95 + 100 * std::cos(yaw) * std::cos(pitch),
                            0,
                            1,
                            0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(gl.lookAt[i], lookAt[i], 1e-12) << i;

  // Cut-outs where the picture's alpha is above one half, depth-tested, textured.
  EXPECT_EQ(gl.alphaFunction, static_cast<GLenum>(GL_GREATER));
  EXPECT_EQ(gl.alphaReference, 0.5f);
  EXPECT_TRUE(gl.texture2d);
  EXPECT_TRUE(gl.depthTest);
  EXPECT_FALSE(gl.alphaTest) << "the alpha test is on only while a figure is drawn";
  EXPECT_EQ(gl.otherEnables, 0) << "no lighting, blending or culling";

  // Linear fog, grey (0.4, 0.4, 0.4, 1) from 0.1 to 70 units.
  EXPECT_TRUE(gl.fog);
  EXPECT_EQ(gl.fogMode, GL_LINEAR);
  EXPECT_EQ(gl.fogStart, 0.1f);
  EXPECT_EQ(gl.fogEnd, 70.0f);
  const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gl.fogColor[i], grey[i]) << i;

  // One swap, after the last quad, with the matrix stack as it was.
  EXPECT_EQ(gl.swaps, 1);
  EXPECT_EQ(gl.quadsBeforeFirstSwap, gl.quadCount);
  EXPECT_EQ(gl.matrices.modelviewDepth, 1);
  EXPECT_EQ(gl.matrices.projectionDepth, 1);
}

// Two frames in a row, the animation moved on between them by one frame's worth: the ring turns
// and the head swing carry over from one to the next as a frame drawn through them does.
TEST_F(CrowdRenderer, EveryQuadSitsWhereTheFiguresKinematicsPutsIt) {
  SwingState swing = {7.25, 5.9905f, 0.01f};
  for (int frame = 0; frame < 2; ++frame) {
    const int first = recordingGl.quadCount;
    drawScene();
    ASSERT_EQ(recordingGl.misuse, 0);
    ASSERT_EQ(recordingGl.quadCount - first, drawnFigures * partsPerFigure);
    std::vector<ExpectedQuad> expected;
    expectFrame(expected, swing);
    EXPECT_EQ(firstDifference(expected, first), "") << "frame " << frame;
    advanceSceneAnimation(view.animation);
    EXPECT_NEAR(view.animation.spinAngle, swing.spin, 1e-9) << "frame " << frame;
    EXPECT_EQ(view.animation.headTilt, swing.tilt) << "frame " << frame;
    EXPECT_EQ(view.animation.headTiltSpeed, swing.tiltSpeed) << "frame " << frame;
  }
  EXPECT_LT(view.animation.headTiltSpeed, 0.0f) << "the swing passed +6 and turned back";
  EXPECT_EQ(recordingGl.swaps, 2);
}

// A frame drawn twice from the same view is the same picture: drawing moves nothing on, so that
// the page's still of a paused crowd leaves the frames after it as they would have been.
TEST_F(CrowdRenderer, DrawingTheSameViewAgainDrawsTheSameQuads) {
  drawScene();
  drawScene();
  ASSERT_EQ(recordingGl.quadCount, 2 * drawnFigures * partsPerFigure);
  SwingState swing = {7.25, 5.9905f, 0.01f};
  std::vector<ExpectedQuad> expected;
  expectFrame(expected, swing);
  EXPECT_EQ(firstDifference(expected, 0), "");
  EXPECT_EQ(firstDifference(expected, drawnFigures * partsPerFigure), "") << "the second drawing";
}

// The first frames of a run, from the state the program loads with: in the first frame ring 0 is
// not turned at all and the head is upright; the swing first passes +6 degrees in frame 62
// counted from 0, the 63rd frame, after some 6000 drawn figures of 0.001 degrees each.
TEST_F(CrowdRenderer, FirstFramesRunFromTheStartValues) {
  view.animation = sceneAnimationAtLoad;
  SwingState start = {0, 0, 0.01f};
  std::vector<ExpectedQuad> expected;
  expectFrame(expected, start);
  drawScene();
  ASSERT_EQ(recordingGl.quadCount, drawnFigures * partsPerFigure);
  EXPECT_EQ(firstDifference(expected, 0), "");

  // Frame by frame, the animation moved on past each: the frame after which it swings back.
  int firstTurn = -1;
  for (int frame = 0; frame < 70 && firstTurn < 0; ++frame) {
    advanceSceneAnimation(view.animation);
    if (view.animation.headTiltSpeed < 0) firstTurn = frame;
  }
  EXPECT_EQ(firstTurn, 62);
}

// The first figure sits on the pole at (0, 40, 0) whatever the ring turn; a sprite with no picture
// is drawn as a point at its joint.
TEST_F(CrowdRenderer, FigureZeroStandsOnThePoleAndAnUnloadedSpriteIsAPoint) {
  sprites[0].image = TgaImage{};
  for (int k = 0; k < jointCount; ++k) jointAngles[0][k] = 0;
  drawScene();
  const RecordedQuad& torso = recordingGl.quads[1];
  ASSERT_EQ(torso.texture, 0u);
  for (const RecordedCorner& c : torso.corners) {
    EXPECT_NEAR(c.x, 0, 1e-9);
    EXPECT_NEAR(c.y, 40, 1e-9);
    EXPECT_NEAR(c.z, 0, 1e-9);
  }
}

}  // namespace
