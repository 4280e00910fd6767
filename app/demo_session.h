#pragma once

#include <cstdint>

#include "camera.h"
#include "crowd.h"
#include "crowd_renderer.h"
#include "figure_model.h"
#include "scene_animation.h"
#include "sprites.h"

struct PageState;  // the browser page's own (web/page_state.h); none on a desktop

// The demo's state, built in main and handed to start-up and to every callback, all on its one
// thread.
struct DemoSession {
  FigureModel figureModel;
  // The records, jointAngles and jointMomenta, and the drive modes the keys set.
  Crowd crowd;
  FigureState initialJointRates[figureCount];    // read once by start-up
  Camera camera = {0, 0, 0, cameraStartYaw, 0};  // eye placed by start-up; looking along -z
  // What the next frame is drawn from. The frames the display callback drew move it on at the
  // next tick, one drawn frame's worth each: framesAnimated counts those it has moved on past.
  SceneAnimation animation = sceneAnimationAtLoad;
  std::uint64_t framesDrawn = 0;
  std::uint64_t framesAnimated = 0;
  float aspectRatio = 1.0f;  // window width / height, as the last reshape gave it
  int mouseLook = 1;         // -1: mouse look on; any other value: off. Toggled by negation.
  // Ticks completed since start; 64 bits, so it cannot wrap in any real run.
  std::uint64_t tickCount = 0;
  std::int32_t redrawDivisor = 3;   // a redraw is asked for on every redrawDivisor-th tick; >= 1
  BodySprite sprites[spriteCount];  // named and loaded by main once there is a GL context
  FigureHook beforeFigure = {nullptr, nullptr};  // the page's mark; none on a desktop
  PageState* page = nullptr;                     // the page's own state; none on a desktop
};

// What a frame of the session is drawn from: its camera, animation, window and pictures.
FrameView frameView(const DemoSession& session);

// The program's one session, for GLUT's callbacks, which carry no user pointer: main sets it
// before the first callback can run.
extern DemoSession* demoSession;
