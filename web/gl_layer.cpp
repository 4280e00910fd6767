// GL 1.1 and GLU entry points the renderer and the picture upload call, over webgl_backend.h.

#include "gl_layer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>

#include "webgl_backend.h"

// Holds the one state that every entry point below shares. resetGlLayer sets both stack depths to
// 1, which top() and appendCorner rely on when they index depth - 1.
GlLayer glLayer;

namespace {

void setIdentity(double m[16]) {
  // A column-major 4x4 matrix has its diagonal at indices 0, 5, 10 and 15.
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1 : 0;
}

double* top() {
  GlLayer& gl = glLayer;
  // Any matrix mode other than GL_PROJECTION works on the modelview stack.
  if (gl.matrixMode == GL_PROJECTION) return gl.projection[gl.projectionDepth - 1];
  return gl.modelview[gl.modelviewDepth - 1];
}

// The projection as the batch sees it, once it changed.
void projectionChanged() {
  const double* p = glLayer.projection[glLayer.projectionDepth - 1];
  // Batches carry the projection as floats in DrawState, so this copy must follow every change of
  // the projection's top.
  for (int i = 0; i < 16; ++i) glLayer.state.projection[i] = static_cast<float>(p[i]);
}

void matrixChanged() {
  // Modelview changes need no copy, because appendCorner reads the modelview top for each corner.
  if (glLayer.matrixMode == GL_PROJECTION) projectionChanged();
}

// top = top * b, as glMultMatrix does.
void multiplyTop(const double b[16]) {
  double* a = top();
  double r[16];
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      // Element (row, column) sits at column * 4 + row. The product goes into r, so a is not
      // overwritten while it is still being read.
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      r[column * 4 + row] = sum;
    }
  std::memcpy(a, r, sizeof r);
  matrixChanged();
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
  // Corners sent outside glBegin/glEnd are dropped.
  if (!gl.inBegin) return;
  // The batch is chosen only at a quad's first corner, so a quad's four corners are never split
  // across two batches.
  if (gl.cornerCount == 0) {
    // A quad that does not share the pending batch's state starts a new batch.
    if (gl.batchQuads > 0 && (gl.batchQuads == maxBatchQuads ||
                              std::memcmp(&gl.batchState, &gl.state, sizeof(DrawState)) != 0))
      flushGlLayer();
    // A new batch takes the state in force at its first corner.
    if (gl.batchQuads == 0) gl.batchState = gl.state;
  }
  const double* m = gl.modelview[gl.modelviewDepth - 1];
  LayerVertex& v = gl.batch[gl.batchQuads * 4 + gl.cornerCount];
  // The modelview is applied here, so batch vertices are in eye space; the projection goes with
  // the batch's state.
  v.x = static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]);
  v.y = static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]);
  v.z = static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14]);
  v.s = gl.currentS;
  v.t = gl.currentT;
  // A quad is textured only if texturing is on, the bound name was made by glGenTextures and its
  // picture has been uploaded (width nonzero).
  const bool textured = gl.texture2d && gl.boundTexture != 0 &&
                        gl.boundTexture <= gl.texturesMade &&
                        gl.pictures[gl.boundTexture - 1].width != 0;
  // The flags carry the texture name, or 0 when untextured, OR'd with alphaTestFlag.
  v.flags = (textured ? static_cast<std::int32_t>(gl.boundTexture) : 0) |
            (gl.alphaTest ? alphaTestFlag : 0);
  // GL_QUADS: every four corners make one quad.
  if (++gl.cornerCount == 4) {
    ++gl.batchQuads;
    gl.cornerCount = 0;
  }
}

}  // namespace

void resetGlLayer() {
  GlLayer& gl = glLayer;
  gl.matrixMode = GL_MODELVIEW;
  gl.modelviewDepth = 1;
  gl.projectionDepth = 1;
  setIdentity(gl.modelview[0]);
  setIdentity(gl.projection[0]);
  gl.texture2d = false;
  gl.alphaTest = false;
  gl.state = DrawState{};
  for (float& c : gl.clearColour) c = 0;
  // DrawState{} cleared the projection, so the identity is copied in again here.
  projectionChanged();
  gl.state.fogEnd = 1;  // GL's defaults: start 0, end 1, black; alpha test always passes
  // The alpha function is stored as an offset from GL_NEVER; this value passes every fragment.
  gl.state.alphaFunction = GL_ALWAYS - GL_NEVER;
  gl.boundTexture = 0;
  gl.texturesMade = 0;
  // A picture of width 0 counts as not uploaded, so quads drawn afterwards are untextured until
  // glTexImage2D fills it.
  for (LayerPicture& picture : gl.pictures) picture = LayerPicture{};
  gl.picturesChanged = false;
  gl.unpackAlignment = 4;
  gl.packAlignment = 4;
  gl.inBegin = false;
  gl.cornerCount = 0;
  gl.currentS = gl.currentT = 0;
  gl.batchQuads = 0;
  // With batchState equal to state, the first quad does not force a flush.
  gl.batchState = gl.state;
}

void flushGlLayer() {
  GlLayer& gl = glLayer;
  // With no quads queued there is nothing to flush, and picture uploads also wait for the next
  // batch.
  if (gl.batchQuads == 0) return;
  // Pictures go to the backend before the draw, so the batch's texture names refer to the current
  // pictures.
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
  // Flushes first, so quads queued before the clear are drawn before the buffers are cleared.
  flushGlLayer();
  backendClear((mask & GL_COLOR_BUFFER_BIT) != 0, (mask & GL_DEPTH_BUFFER_BIT) != 0,
               glLayer.clearColour);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  // The queued quads are drawn with the viewport they were issued under.
  flushGlLayer();
  backendViewport(x, y, width, height);
}

void glEnable(GLenum cap) { setCapability(cap, true); }
void glDisable(GLenum cap) { setCapability(cap, false); }

void glAlphaFunc(GLenum func, GLclampf ref) {
  // GL_NEVER to GL_ALWAYS are consecutive GL enums, so this check accepts exactly the eight
  // comparison functions.
  if (func < GL_NEVER || func > GL_ALWAYS) return;
  glLayer.state.alphaFunction = static_cast<std::int32_t>(func - GL_NEVER);
  // As in GL, the reference is clamped to [0, 1].
  glLayer.state.alphaReference = ref < 0 ? 0 : (ref > 1 ? 1 : ref);
}

void glFogf(GLenum pname, GLfloat param) {
  DrawState& state = glLayer.state;
  // Any other name is ignored.
  if (pname == GL_FOG_START) state.fogStart = param;
  if (pname == GL_FOG_END) state.fogEnd = param;
}

// Only linear fog is drawn; the mode is accepted and the fog drawn linear.
void glFogi(GLenum pname, GLint param) {
  if (pname != GL_FOG_MODE) glFogf(pname, static_cast<GLfloat>(param));
}

void glFogfv(GLenum pname, const GLfloat* params) {
  if (pname == GL_FOG_COLOR) {
    // The fog colour takes four floats from params.
    for (int i = 0; i < 4; ++i) glLayer.state.fogColour[i] = params[i];
  } else if (pname != GL_FOG_MODE) {
    glFogf(pname, params[0]);
  }
}

void glMatrixMode(GLenum mode) { glLayer.matrixMode = mode; }

void glLoadIdentity() {
  setIdentity(top());
  matrixChanged();
}

void glPushMatrix() {
  GlLayer& gl = glLayer;
  // Works on the stack of the current matrix mode, like top().
  int& depth = gl.matrixMode == GL_PROJECTION ? gl.projectionDepth : gl.modelviewDepth;
  double(*stack)[16] = gl.matrixMode == GL_PROJECTION ? gl.projection : gl.modelview;
  if (depth == GlLayer::maxDepth) return;  // GL_STACK_OVERFLOW: the call is ignored
  // The new top starts as a copy of the one below it.
  std::memcpy(stack[depth], stack[depth - 1], sizeof stack[0]);
  ++depth;
}

void glPopMatrix() {
  GlLayer& gl = glLayer;
  int& depth = gl.matrixMode == GL_PROJECTION ? gl.projectionDepth : gl.modelviewDepth;
  if (depth == 1) return;  // GL_STACK_UNDERFLOW: the call is ignored
  --depth;
  // Popping needs no copy. After a projection pop the batch state gets the restored matrix.
  matrixChanged();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  double m[16];
  setIdentity(m);
  // The translation goes in the fourth column, indices 12 to 14.
  m[12] = x;
  m[13] = y;
  m[14] = z;
  multiplyTop(m);
}

// The rotation by angle degrees about the axis (x, y, z), as OpenGL defines it.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  const double length = std::sqrt(double{x} * x + double{y} * y + double{z} * z);
  // A zero axis leaves the matrix unchanged.
  if (length == 0) return;
  const double ux = x / length, uy = y / length, uz = z / length;
  const double radians = angle * 3.14159265358979323846 / 180;
  const double c = std::cos(radians), s = std::sin(radians), v = 1 - c;
  double m[16];
  setIdentity(m);
  // The entries fill the column-major rotation about the unit axis; v is 1 - cos.
  m[0] = ux * ux * v + c;
  m[1] = uy * ux * v + uz * s;
  m[2] = ux * uz * v - uy * s;
  m[4] = ux * uy * v - uz * s;
  m[5] = uy * uy * v + c;
  m[6] = uy * uz * v + ux * s;
  m[8] = ux * uz * v + uy * s;
  m[9] = uy * uz * v - ux * s;
  m[10] = uz * uz * v + c;
  multiplyTop(m);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  // Dividing fovy in degrees by 360 gives half the angle in radians; fovy 90 gives tan 45° = 1, so
  // f = 1.
  const double f = 1 / std::tan(fovy * 3.14159265358979323846 / 360);
  double m[16] = {};
  m[0] = f / aspect;
  m[5] = f;
  // These entries map eye depth -zNear to -1 and -zFar to 1 after the division by w = -z.
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1;
  m[14] = 2 * zFar * zNear / (zNear - zFar);
  multiplyTop(m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  // forward f, side s = f x up, up' = s x f, all normalised as GLU does.
  double f[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  // An eye at the centre, or an up vector along the line of sight, leaves the matrix unchanged.
  if (fl == 0) return;
  for (double& c : f) c /= fl;
  double s[3] = {f[1] * upZ - f[2] * upY, f[2] * upX - f[0] * upZ, f[0] * upY - f[1] * upX};
  const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  if (sl == 0) return;
  for (double& c : s) c /= sl;
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                       s[0] * f[1] - s[1] * f[0]};
  double m[16];
  setIdentity(m);
  for (int i = 0; i < 3; ++i) {
    // s, u and -f go in as rows: row r of column i is at i * 4 + r.
    m[i * 4 + 0] = s[i];
    m[i * 4 + 1] = u[i];
    m[i * 4 + 2] = -f[i];
  }
  // First the rotation, then the translation by -eye, so the eye moves to the origin before it is
  // turned.
  multiplyTop(m);
  double t[16];
  setIdentity(t);
  t[12] = -eyeX;
  t[13] = -eyeY;
  t[14] = -eyeZ;
  multiplyTop(t);
}

void glGenTextures(GLsizei n, GLuint* textures) {
  GlLayer& gl = glLayer;
  for (GLsizei i = 0; i < n; ++i)
    textures[i] = gl.texturesMade < maxPictures ? ++gl.texturesMade : 0;
}

void glBindTexture(GLenum target, GLuint texture) {
  // A bind inside glBegin/glEnd is ignored, so the texture cannot change within a quad.
  if (target == GL_TEXTURE_2D && !glLayer.inBegin) glLayer.boundTexture = texture;
}

// Filtering and wrap are the shader's, fixed at GL's defaults (repeat) and linear.
void glTexParameterf(GLenum, GLenum, GLfloat) {}

void glPixelStorei(GLenum pname, GLint param) {
  // Only the alignments 1, 2, 4 and 8 are taken; any other value is ignored.
  if (param != 1 && param != 2 && param != 4 && param != 8) return;
  if (pname == GL_UNPACK_ALIGNMENT) glLayer.unpackAlignment = param;
  if (pname == GL_PACK_ALIGNMENT) glLayer.packAlignment = param;
}

void glGetIntegerv(GLenum pname, GLint* params) {
  // For any other name, *params is left unchanged.
  if (pname == GL_UNPACK_ALIGNMENT) *params = glLayer.unpackAlignment;
  if (pname == GL_PACK_ALIGNMENT) *params = glLayer.packAlignment;
}

// WebGL2 takes textures of any size with every wrap mode, so pictures go up as they are.
const GLubyte* glGetString(GLenum name) {
  static const char extensions[] = "GL_ARB_texture_non_power_of_two";
  // Any other name gets an empty string.
  return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? extensions : "");
}

// Bytes from one row's start to the next's: width pixels of channels bytes, padded to alignment.
static std::size_t rowStride(GLint width, int channels, std::int32_t alignment) {
  const std::size_t bytes = static_cast<std::size_t>(width) * channels;
  const auto align = static_cast<std::size_t>(alignment);
  // Width 5 at 3 channels is 15 bytes; with alignment 4 the stride becomes 16.
  return (bytes + align - 1) / align * align;
}

// Resamples a picture of bytes to another size, each pixel from the nearest one of the input;
// rows are read with the unpack alignment and written with the pack alignment, as GLU does.
GLint gluScaleImage(GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn,
                    GLint widthOut, GLint heightOut, GLenum typeOut, GLvoid* dataOut) {
  // Only RGB and RGBA pictures of unsigned bytes are scaled.
  const int channels = format == GL_RGBA ? 4 : (format == GL_RGB ? 3 : 0);
  if (channels == 0 || typeIn != GL_UNSIGNED_BYTE || typeOut != GL_UNSIGNED_BYTE)
    return GLU_INVALID_ENUM;
  if (widthIn <= 0 || heightIn <= 0 || widthOut <= 0 || heightOut <= 0) return GLU_INVALID_VALUE;
  const std::size_t strideIn = rowStride(widthIn, channels, glLayer.unpackAlignment);
  const std::size_t strideOut = rowStride(widthOut, channels, glLayer.packAlignment);
  const auto* in = static_cast<const std::uint8_t*>(dataIn);
  auto* out = static_cast<std::uint8_t*>(dataOut);
  for (GLint row = 0; row < heightOut; ++row) {
    // Nearest-neighbour: output row 5 of 8 from an input of 4 rows reads input row 5 * 4 / 8 = 2.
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
  // Calls outside what this layer draws are ignored, and so is a name not made by glGenTextures.
  if (target != GL_TEXTURE_2D || level != 0 || type != GL_UNSIGNED_BYTE || name == 0 ||
      name > gl.texturesMade || width <= 0 || height <= 0 || pixels == nullptr)
    return;
  const int channels = format == GL_RGBA ? 4 : (format == GL_RGB ? 3 : 0);
  if (channels == 0) return;
  flushGlLayer();  // quads drawn before the upload keep the picture they were drawn with
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  const std::size_t alignment = static_cast<std::size_t>(gl.unpackAlignment);
  // This is the same stride as rowStride, taken with the unpack alignment.
  const std::size_t stride = (rowBytes + alignment - 1) / alignment * alignment;

  LayerPicture& picture = gl.pictures[name - 1];
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  // Filled with 255 first, so an RGB picture gets opaque alpha while its three channels are copied
  // over.
  picture.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
  const auto* source = static_cast<const std::uint8_t*>(pixels);
  for (GLsizei row = 0; row < height; ++row)
    for (GLsizei column = 0; column < width; ++column)
      for (int c = 0; c < channels; ++c)
        picture.rgba[(static_cast<std::size_t>(row) * width + column) * 4 + c] =
            source[row * stride + static_cast<std::size_t>(column) * channels + c];
  // The upload to the backend waits for the next flush that has quads to draw.
  gl.picturesChanged = true;
}

void glBegin(GLenum mode) {
  GlLayer& gl = glLayer;
  // A nested glBegin, or any mode other than GL_QUADS, is ignored, and later corners are dropped.
  if (gl.inBegin || mode != GL_QUADS) return;
  gl.inBegin = true;
  gl.cornerCount = 0;
}

void glTexCoord2f(GLfloat s, GLfloat t) {
  glLayer.currentS = s;
  glLayer.currentT = t;
}

// Each corner takes the texture coordinate of the last glTexCoord2f.
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { appendCorner(x, y, z); }

// Corners short of a whole quad are dropped, as GL drops them.
void glEnd() {
  GlLayer& gl = glLayer;
  // Clearing cornerCount drops a partial quad: its corners were written past batchQuads and get
  // overwritten.
  gl.inBegin = false;
  gl.cornerCount = 0;
}
