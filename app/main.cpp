// papercrowd: a crowd of paper-doll figures swinging on a sphere.

#include <GL/freeglut.h>

#include <cstdio>

#include "demo_session.h"
#include "glut_callbacks.h"
#include "page_extras.h"
#include "picture_report.h"
#include "sphere_layout.h"
#include "sprite_names.h"
#include "sprites.h"
#include "start_up.h"
#include "tga_loader.h"
#include "window_placement.h"

int main(int argc, char** argv) {
  // The session lives as long as the program: a desktop's main loop ends with the process, a
  // browser's never comes back to main.
  DemoSession& session = *new DemoSession();
  demoSession = &session;
  setUpStartState(session);

  // The number of figures drawn: the only thing this program ever writes to standard output. (C
  // stdio rather than iostream: iostream's locale machinery would be a third of the web page.)
  std::printf("%d", sphereLayout().positionCount);
  std::fflush(stdout);

  // The platform's own additions (a browser page's panel and pictures; none on a desktop).
  startPageExtras(session);

  // Window: RGB, double-buffered, with a depth buffer; titled with the invocation path.
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);  // 18: no alpha or stencil planes
  glutInitWindowSize(windowWidth, windowHeight);
  glutInitWindowPosition(windowLeft, windowTop);
  glutCreateWindow(argv[0]);

  // Body-part pictures, now that there is a GL context. A missing one leaves its part untextured
  // and is named on standard error; the demo goes on.
  for (int k = 0; k < spriteCount; ++k) session.sprites[k].fileName = spriteFileNames[k];
  for (BodySprite& sprite : session.sprites) {
    if (!loadTga(sprite.image, sprite.fileName.c_str())) {
      reportUnloadedPicture(sprite.fileName.c_str());
    }
  }

  // From here on everything runs in these callbacks, one at a time, on this thread.
  glutDisplayFunc(onDisplay);
  glutReshapeFunc(onReshape);
  glutSpecialFunc(onSpecialKey);
  glutIdleFunc(onIdle);

  glutMainLoop();
  return 0;
}
