#pragma once

#include "camera.h"
#include "crowd_grid.h"
#include "figure_drawing.h"
#include "figure_state.h"
#include "scene_animation.h"
#include "sprites.h"

// The grey linear fog the far figures fade into: from fogStart to fogEnd scene units.
constexpr float fogStart = 0.1f;
constexpr float fogEnd = 70;
constexpr float fogColour[4] = {0.4f, 0.4f, 0.4f, 1.0f};

// Called with each figure's record index as the figure is about to be drawn, in its base frame,
// with the context it was given; the page marks its chosen figure here.
struct FigureHook {
  void (*call)(void* context, int record);
  void* context;
};

// Everything one frame is drawn from besides the figures' angles; the drawing reads it and changes
// none of it, so that a frame drawn twice from the same view is the same picture.
struct FrameView {
  Camera camera;
  SceneAnimation animation;   // the rings' turn and the head's swing the frame starts with
  float aspectRatio;          // window width / height, used by the projection
  const BodySprite* sprites;  // spriteCount pictures, sprite k drawn for JointId k
  FigureHook beforeFigure;    // none where call is null (the desktop program)
};

// One frame of the 96 figures on the sphere seen from the camera, each posed by its record's
// joint angles, then a buffer swap.
void drawFrame(const FrameView& view, const FigureState angles[figureCount]);

// Draws one sprite as a textured quad in the current modelview frame, which it leaves unchanged.
void drawSprite(const BodySprite& sprite);
