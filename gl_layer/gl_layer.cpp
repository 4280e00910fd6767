// GL 1.1 and GLU entry points the renderer and the picture upload call, over webgl_backend.h.

#include "gl_layer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

#include "webgl_backend.h"

GlLayer glLayer;

namespace {

// The projection as the batch sees it, once it changed.
void projectionChanged() {
  const MatrixStacks& m = glLayer.matrices;
  const double* p = m.projection[m.projectionDepth - 1];
  for (int i = 0; i < 16; ++i) glLayer.state.projection[i] = static_cast<float>(p[i]);
}

void matrixChanged() {
  if (glLayer.matrices.onProjection) projectionChanged();
}

void setCapability(GLenum cap, bool on) {
  GlLayer& gl = glLayer;
  switch (cap) {
    case GL_TEXTURE_2D:
      gl.texture2d = on;
      break;
    case GL_ALPHA_TEST:
      gl.alphaTest = on;
      break;
    case GL_DEPTH_TEST:
      gl.state.depthTest = on;
      break;
    case GL_FOG:
      gl.state.fog = on;
      break;
    default:
      break;  // lighting, blending, culling: not drawn by this layer
  }
}

void appendCorner(double x, double y, double z) {
  GlLayer& gl = glLayer;
  if (!gl.inBegin) return;
  if (gl.cornerCount == 0) {
    // A quad that does not share the pending batch's state starts a new batch.
    if (gl.batchQuads > 0 && (gl.batchQuads == maxBatchQuads ||
                              std::memcmp(&gl.batchState, &gl.state, sizeof(DrawState)) != 0))
      flushGlLayer();
    if (gl.batchQuads == 0) gl.batchState = gl.state;
  }
  double eye[3];
  transformCorner(eye, gl.matrices, x, y, z);
  LayerVertex& v = gl.batch[gl.batchQuads * 4 + gl.cornerCount];
  v.x = static_cast<float>(eye[0]);
  v.y = static_cast<float>(eye[1]);
  v.z = static_cast<float>(eye[2]);
  v.s = gl.currentS;
  v.t = gl.currentT;
  const bool textured = gl.texture2d && gl.boundTexture != 0 &&
                        gl.boundTexture <= gl.texturesMade &&
                        gl.pictures[gl.boundTexture - 1].width != 0;
  v.flags = (textured ? static_cast<std::int32_t>(gl.boundTexture) : 0) |
            (gl.alphaTest ? alphaTestFlag : 0) | (gl.marking ? markFlag : 0);
  // GL_QUADS: every four corners make one quad.
  if (++gl.cornerCount == 4) {
    ++gl.batchQuads;
    gl.cornerCount = 0;
  }
}

}  // namespace

void resetGlLayer() {
  GlLayer& gl = glLayer;
  resetMatrixStacks(gl.matrices);
  gl.texture2d = false;
  gl.alphaTest = false;
  gl.marking = false;
  gl.state = DrawState{};
  for (float& c : gl.clearColour) c = 0;
  projectionChanged();
  gl.state.fogEnd = 1;  // GL's defaults: start 0, end 1, black; alpha test always passes
  gl.state.alphaFunction = GL_ALWAYS - GL_NEVER;
  gl.boundTexture = 0;
  gl.texturesMade = 0;
  for (LayerPicture& picture : gl.pictures) picture = LayerPicture{};
  gl.picturesChanged = false;
  gl.unpackAlignment = 4;
  gl.packAlignment = 4;
  gl.inBegin = false;
  gl.cornerCount = 0;
  gl.currentS = gl.currentT = 0;
  gl.batchQuads = 0;
  gl.batchState = gl.state;
}

void flushGlLayer() {
  GlLayer& gl = glLayer;
  if (gl.batchQuads == 0) return;
  if (gl.picturesChanged) {
    backendPictures(gl.pictures, static_cast<int>(gl.texturesMade));
    gl.picturesChanged = false;
  }
  backendDraw(gl.batchState, gl.batch, gl.batchQuads);
  gl.batchQuads = 0;
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  float* c = glLayer.clearColour;
  c[0] = red;
  c[1] = green;
  c[2] = blue;
  c[3] = alpha;
}

void glClear(GLbitfield mask) {
  flushGlLayer();
  backendClear((mask & GL_COLOR_BUFFER_BIT) != 0, (mask & GL_DEPTH_BUFFER_BIT) != 0,
               glLayer.clearColour);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  flushGlLayer();
  backendViewport(x, y, width, height);
}

void glEnable(GLenum cap) { setCapability(cap, true); }
void glDisable(GLenum cap) { setCapability(cap, false); }

void glAlphaFunc(GLenum func, GLclampf ref) {
  if (func < GL_NEVER || func > GL_ALWAYS) return;
  glLayer.state.alphaFunction = static_cast<std::int32_t>(func - GL_NEVER);
  glLayer.state.alphaReference = ref < 0 ? 0 : (ref > 1 ? 1 : ref);
}

void glFogf(GLenum pname, GLfloat param) {
  DrawState& state = glLayer.state;
  if (pname == GL_FOG_START) state.fogStart = param;
  if (pname == GL_FOG_END) state.fogEnd = param;
}

// Only linear fog is drawn; the mode is accepted and the fog drawn linear.
void glFogi(GLenum pname, GLint param) {
  if (pname != GL_FOG_MODE) glFogf(pname, static_cast<GLfloat>(param));
}

void glFogfv(GLenum pname, const GLfloat* params) {
  if (pname == GL_FOG_COLOR) {
    for (int i = 0; i < 4; ++i) glLayer.state.fogColour[i] = params[i];
  } else if (pname != GL_FOG_MODE) {
    glFogf(pname, params[0]);
  }
}

void glMatrixMode(GLenum mode) { glLayer.matrices.onProjection = mode == GL_PROJECTION; }

void glLoadIdentity() {
  setIdentity(topMatrix(glLayer.matrices));
  matrixChanged();
}

// Past either end of the stack, GL_STACK_OVERFLOW or GL_STACK_UNDERFLOW: the call is ignored.
void glPushMatrix() { pushMatrix(glLayer.matrices); }

void glPopMatrix() {
  if (popMatrix(glLayer.matrices)) matrixChanged();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  translateTop(glLayer.matrices, x, y, z);
  matrixChanged();
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  if (rotateTop(glLayer.matrices, angle, x, y, z)) matrixChanged();
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  perspectiveTop(glLayer.matrices, fovy, aspect, zNear, zFar);
  matrixChanged();
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  const double eye[3] = {eyeX, eyeY, eyeZ};
  const double centre[3] = {centerX, centerY, centerZ};
  const double up[3] = {upX, upY, upZ};
  lookAtTop(glLayer.matrices, eye, centre, up);
  matrixChanged();
}

void glGenTextures(GLsizei n, GLuint* textures) {
  GlLayer& gl = glLayer;
  for (GLsizei i = 0; i < n; ++i)
    textures[i] = gl.texturesMade < maxPictures ? ++gl.texturesMade : 0;
}

void glBindTexture(GLenum target, GLuint texture) {
  if (target == GL_TEXTURE_2D && !glLayer.inBegin) glLayer.boundTexture = texture;
}

// Filtering and wrap are the shader's, fixed at GL's defaults (repeat) and linear.
void glTexParameterf(GLenum, GLenum, GLfloat) {}

void glPixelStorei(GLenum pname, GLint param) {
  if (param != 1 && param != 2 && param != 4 && param != 8) return;
  if (pname == GL_UNPACK_ALIGNMENT) glLayer.unpackAlignment = param;
  if (pname == GL_PACK_ALIGNMENT) glLayer.packAlignment = param;
}

void glGetIntegerv(GLenum pname, GLint* params) {
  if (pname == GL_UNPACK_ALIGNMENT) *params = glLayer.unpackAlignment;
  if (pname == GL_PACK_ALIGNMENT) *params = glLayer.packAlignment;
}

// WebGL2 takes textures of any size with every wrap mode, so pictures go up as they are.
const GLubyte* glGetString(GLenum name) {
  static const char extensions[] = "GL_ARB_texture_non_power_of_two";
  return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? extensions : "");
}

// Bytes from one row's start to the next's: width pixels of channels bytes, padded to alignment.
static std::size_t rowStride(GLint width, int channels, std::int32_t alignment) {
  const std::size_t bytes = static_cast<std::size_t>(width) * channels;
  const auto align = static_cast<std::size_t>(alignment);
  return (bytes + align - 1) / align * align;
}

// Resamples a picture of bytes to another size, each pixel from the nearest one of the input;
// rows are read with the unpack alignment and written with the pack alignment, as GLU does.
GLint gluScaleImage(GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn,
                    GLint widthOut, GLint heightOut, GLenum typeOut, GLvoid* dataOut) {
  const int channels = format == GL_RGBA ? 4 : (format == GL_RGB ? 3 : 0);
  if (channels == 0 || typeIn != GL_UNSIGNED_BYTE || typeOut != GL_UNSIGNED_BYTE)
    return GLU_INVALID_ENUM;
  if (widthIn <= 0 || heightIn <= 0 || widthOut <= 0 || heightOut <= 0) return GLU_INVALID_VALUE;
  const std::size_t strideIn = rowStride(widthIn, channels, glLayer.unpackAlignment);
  const std::size_t strideOut = rowStride(widthOut, channels, glLayer.packAlignment);
  const auto* in = static_cast<const std::uint8_t*>(dataIn);
  auto* out = static_cast<std::uint8_t*>(dataOut);
  for (GLint row = 0; row < heightOut; ++row) {
    const std::size_t rowIn = static_cast<std::size_t>(row) * heightIn / heightOut;
    for (GLint column = 0; column < widthOut; ++column) {
      const std::size_t columnIn = static_cast<std::size_t>(column) * widthIn / widthOut;
      std::memcpy(out + row * strideOut + static_cast<std::size_t>(column) * channels,
                  in + rowIn * strideIn + columnIn * channels, static_cast<std::size_t>(channels));
    }
  }
  return 0;
}

void glTexImage2D(GLenum target, GLint level, GLint, GLsizei width, GLsizei height, GLint,
                  GLenum format, GLenum type, const GLvoid* pixels) {
  GlLayer& gl = glLayer;
  const GLuint name = gl.boundTexture;
  if (target != GL_TEXTURE_2D || level != 0 || type != GL_UNSIGNED_BYTE || name == 0 ||
      name > gl.texturesMade || width <= 0 || height <= 0 || pixels == nullptr)
    return;
  const int channels = format == GL_RGBA ? 4 : (format == GL_RGB ? 3 : 0);
  if (channels == 0) return;
  flushGlLayer();  // quads drawn before the upload keep the picture they were drawn with
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  const std::size_t alignment = static_cast<std::size_t>(gl.unpackAlignment);
  const std::size_t stride = (rowBytes + alignment - 1) / alignment * alignment;

  LayerPicture& picture = gl.pictures[name - 1];
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  picture.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
  const auto* source = static_cast<const std::uint8_t*>(pixels);
  for (GLsizei row = 0; row < height; ++row)
    for (GLsizei column = 0; column < width; ++column)
      for (int c = 0; c < channels; ++c)
        picture.rgba[(static_cast<std::size_t>(row) * width + column) * 4 + c] =
            source[row * stride + static_cast<std::size_t>(column) * channels + c];
  gl.picturesChanged = true;
}

void glBegin(GLenum mode) {
  GlLayer& gl = glLayer;
  if (gl.inBegin || mode != GL_QUADS) return;
  gl.inBegin = true;
  gl.cornerCount = 0;
}

void glTexCoord2f(GLfloat s, GLfloat t) {
  glLayer.currentS = s;
  glLayer.currentT = t;
}

void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { appendCorner(x, y, z); }

// Corners short of a whole quad are dropped, as GL drops them.
void glEnd() {
  GlLayer& gl = glLayer;
  gl.inBegin = false;
  gl.cornerCount = 0;
}
