// The GL layer's batches drawn with WebGL2: one texture array holds every picture, one shader
// does the texturing with GL's default repeat wrap and linear filtering, the alpha test and the
// linear fog, and each batch is one indexed draw call. A batch whose texture coordinates are all
// 0 or 1 goes in the packed form (packed_corners.h): the browser's cost of a frame is much in
// taking up its vertex bytes.

#include "webgl_backend.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "packed_corners.h"

// WebGL under the names that our own GL 1.1 entry points leave free.
extern "C" {
// Each has the arguments of the GLES3 function of the same name without the prefix.
GLuint emscripten_glCreateShader(GLenum);
void emscripten_glShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*);
void emscripten_glCompileShader(GLuint);
void emscripten_glGetShaderiv(GLuint, GLenum, GLint*);
void emscripten_glGetShaderInfoLog(GLuint, GLsizei, GLsizei*, GLchar*);
GLuint emscripten_glCreateProgram();
void emscripten_glAttachShader(GLuint, GLuint);
void emscripten_glBindAttribLocation(GLuint, GLuint, const GLchar*);
void emscripten_glLinkProgram(GLuint);
void emscripten_glGetProgramiv(GLuint, GLenum, GLint*);
void emscripten_glUseProgram(GLuint);
GLint emscripten_glGetUniformLocation(GLuint, const GLchar*);
void emscripten_glGenBuffers(GLsizei, GLuint*);
void emscripten_glBindBuffer(GLenum, GLuint);
void emscripten_glBufferData(GLenum, GLsizeiptr, const void*, GLenum);
void emscripten_glBufferSubData(GLenum, GLintptr, GLsizeiptr, const void*);
void emscripten_glGenVertexArrays(GLsizei, GLuint*);
void emscripten_glBindVertexArray(GLuint);
void emscripten_glEnableVertexAttribArray(GLuint);
void emscripten_glVertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
void emscripten_glVertexAttribIPointer(GLuint, GLint, GLenum, GLsizei, const void*);
void emscripten_glGenTextures(GLsizei, GLuint*);
void emscripten_glActiveTexture(GLenum);
void emscripten_glBindTexture(GLenum, GLuint);
void emscripten_glTexParameteri(GLenum, GLenum, GLint);
void emscripten_glPixelStorei(GLenum, GLint);
void emscripten_glTexImage3D(GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum,
                             const void*);
void emscripten_glTexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei,
                                GLenum, GLenum, const void*);
void emscripten_glUniform1i(GLint, GLint);
void emscripten_glUniform1f(GLint, GLfloat);
void emscripten_glUniform2iv(GLint, GLsizei, const GLint*);
void emscripten_glUniform4fv(GLint, GLsizei, const GLfloat*);
void emscripten_glUniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat*);
void emscripten_glClearColor(GLfloat, GLfloat, GLfloat, GLfloat);
void emscripten_glClear(GLbitfield);
void emscripten_glViewport(GLint, GLint, GLsizei, GLsizei);
void emscripten_glEnable(GLenum);
void emscripten_glDisable(GLenum);
void emscripten_glDrawElements(GLenum, GLsizei, GLenum, const void*);
void emscripten_glDepthFunc(GLenum);
}

namespace {

// The projection is applied here on the GPU, while the modelview was already applied to the
// corners. The fog distance is |z| in eye space, not the radial distance. The packedCorners
// uniform selects where the texture coordinate and the flags come from.
const char* const vertexShader = R"(#version 300 es
uniform mat4 projection;
uniform int packedCorners;  // flags holds s | t << 1 | flags << 2
layout(location = 0) in vec3 eyePosition;
layout(location = 1) in vec2 textureCoordinate;
layout(location = 2) in int flags;
out vec2 coordinate;
out float eyeDistance;
flat out int quadFlags;
void main() {
  gl_Position = projection * vec4(eyePosition, 1.0);
  eyeDistance = abs(eyePosition.z);
  if (packedCorners != 0) {
    coordinate = vec2(flags & 1, (flags >> 1) & 1);
    quadFlags = flags >> 2;
  } else {
    coordinate = textureCoordinate;
    quadFlags = flags;
  }
}
)";

// Texture x white, GL_REPEAT and GL_LINEAR done by hand on the picture's own size within the
// array layer; then the alpha test; then linear fog on the eye distance, as fixed-function GL;
// then the page's orange mark, over the fog, so that a far figure shows it too.
const char* const fragmentShader = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2DArray;
uniform sampler2DArray pictures;
uniform ivec2 pictureSizes[64];
uniform int alphaFunction;
uniform float alphaReference;
uniform int fogOn;
uniform float fogStart;
uniform float fogEnd;
uniform vec4 fogColour;
in vec2 coordinate;
in float eyeDistance;
flat in int quadFlags;
out vec4 colour;

// The four texels' coordinates lie within one picture width of the picture (s and t are 0 to 1).
vec4 texel(ivec2 at, int layer, ivec2 size) {
  ivec2 wrapped = at + size * (ivec2(lessThan(at, ivec2(0))) - ivec2(greaterThanEqual(at, size)));
  return texelFetch(pictures, ivec3(wrapped, layer), 0);
}

bool passes(float a) {
  float r = alphaReference;
  if (alphaFunction == 0) return false;
  if (alphaFunction == 1) return a < r;
  if (alphaFunction == 2) return a == r;
  if (alphaFunction == 3) return a <= r;
  if (alphaFunction == 4) return a > r;
  if (alphaFunction == 5) return a != r;
  if (alphaFunction == 6) return a >= r;
  return true;
}

void main() {
  vec4 c = vec4(1.0);
  int slot = (quadFlags & 255) - 1;
  if (slot >= 0) {
    ivec2 size = pictureSizes[slot];
    vec2 u = coordinate * vec2(size) - 0.5;
    vec2 f = fract(u);
    ivec2 i = ivec2(floor(u));
    vec4 bottom = mix(texel(i, slot, size), texel(i + ivec2(1, 0), slot, size), f.x);
    vec4 top = mix(texel(i + ivec2(0, 1), slot, size), texel(i + ivec2(1, 1), slot, size), f.x);
    c = mix(bottom, top, f.y);
  }
  if ((quadFlags & 256) != 0 && !passes(c.a)) discard;
  if (fogOn != 0) {
    float f = clamp((fogEnd - eyeDistance) / (fogEnd - fogStart), 0.0, 1.0);
    c.rgb = mix(fogColour.rgb, c.rgb, f);
  }
  if ((quadFlags & 512) != 0) c.rgb = mix(c.rgb, vec3(1.0, 0.4, 0.0), 0.7);
  colour = c;
}
)";

// Three packed buffers taken in turn: 1, 2, 0, 1, and so on.
constexpr int packedBuffers = 3;

struct Backend {
  // Backend() sets this back to false in backendRestored, so setUp builds everything again.
  bool ready = false;
  GLuint program = 0;
  GLuint fullArray = 0;  // reads LayerVertex corners from vertexBuffer
  GLuint vertexBuffer = 0;
  // Packed corners go to each buffer in turn, so that a frame's upload need not wait for the
  // draw of the frame before, still reading its buffer.
  GLuint packedArrays[packedBuffers] = {};
  GLuint packedBuffer[packedBuffers] = {};
  // The index of the packed buffer written last; it is advanced before each write.
  int packedNext = 0;
  GLuint indexBuffer = 0;
  GLuint pictureArray = 0;
  // Uniform locations, read once after linking.
  GLint projection, packedCorners, pictureSizes, alphaFunction, alphaReference, fogOn, fogStart,
      fogEnd, fogColour;
};
Backend backend;

// On a failed compile, the info log goes to stderr and the shader is returned anyway, so linking
// is still attempted.
GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = emscripten_glCreateShader(kind);
  emscripten_glShaderSource(shader, 1, &source, nullptr);
  emscripten_glCompileShader(shader);
  GLint ok = 0;
  emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "papercrowd: shader: %s\n", log);
  }
  return shader;
}

// Made on first use, once the page's WebGL2 context is current.
void setUp() {
  Backend& b = backend;
  if (b.ready) return;
  // Set before the work, so setUp's body runs once for each Backend value, whether or not
  // compiling succeeds.
  b.ready = true;
  b.program = emscripten_glCreateProgram();
  emscripten_glAttachShader(b.program, compile(GL_VERTEX_SHADER, vertexShader));
  emscripten_glAttachShader(b.program, compile(GL_FRAGMENT_SHADER, fragmentShader));
  emscripten_glLinkProgram(b.program);
  // The program stays in use: nothing here switches programs, so the uniforms that backendDraw
  // sets always reach it.
  emscripten_glUseProgram(b.program);
  b.projection = emscripten_glGetUniformLocation(b.program, "projection");
  b.packedCorners = emscripten_glGetUniformLocation(b.program, "packedCorners");
  b.pictureSizes = emscripten_glGetUniformLocation(b.program, "pictureSizes");
  b.alphaFunction = emscripten_glGetUniformLocation(b.program, "alphaFunction");
  b.alphaReference = emscripten_glGetUniformLocation(b.program, "alphaReference");
  b.fogOn = emscripten_glGetUniformLocation(b.program, "fogOn");
  b.fogStart = emscripten_glGetUniformLocation(b.program, "fogStart");
  b.fogEnd = emscripten_glGetUniformLocation(b.program, "fogEnd");
  b.fogColour = emscripten_glGetUniformLocation(b.program, "fogColour");
  // The sampler reads texture unit 0, where pictureArray is bound below.
  emscripten_glUniform1i(emscripten_glGetUniformLocation(b.program, "pictures"), 0);

  emscripten_glGenBuffers(1, &b.vertexBuffer);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
  // Sized for the largest batch, so that backendDraw only overwrites a prefix with BufferSubData.
  emscripten_glBufferData(GL_ARRAY_BUFFER, sizeof(LayerVertex) * 4 * maxBatchQuads, nullptr,
                          GL_DYNAMIC_DRAW);

  // Quad k is the triangles (4k, 4k+1, 4k+2) and (4k, 4k+2, 4k+3).
  std::vector<GLushort> indices(6 * maxBatchQuads);
  // For k = 2: 8, 9, 10, 8, 10, 11. The largest index, 4 * 4095 + 3 = 16383, fits a GLushort.
  for (int k = 0; k < maxBatchQuads; ++k) {
    const GLushort first = static_cast<GLushort>(4 * k);
    const GLushort quad[6] = {
        first, static_cast<GLushort>(first + 1), static_cast<GLushort>(first + 2),
        first, static_cast<GLushort>(first + 2), static_cast<GLushort>(first + 3)};
    std::copy(quad, quad + 6, indices.begin() + 6 * k);
  }
  // The element array binding belongs to the bound vertex array, so the index buffer is bound only
  // after each vertex array is bound.
  emscripten_glGenBuffers(1, &b.indexBuffer);

  // The full form; the shader sees the same values from either form.
  emscripten_glGenVertexArrays(1, &b.fullArray);
  emscripten_glBindVertexArray(b.fullArray);
  emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
  // Filled once, with fullArray bound; each packed vertex array binds the same buffer.
  emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                          indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(LayerVertex);
  emscripten_glEnableVertexAttribArray(0);
  emscripten_glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offsetof(LayerVertex, x)));
  emscripten_glEnableVertexAttribArray(1);
  emscripten_glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offsetof(LayerVertex, s)));
  emscripten_glEnableVertexAttribArray(2);
  // IPointer hands the flags to the shader's int input without conversion to float.
  emscripten_glVertexAttribIPointer(2, 1, GL_INT, stride,
                                    reinterpret_cast<const void*>(offsetof(LayerVertex, flags)));

  // Each packed vertex array reads its own buffer. Attribute 1 stays disabled because the shader
  // takes s and t from the packed integer.
  for (int k = 0; k < packedBuffers; ++k) {
    emscripten_glGenBuffers(1, &b.packedBuffer[k]);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, b.packedBuffer[k]);
    emscripten_glBufferData(GL_ARRAY_BUFFER, sizeof(PackedCorner) * 4 * maxBatchQuads, nullptr,
                            GL_DYNAMIC_DRAW);
    emscripten_glGenVertexArrays(1, &b.packedArrays[k]);
    emscripten_glBindVertexArray(b.packedArrays[k]);
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
    const GLsizei packedStride = sizeof(PackedCorner);
    emscripten_glEnableVertexAttribArray(0);
    emscripten_glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, packedStride,
                                     reinterpret_cast<const void*>(offsetof(PackedCorner, x)));
    emscripten_glEnableVertexAttribArray(2);
    // The corner integer lies at byte 12 of each 16-byte corner.
    emscripten_glVertexAttribIPointer(
        2, 1, GL_INT, packedStride, reinterpret_cast<const void*>(offsetof(PackedCorner, corner)));
  }

  emscripten_glGenTextures(1, &b.pictureArray);
  emscripten_glActiveTexture(GL_TEXTURE0);
  emscripten_glBindTexture(GL_TEXTURE_2D_ARRAY, b.pictureArray);
  // The shader filters by hand with texelFetch. A non-mipmap minification filter keeps the array
  // complete without mipmaps; an incomplete texture would not be sampled as uploaded.
  emscripten_glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  emscripten_glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // GL_LESS, fixed-function GL's default comparison.
  emscripten_glDepthFunc(GL_LESS);
}

}  // namespace

void backendClear(bool colour, bool depth, const float clearColour[4]) {
  // Every entry point calls setUp first, since any of them may be the first WebGL call.
  setUp();
  emscripten_glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  emscripten_glClear((colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}

void backendViewport(int x, int y, int width, int height) {
  setUp();
  emscripten_glViewport(x, y, width, height);
}

// The whole array is reallocated and every picture uploaded again. Each layer is as large as the
// largest picture, at least 1 x 1: pictures of 64 x 32 and 128 x 16 give a 128 x 32 x 2 array, and
// the shader wraps at each picture's own size.
void backendPictures(const LayerPicture* pictures, int count) {
  setUp();
  GLsizei width = 1;
  GLsizei height = 1;
  for (int k = 0; k < count; ++k) {
    width = std::max(width, static_cast<GLsizei>(pictures[k].width));
    height = std::max(height, static_cast<GLsizei>(pictures[k].height));
  }
  emscripten_glBindTexture(GL_TEXTURE_2D_ARRAY, backend.pictureArray);
  // rgba rows hold width * 4 bytes with no padding.
  emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // At least one layer, even when count is 0.
  emscripten_glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, width, height, std::max(count, 1), 0,
                          GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLint sizes[2 * maxPictures] = {};
  for (int k = 0; k < count; ++k) {
    const LayerPicture& picture = pictures[k];
    sizes[2 * k] = static_cast<GLint>(picture.width);
    sizes[2 * k + 1] = static_cast<GLint>(picture.height);
    // A slot with no upload is left unwritten, and its size is sent as 0 x 0; appendCorner gives
    // such a name flags 0, so no corner samples it.
    if (picture.width == 0) continue;
    emscripten_glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, k, sizes[2 * k], sizes[2 * k + 1], 1,
                               GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
  }
  // All 64 pairs are sent, matching the shader's array of 64.
  emscripten_glUniform2iv(backend.pictureSizes, maxPictures, sizes);
}

// Every uniform and the depth test are set from the batch's own state on each draw, not just those
// that changed.
void backendDraw(const DrawState& state, const LayerVertex* corners, int quadCount) {
  setUp();
  Backend& b = backend;
  emscripten_glUniformMatrix4fv(b.projection, 1, GL_FALSE, state.projection);
  emscripten_glUniform1i(b.alphaFunction, state.alphaFunction);
  emscripten_glUniform1f(b.alphaReference, state.alphaReference);
  emscripten_glUniform1i(b.fogOn, state.fog);
  emscripten_glUniform1f(b.fogStart, state.fogStart);
  emscripten_glUniform1f(b.fogEnd, state.fogEnd);
  emscripten_glUniform4fv(b.fogColour, 1, state.fogColour);
  if (state.depthTest) {
    emscripten_glEnable(GL_DEPTH_TEST);
  } else {
    emscripten_glDisable(GL_DEPTH_TEST);
  }
  // Static, so its 262144 bytes are not on the stack.
  static PackedCorner packed[4 * maxBatchQuads];
  // On failure, packed is partly written but unused, and the batch goes in the full form.
  if (packCorners(packed, corners, 4 * quadCount)) {
    b.packedNext = (b.packedNext + 1) % packedBuffers;
    emscripten_glBindVertexArray(b.packedArrays[b.packedNext]);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, b.packedBuffer[b.packedNext]);
    // Tells the vertex shader which form the bound buffer holds.
    emscripten_glUniform1i(b.packedCorners, 1);
    // Only 4 * quadCount corners are written: for 2 quads, 128 packed bytes against 192 full ones.
    emscripten_glBufferSubData(
        GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(PackedCorner)) * 4 * quadCount, packed);
  } else {
    emscripten_glBindVertexArray(b.fullArray);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
    emscripten_glUniform1i(b.packedCorners, 0);
    emscripten_glBufferSubData(
        GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(LayerVertex)) * 4 * quadCount, corners);
  }
  // Six indices per quad, read from the start of the index buffer held by the vertex array just
  // bound.
  emscripten_glDrawElements(GL_TRIANGLES, 6 * quadCount, GL_UNSIGNED_SHORT, nullptr);
}

// Drops every WebGL object, so the next backend call runs setUp afresh. If any texture names
// exist, the pictures are marked changed, so the next flush that has quads uploads them into the
// new array.
void backendRestored() {
  backend = Backend();
  glLayer.picturesChanged = glLayer.texturesMade > 0;
}
