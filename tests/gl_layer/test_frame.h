#pragma once

// One scene state, the same in every process that sets it up: the start-up crowd after some
// driven ticks, a camera moved and turned away from its start, and sprites with pictures of the
// test's own sizes, no two alike, whose texture names are 1 to 14 in table order.

#include <cstdint>

#include "sprites.h"

constexpr int testFrames = 2;  // frames drawn from that state (the second with turned rings)

// Sets the crowd, the camera and the sprite sizes; the sprites' texture names are left to the
// caller (uploaded through a GL layer, or set directly).
void setUpTestScene();

// One frame of that scene, as the demo's display callback draws it; the rings and the head then
// move on by the frame, as the demo's next tick moves them.
void drawTestFrame();

// The scene's pictures.
extern BodySprite testSprites[spriteCount];

int testPictureWidth(int sprite);
int testPictureHeight(int sprite);
