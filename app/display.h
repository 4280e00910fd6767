#pragma once

struct DemoSession;

// One frame of the crowd's drawn figures from the camera, then a buffer swap; counted as drawn,
// so that the next tick moves the rings' turn and the head's swing on past it.
void drawSession(DemoSession& session);

// The same picture, not counted: the animation stays where it is.
void drawStill(const DemoSession& session);
