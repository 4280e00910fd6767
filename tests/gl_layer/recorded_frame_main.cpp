// Draws the test scene's frames on the recording GL and prints what it recorded, for the GL
// layer's tests: "lookat EX EY EZ CX CY CZ UX UY UZ", "fog START END R G B A", "alpha FUNC REF",
// "perspective FOVY ASPECT NEAR FAR", then per quad "quad TEXTURE ALPHATEST" and four lines
// "corner X Y Z S T" in world space, each frame ending with "swap".

#include <cstdio>

#include "crowd_renderer.h"
#include "recording_gl.h"
#include "sprites.h"
#include "test_frame.h"

int main() {
  setUpTestScene();
  for (int k = 0; k < spriteCount; ++k) testSprites[k].image.textureName = k + 1;
  resetRecordingGl();
  int printed = 0;
  for (int frame = 0; frame < testFrames; ++frame) {
    drawTestFrame();
    const RecordingGl& gl = recordingGl;
    std::printf("lookat");
    for (double v : gl.lookAt) std::printf(" %.17g", v);
    std::printf("\nfog %.9g %.9g", gl.fogStart, gl.fogEnd);
    for (float v : gl.fogColor) std::printf(" %.9g", v);
    std::printf("\nalpha %u %.9g\nperspective", gl.alphaFunction, gl.alphaReference);
    for (double v : gl.perspective) std::printf(" %.17g", v);
    std::printf("\n");
    for (; printed < gl.quadCount; ++printed) {
      const RecordedQuad& quad = gl.quads[printed];
      std::printf("quad %u %d\n", quad.texture, quad.alphaTest ? 1 : 0);
      for (const RecordedCorner& c : quad.corners)
        std::printf("corner %.17g %.17g %.17g %.9g %.9g\n", c.x, c.y, c.z, c.s, c.t);
    }
    std::printf("swap\n");
  }
  return recordingGl.misuse == 0 ? 0 : 1;
}
