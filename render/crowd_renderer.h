#pragma once

#include "camera.h"
#include "crowd_grid.h"
#include "figure_drawing.h"
#include "figure_state.h"
#include "sprites.h"

// Program-wide scene state; the desktop program never resets it.
extern float aspectRatio;    // window width / height, used by the projection
extern double spinAngle;     // ring-rotation accumulator; +0.05 per ring drawn
extern float headTilt;       // degrees, swing of the head sprite
extern float headTiltSpeed;  // signed swing rate; flips at the swing limits

// The turn (degrees) of the ring drawn next, which turns every ring after it too; the spin then
// advances for the next ring.
double advanceRingSpin(double& spin);

// The head's swing after one drawn figure: a small step, turning back past about +-6 degrees.
void advanceHeadSwing(float& tilt, float& tiltSpeed);

// The grey linear fog the far figures fade into: from fogStart to fogEnd scene units.
constexpr float fogStart = 0.1f;
constexpr float fogEnd = 70;
constexpr float fogColour[4] = {0.4f, 0.4f, 0.4f, 1.0f};

// The rings and the head's swing back as at program load (the page's reset).
void resetSceneState();

// One frame of the 96 figures on the sphere seen from the camera, each posed by its record's
// joint angles, then a buffer swap. The demo's display callback draws its crowd with it.
void drawFrame(const Camera& camera, const FigureState angles[figureCount]);

// Called with each figure's record index as the figure is about to be drawn, in its base frame;
// none where null (the desktop program). The page marks its chosen figure here.
extern void (*beforeFigureDrawn)(int record);

// Draws one sprite as a textured quad in the current modelview frame, which it leaves unchanged.
void drawSprite(const BodySprite& sprite);
