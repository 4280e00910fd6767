/*
 * Replaces the GL, GLU and GLUT calls the renderer makes with functions that write into the single
 * global recordingGl instead of drawing. Matrix calls work on the stacks in gl.matrices. glBegin,
 * glVertex3d and glEnd fill the next quad slot with transformed corners, and only glEnd commits
 * it. Calls the code rejects bump misuse instead of failing. resetRecordingGl must run before each
 * recording, because it sets the defaults that a zeroed struct lacks.
 */
#include "recording_gl.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

RecordingGl recordingGl;

namespace {

double* top() { return topMatrix(recordingGl.matrices); }

// Only these four capabilities have flags; any other gives nullptr, so glEnable counts it in
// otherEnables and glDisable ignores it.
bool* capability(GLenum cap) {
  RecordingGl& gl = recordingGl;
  switch (cap) {
    case GL_TEXTURE_2D:
      return &gl.texture2d;
    case GL_DEPTH_TEST:
      return &gl.depthTest;
    case GL_FOG:
      return &gl.fog;
    case GL_ALPHA_TEST:
      return &gl.alphaTest;
    default:
      return nullptr;
  }
}

}  // namespace

void resetRecordingGl() {
  // Value-initialising zeroes every field, recorded quads included, before the non-zero defaults
  // below.
  recordingGl = RecordingGl{};
  RecordingGl& gl = recordingGl;
  gl.quadsBeforeFirstSwap = -1;
  gl.matrixMode = GL_MODELVIEW;
  resetMatrixStacks(gl.matrices);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  recordingGl.clearColor[0] = red;
  recordingGl.clearColor[1] = green;
  recordingGl.clearColor[2] = blue;
  recordingGl.clearColor[3] = alpha;
}

void glClear(GLbitfield mask) { recordingGl.clearMask = mask; }

void glAlphaFunc(GLenum func, GLclampf ref) {
  recordingGl.alphaFunction = func;
  recordingGl.alphaReference = ref;
}

void glEnable(GLenum cap) {
  if (bool* flag = capability(cap)) {
    *flag = true;
  } else {
    ++recordingGl.otherEnables;
  }
}

void glDisable(GLenum cap) {
  if (bool* flag = capability(cap)) *flag = false;
}

void glFogi(GLenum pname, GLint param) {
  if (pname == GL_FOG_MODE) {
    recordingGl.fogMode = param;
  } else {
    ++recordingGl.misuse;
  }
}

void glFogf(GLenum pname, GLfloat param) {
  if (pname == GL_FOG_START) {
    recordingGl.fogStart = param;
  } else if (pname == GL_FOG_END) {
    recordingGl.fogEnd = param;
  } else if (pname == GL_FOG_MODE) {
    recordingGl.fogMode = static_cast<GLint>(param);
  } else {
    ++recordingGl.misuse;
  }
}

void glFogfv(GLenum pname, const GLfloat* params) {
  if (pname != GL_FOG_COLOR) {
    ++recordingGl.misuse;
    return;
  }
  for (int i = 0; i < 4; ++i) recordingGl.fogColor[i] = params[i];
}

void glMatrixMode(GLenum mode) {
  recordingGl.matrixMode = mode;
  recordingGl.matrices.onProjection = mode == GL_PROJECTION;
}

void glLoadIdentity() {
  // Counts modelview resets made while the last gluLookAt was recorded on an identity modelview.
  if (recordingGl.matrixMode == GL_MODELVIEW && recordingGl.lookAtOnModelview)
    ++recordingGl.modelviewResetsAfterLookAt;
  setIdentity(top());
}

void glPushMatrix() {
  if (!pushMatrix(recordingGl.matrices)) ++recordingGl.misuse;
}

void glPopMatrix() {
  if (!popMatrix(recordingGl.matrices)) ++recordingGl.misuse;
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { translateTop(recordingGl.matrices, x, y, z); }

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  if (!rotateTop(recordingGl.matrices, angle, x, y, z)) ++recordingGl.misuse;
}

void glBindTexture(GLenum target, GLuint texture) {
  // The texture is bound even when the call is counted as misuse, so later quads still record it.
  if (target != GL_TEXTURE_2D || recordingGl.inBegin) ++recordingGl.misuse;
  recordingGl.boundTexture = texture;
}

void glBegin(GLenum mode) {
  RecordingGl& gl = recordingGl;
  if (gl.inBegin || gl.quadCount == RecordingGl::maxQuads) ++gl.misuse;
  gl.inBegin = true;
  gl.beginMode = mode;
  // Restarting at zero lets a quad that never reached glEnd be overwritten by this one.
  gl.cornerCount = 0;
  // Once all maxQuads slots are used, the texture and alpha state go to slot 0 to keep the index
  // in range; glVertex3d then drops every vertex.
  RecordedQuad& quad = gl.quads[gl.quadCount < RecordingGl::maxQuads ? gl.quadCount : 0];
  quad.texture = gl.boundTexture;
  quad.alphaTest = gl.alphaTest;
}

void glTexCoord2f(GLfloat s, GLfloat t) {
  recordingGl.currentS = s;
  recordingGl.currentT = t;
}

void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  RecordingGl& gl = recordingGl;
  // A vertex that fails any check is dropped and counted: for example, a fifth corner, or one sent
  // while the projection matrix is selected.
  if (!gl.inBegin || gl.beginMode != GL_QUADS || gl.cornerCount == 4 ||
      gl.matrixMode != GL_MODELVIEW || gl.quadCount == RecordingGl::maxQuads) {
    ++gl.misuse;
    return;
  }
  double world[3];
  transformCorner(world, gl.matrices, x, y, z);
  RecordedCorner& corner = gl.quads[gl.quadCount].corners[gl.cornerCount++];
  corner.x = world[0];
  corner.y = world[1];
  corner.z = world[2];
  // The texture coordinate is whatever glTexCoord2f last set, and it carries over from quad to
  // quad.
  corner.s = gl.currentS;
  corner.t = gl.currentT;
}

void glEnd() {
  RecordingGl& gl = recordingGl;
  // Only a quad with exactly four corners advances quadCount; otherwise its slot is reused by the
  // next glBegin.
  if (!gl.inBegin || gl.cornerCount != 4) {
    ++gl.misuse;
  } else {
    ++gl.quadCount;
  }
  gl.inBegin = false;
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  RecordingGl& gl = recordingGl;
  gl.perspective[0] = fovy;
  gl.perspective[1] = aspect;
  gl.perspective[2] = zNear;
  gl.perspective[3] = zFar;
  gl.perspectiveOnProjection = gl.matrixMode == GL_PROJECTION && isIdentity(top());
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  RecordingGl& gl = recordingGl;
  const double args[9] = {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ};
  for (int i = 0; i < 9; ++i) gl.lookAt[i] = args[i];
  gl.lookAtOnModelview = gl.matrixMode == GL_MODELVIEW && isIdentity(top());
}

void glutSwapBuffers() {
  RecordingGl& gl = recordingGl;
  // The post-increment captures quadCount only on the first swap: 12 quads before it gives 12, and
  // later swaps are just counted.
  if (gl.swaps++ == 0) gl.quadsBeforeFirstSwap = gl.quadCount;
}
