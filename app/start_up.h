#pragma once

struct DemoSession;

// The state the program starts in: every figure at its starting angles and rates, and the camera
// on its circle, looking at the sphere's centre.
void setUpStartState(DemoSession& session);
