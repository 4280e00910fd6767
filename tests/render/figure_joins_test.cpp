// The drawn figure holds together: on two frames of the crowd in motion, recorded through the
// recording GL, every part's quad meets its parent's where the drawing hangs it. The relations are
// written here from the figure's geometry, in each parent's own frame as recovered from the
// recorded corners, not read from the renderer's constants: a part moved in the product shows up
// as a part that no longer meets its parent.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera.h"
#include "crowd.h"
#include "crowd_renderer.h"
#include "recording_gl.h"

namespace {

// The start-up crowd, drawn from the start-up camera.
FigureModel model;
Crowd crowd;
const FigureState (&jointAngles)[figureCount] = crowd.jointAngles;

BodySprite sprites[spriteCount];

// A frame of the crowd from the start-up camera, with the rings and the head as given.
void drawScene(const SceneAnimation& animation) {
  drawFrame(FrameView{startCamera(), animation, 1.0f, sprites, FigureHook{nullptr, nullptr}},
            crowd.jointAngles);
}

constexpr double pi = 3.14159265358979323846;
constexpr int drawnFigures = 96;
constexpr int parts = 14;  // the thirteen joints' parts and the head
constexpr int headPart = 13;
constexpr GLuint firstTexture = 700;

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec a) { return std::sqrt(dot(a, a)); }

// A part's frame in world space: its joint, and its x and y axes (unit length). A quad spans x
// from -0.05 to 0.95 of its length and y from -0.5 to 0.5 of its width about the joint, its
// corners in the order (x0, y0), (x1, y0), (x1, y1), (x0, y1).
struct PartFrame {
  Vec joint, xAxis, yAxis;
};

Vec cornerOf(const RecordedQuad& quad, int k) {
  return {quad.corners[k].x, quad.corners[k].y, quad.corners[k].z};
}

PartFrame frameOf(const RecordedQuad& quad) {
  const Vec v1 = cornerOf(quad, 0), along = cornerOf(quad, 1) - v1, across = cornerOf(quad, 3) - v1;
  return {v1 + 0.05 * along + 0.5 * across, (1 / length(along)) * along,
          (1 / length(across)) * across};
}

// A point given in a part's frame, in world space.
Vec at(const PartFrame& frame, double x, double y) {
  return frame.joint + x * frame.xAxis + y * frame.yAxis;
}

// Where each part hangs, in its parent's frame: the arms from the shoulders near the torso's
// joint, the legs from the hips at its far end, each forearm or shin at its upper part's far end,
// each hand or foot at the end of the part before it. The head hangs from the figure's base
// (the torso's joint, before the torso turns): in the head's own frame, the torso's joint lies
// at (1.8, 0.2), so the head's quad sits offset by (-1.8, -0.2) from the neck.
struct Join {
  const char* what;
  int part, parent;
  double x, y;  // the part's joint in the parent's frame
};
const Join joins[] = {
    {"right shoulder", RightUpperArm, Torso, 0.2, -0.7},
    {"right elbow", RightLowerArm, RightUpperArm, 1.7, -0.1},
    {"right wrist", RightHand, RightLowerArm, 1.6, 0},
    {"left shoulder", LeftUpperArm, Torso, 0.2, 0.7},
    {"left elbow", LeftLowerArm, LeftUpperArm, 1.7, 0.1},
    {"left wrist", LeftHand, LeftLowerArm, 1.6, 0},
    {"right hip", RightUpperLeg, Torso, 3.5, -0.4},
    {"right knee", RightLowerLeg, RightUpperLeg, 1.6, 0},
    {"right ankle", RightFoot, RightLowerLeg, 1.6, 0},
    {"left hip", LeftUpperLeg, Torso, 3.5, 0.4},
    {"left knee", LeftLowerLeg, LeftUpperLeg, 1.6, 0},
    {"left ankle", LeftFoot, LeftLowerLeg, 1.6, 0},
};
constexpr double headToNeckX = 1.8, headToNeckY = 0.2;
constexpr double headSwingLimit = 6.001;  // degrees either side of square to the base

// Checks every figure of the last recorded frame; the first failing relation, or "".
std::string firstBrokenJoin(int frame) {
  if (recordingGl.quadCount != drawnFigures * parts) return "not 96 x 14 quads";
  for (int figure = 0; figure < drawnFigures; ++figure) {
    PartFrame part[parts];
    bool seen[parts] = {};
    for (int q = 0; q < parts; ++q) {
      const RecordedQuad& quad = recordingGl.quads[figure * parts + q];
      const int p = static_cast<int>(quad.texture - firstTexture);
      if (p < 0 || p >= parts || seen[p]) return "figure " + std::to_string(figure) + ": textures";
      seen[p] = true;
      part[p] = frameOf(quad);
    }
    const std::string where =
        "frame " + std::to_string(frame) + ", figure " + std::to_string(figure) + ": ";
    const auto apart = [](Vec a, Vec b) { return length(a - b); };
    for (const Join& j : joins) {
      const double off = apart(part[j.part].joint, at(part[j.parent], j.x, j.y));
      if (!(off < 1e-4)) return where + j.what + " is " + std::to_string(off) + " off";
    }
    // The head: the neck (the torso's joint) at (1.8, 0.2) in the head's frame.
    const double off = apart(part[Torso].joint, at(part[headPart], headToNeckX, headToNeckY));
    if (!(off < 1e-4)) return where + "the head is " + std::to_string(off) + " off the neck";
    // Square to the base, give or take the swing: the base's x axis is the torso's turned back
    // by the torso's angle, and the head's x axis is it turned by -90 degrees and the swing.
    const double torsoAngle = jointAngles[figure][Torso];
    const Vec baseX =
        std::cos(torsoAngle) * part[Torso].xAxis - std::sin(torsoAngle) * part[Torso].yAxis;
    const Vec baseY =
        std::sin(torsoAngle) * part[Torso].xAxis + std::cos(torsoAngle) * part[Torso].yAxis;
    const double headTurn =
        std::atan2(dot(part[headPart].xAxis, baseY), dot(part[headPart].xAxis, baseX)) * 180 / pi;
    if (!(std::fabs(headTurn + 90) <= headSwingLimit))
      return where + "the head is turned by " + std::to_string(headTurn) + " degrees";
    // The figure lies on the sphere of radius 40.
    if (!(std::fabs(length(part[Torso].joint) - 40) < 1e-4)) return where + "off the sphere";
  }
  return "";
}

TEST(FigureJoins, EveryPartMeetsItsParentWhereTheDrawingHangsIt) {
  for (int p = 0; p < parts; ++p) {
    // Sizes of the test's own, no two alike, so that no join holds by chance of equal sizes.
    sprites[p].image.width = 96 + 16 * p;
    sprites[p].image.height = 40 + 6 * p;
    sprites[p].image.textureName = firstTexture + static_cast<GLuint>(p);
  }
  buildFigureModel(model, demoParameters());
  startCrowd(crowd, model, ratesAtRest);
  crowd.limbDriveMode = 1;
  crowd.torsoDriveMode = 1;
  // The start pose, then the crowd driven for a while: limbs bent every way, the heads swung.
  SceneAnimation animation = sceneAnimationAtLoad;
  for (int frame = 0; frame < 2; ++frame) {
    resetRecordingGl();
    drawScene(animation);
    advanceSceneAnimation(animation);
    EXPECT_EQ(firstBrokenJoin(frame), "");
    for (int tick = 0; tick < 150; ++tick) stepCrowd(crowd);
  }
}

}  // namespace
