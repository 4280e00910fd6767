// papercrowd: a crowd of paper-doll figures swinging on a sphere.

#include <GL/freeglut.h>

#include <cstdio>

#include "camera_input.h"
#include "crowd_renderer.h"
#include "display.h"
#include "idle_tick.h"
#include "picture_report.h"
#include "sphere_layout.h"
#include "sprite_names.h"
#include "sprites.h"
#include "start_up.h"
#include "tga_loader.h"
#include "window_placement.h"

int main(int argc, char** argv) {
  setUpStartState();

  // The number of figures drawn: the only thing this program ever writes to standard output. (C
  // stdio rather than iostream: iostream's locale machinery would be a third of the web page.)
  std::printf("%d", sphereLayout().positionCount);
  std::fflush(stdout);

  // Window: RGB, double-buffered, with a depth buffer; titled with the invocation path.
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);  // 18: no alpha or stencil planes
  glutInitWindowSize(windowWidth, windowHeight);
  glutInitWindowPosition(windowLeft, windowTop);
  glutCreateWindow(argv[0]);

  // Body-part pictures, now that there is a GL context. A missing one leaves its part untextured
  // and is named on standard error; the demo goes on.
  for (int k = 0; k < spriteCount; ++k) bodySprites[k].fileName = spriteFileNames[k];
  for (BodySprite& sprite : bodySprites) {
    if (!loadTga(sprite.image, sprite.fileName.c_str())) {
      reportUnloadedPicture(sprite.fileName.c_str());
    }
  }

  // From here on everything runs in these callbacks, one at a time, on this thread.
  glutDisplayFunc(drawScene);
  glutReshapeFunc(reshapeWindow);
  glutSpecialFunc(onSpecialKey);
  glutIdleFunc(idleTick);

  glutMainLoop();
  return 0;
}
