/*
 * Stands in for the backend by recording each call in the global fakeWebGl instead of drawing:
 * clears and picture uploads are counted, the viewport and pictures are overwritten, and each draw
 * is appended with copies of its state and corners.
 */
#include "fake_webgl.h"

#include <GL/freeglut.h>

#include "webgl_backend.h"

FakeWebGl fakeWebGl;

void backendClear(bool, bool, const float*) { ++fakeWebGl.clears; }

void backendViewport(int x, int y, int width, int height) {
  const int v[4] = {x, y, width, height};
  for (int i = 0; i < 4; ++i) fakeWebGl.viewport[i] = v[i];
}

void backendPictures(const LayerPicture* pictures, int count) {
  ++fakeWebGl.pictureUploads;
  // assign replaces rather than appends, so only the latest upload's pictures remain while
  // pictureUploads counts every upload.
  fakeWebGl.pictures.assign(pictures, pictures + count);
}

void backendDraw(const DrawState& state, const LayerVertex* corners, int quadCount) {
  // Copies four corners per quad, so a draw of 3 quads keeps 12 vertices.
  fakeWebGl.draws.push_back({state, std::vector<LayerVertex>(corners, corners + 4 * quadCount)});
}

// The page's buffer swap (web/glut_web.cpp) without the rest of its GLUT.
void glutSwapBuffers() { flushGlLayer(); }
