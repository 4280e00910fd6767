#pragma once

// The demo's one window: its size and the screen position of its top-left corner, in pixels. The
// mouse look's recentring point, (200, 200) on the screen, lies inside it.
constexpr int windowWidth = 400;
constexpr int windowHeight = 400;
constexpr int windowLeft = 100;
constexpr int windowTop = 100;

// The fixed desktop point the pointer is pulled back to while mouse look is on.
constexpr int recentreX = 200;
constexpr int recentreY = 200;
