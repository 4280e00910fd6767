#pragma once

// The scene's own motion, apart from the figures': the rings' spin and the head's swing. A frame
// is drawn from a value of it and changes nothing; the program moves it on by one drawn frame's
// worth (advanceSceneAnimation) outside the drawing.
struct SceneAnimation {
  double spinAngle;     // ring-rotation accumulator; +0.05 per ring drawn
  float headTilt;       // degrees, swing of the head sprite
  float headTiltSpeed;  // signed swing rate; flips at the swing limits
};

// As at program load (and the page's reset).
constexpr SceneAnimation sceneAnimationAtLoad = {0, 0, 0.01f};

// The turn (degrees) of the ring drawn next, which turns every ring after it too; the spin then
// advances for the next ring.
double advanceRingSpin(double& spin);

// The head's swing after one drawn figure: a small step, turning back past about +-6 degrees.
void advanceHeadSwing(float& tilt, float& tiltSpeed);

// One drawn frame's worth: the spin's step for every ring and the swing's for every figure on the
// sphere, as the frame drawn from `animation` took them.
void advanceSceneAnimation(SceneAnimation& animation);
