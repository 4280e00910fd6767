// The browser's GL layer, CPU side, over a recording stand-in for WebGL: for the same frames its
// quads, taken back from eye space to world space, are the recording GL's (run in a process of
// its own, since both layers define the same GL calls), and what it hands to WebGL (one draw call
// per frame, the projection, fog and alpha test, the pictures) is what the renderer asked for.

#include "gl_layer.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "crowd_renderer.h"
#include "fake_webgl.h"
#include "packed_corners.h"
#include "run_program.h"
#include "sprites.h"
#include "test_frame.h"
#include "tga.h"
#include "tga_loader.h"

namespace {

struct Corner {
  double x, y, z;
  float s, t;
};
struct Quad {
  unsigned texture;
  bool alphaTest;
  Corner corners[4];
};
struct RecordedFrame {
  double lookAt[9];
  float fog[6];  // start, end, colour
  unsigned alphaFunction;
  float alphaReference;
  double perspective[4];
  std::vector<Quad> quads;
};

std::vector<RecordedFrame> recordedFrames() {
  const ProgramRun run = runProgram(RECORDED_FRAME_PROGRAM, "");
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<RecordedFrame> frames(1);
  int corner = 0;  // of the last quad read
  for (const std::string& line : splitLines(run.out)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    RecordedFrame& f = frames.back();
    if (word == "lookat") {
      for (double& v : f.lookAt) in >> v;
    } else if (word == "fog") {
      for (float& v : f.fog) in >> v;
    } else if (word == "alpha") {
      in >> f.alphaFunction >> f.alphaReference;
    } else if (word == "perspective") {
      for (double& v : f.perspective) in >> v;
    } else if (word == "quad") {
      Quad q{};
      int alpha = 0;
      in >> q.texture >> alpha;
      q.alphaTest = alpha != 0;
      f.quads.push_back(q);
      corner = 0;
    } else if (word == "corner" && !f.quads.empty() && corner < 4) {
      Corner& c = f.quads.back().corners[corner++];
      in >> c.x >> c.y >> c.z >> c.s >> c.t;
    } else if (word == "swap") {
      frames.emplace_back();
    }
  }
  frames.pop_back();
  return frames;
}

// World point from an eye-space one: the inverse of the rigid view that gluLookAt makes.
void eyeToWorld(double world[3], const double lookAt[9], const LayerVertex& v) {
  double f[3] = {lookAt[3] - lookAt[0], lookAt[4] - lookAt[1], lookAt[5] - lookAt[2]};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (double& c : f) c /= fl;
  const double* up = lookAt + 6;
  double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2],
                 f[0] * up[1] - f[1] * up[0]};
  const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (double& c : s) c /= sl;
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                       s[0] * f[1] - s[1] * f[0]};
  // eye = (s.(p - e), u.(p - e), -f.(p - e))
  for (int i = 0; i < 3; ++i) world[i] = lookAt[i] + s[i] * v.x + u[i] * v.y - f[i] * v.z;
}

// The sprites' pictures uploaded through the layer, as the picture loader does.
void uploadTestPictures() {
  for (int k = 0; k < spriteCount; ++k) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const int w = testPictureWidth(k), h = testPictureHeight(k);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4,
                                   static_cast<std::uint8_t>(k));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    testSprites[k].image.textureName = name;
  }
}

TEST(GlLayer, FramesHandToWebGLTheRecordingLayersQuadsInOneDrawEach) {
  const std::vector<RecordedFrame> recorded = recordedFrames();
  ASSERT_EQ(recorded.size(), static_cast<std::size_t>(testFrames));

  setUpTestScene();
  resetGlLayer();
  uploadTestPictures();
  for (int frame = 0; frame < testFrames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    fakeWebGl.draws.clear();
    drawTestFrame();
    const RecordedFrame& r = recorded[frame];
    ASSERT_EQ(fakeWebGl.draws.size(), 1u) << "draw calls in the frame";
    const FakeDraw& draw = fakeWebGl.draws[0];
    ASSERT_EQ(draw.corners.size(), 4 * r.quads.size());
    ASSERT_EQ(r.quads.size(), 96u * 14u);

    double worstDistance = 0;
    for (std::size_t q = 0; q < r.quads.size(); ++q) {
      const Quad& quad = r.quads[q];
      for (int k = 0; k < 4; ++k) {
        const LayerVertex& v = draw.corners[4 * q + k];
        ASSERT_EQ(v.flags & pictureMask, static_cast<std::int32_t>(quad.texture)) << "quad " << q;
        ASSERT_EQ((v.flags & alphaTestFlag) != 0, quad.alphaTest) << "quad " << q;
        ASSERT_EQ(v.s, quad.corners[k].s);
        ASSERT_EQ(v.t, quad.corners[k].t);
        double world[3];
        eyeToWorld(world, r.lookAt, v);
        const double d = std::hypot(world[0] - quad.corners[k].x, world[1] - quad.corners[k].y,
                                    world[2] - quad.corners[k].z);
        worstDistance = std::max(worstDistance, d);
      }
    }
    // Eye-space corners are single precision, as GL gets them; the scene spans some 100 units.
    EXPECT_LT(worstDistance, 1e-4);

    // The renderer's quads take the packed form, and it holds the same corners.
    std::vector<PackedCorner> packed(draw.corners.size());
    ASSERT_TRUE(packCorners(packed.data(), draw.corners.data(), static_cast<int>(packed.size())));
    for (std::size_t k = 0; k < packed.size(); ++k) {
      const LayerVertex& v = draw.corners[k];
      const PackedCorner& p = packed[k];
      ASSERT_EQ(static_cast<float>(p.corner & 1), v.s) << "corner " << k;
      ASSERT_EQ(static_cast<float>(p.corner >> 1 & 1), v.t) << "corner " << k;
      ASSERT_EQ(p.corner >> 2, v.flags) << "corner " << k;
      ASSERT_TRUE(p.x == v.x && p.y == v.y && p.z == v.z) << "corner " << k;
    }

    // Projection, fog and alpha test as the renderer set them.
    const double f = 1 / std::tan(r.perspective[0] * 3.14159265358979323846 / 360);
    const double n = r.perspective[2], far = r.perspective[3];
    const double projection[16] = {
        f / r.perspective[1],    0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1, 0, 0,
        2 * far * n / (n - far), 0};
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(draw.state.projection[i], projection[i], 1e-6 * std::fabs(projection[i]) + 1e-9)
          << "projection element " << i;
    EXPECT_EQ(draw.state.fogStart, r.fog[0]);
    EXPECT_EQ(draw.state.fogEnd, r.fog[1]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(draw.state.fogColour[i], r.fog[2 + i]);
    EXPECT_EQ(draw.state.fog, 1);
    EXPECT_EQ(draw.state.depthTest, 1);
    EXPECT_EQ(draw.state.alphaFunction, static_cast<std::int32_t>(r.alphaFunction - GL_NEVER));
    EXPECT_EQ(draw.state.alphaReference, r.alphaReference);
  }
  // The pictures go to WebGL once, before the first draw, each in its own slot.
  EXPECT_EQ(fakeWebGl.pictureUploads, 1);
  ASSERT_EQ(fakeWebGl.pictures.size(), static_cast<std::size_t>(spriteCount));
  for (int k = 0; k < spriteCount; ++k) {
    EXPECT_EQ(fakeWebGl.pictures[k].width, static_cast<std::uint32_t>(testPictureWidth(k)));
    EXPECT_EQ(fakeWebGl.pictures[k].rgba[0], k) << "slot " << k << " holds another picture";
  }
}

struct UploadCase {
  GLenum format;
  int channels;
  int alignment;
};

void PrintTo(const UploadCase& c, std::ostream* os) {
  *os << (c.channels == 3 ? "RGB" : "RGBA") << ", unpack alignment " << c.alignment;
}

class GlLayerUpload : public ::testing::TestWithParam<UploadCase> {};

// A 3 x 2 picture: rows padded to the unpack alignment in the source, RGB given alpha 255.
TEST_P(GlLayerUpload, KeepsRowsAndMakesRgba) {
  const UploadCase c = GetParam();
  resetGlLayer();
  glPixelStorei(GL_UNPACK_ALIGNMENT, c.alignment);
  const int rowBytes = 3 * c.channels;
  const int stride = (rowBytes + c.alignment - 1) / c.alignment * c.alignment;
  std::vector<std::uint8_t> source(2 * stride, 0xee);
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < rowBytes; ++i)
      source[y * stride + i] = static_cast<std::uint8_t>(10 * y + i);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(c.format), 3, 2, 0, c.format, GL_UNSIGNED_BYTE,
               source.data());
  const LayerPicture& picture = glLayer.pictures[name - 1];
  ASSERT_EQ(picture.width, 3u);
  ASSERT_EQ(picture.height, 2u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int ch = 0; ch < 4; ++ch) {
        const int expected = ch < c.channels ? 10 * y + x * c.channels + ch : 255;
        EXPECT_EQ(picture.rgba[(y * 3 + x) * 4 + ch], expected) << x << "," << y << " ch " << ch;
      }
}

INSTANTIATE_TEST_SUITE_P(Formats, GlLayerUpload,
                         ::testing::Values(UploadCase{GL_RGB, 3, 1}, UploadCase{GL_RGB, 3, 4},
                                           UploadCase{GL_RGBA, 4, 4}),
                         [](const ::testing::TestParamInfo<UploadCase>& info) {
                           return std::string(info.param.channels == 3 ? "Rgb" : "Rgba") +
                                  "Alignment" + std::to_string(info.param.alignment);
                         });

// WebGL2 takes any picture size, so the desktop's loader, on this layer, uploads a picture whose
// sides are not powers of two as it is, not scaled.
TEST(GlLayer, TheLoaderUploadsPicturesOfAnySizeAsTheyAre) {
  resetGlLayer();
  TgaHeader header;
  header.width = 3;
  header.height = 5;
  const std::vector<std::uint8_t> pixels(3 * 5 * 4, 200);
  TgaBytes bytes;
  encodeTga(bytes, header, pixels.data());
  const std::string path = ::testing::TempDir() + "three_by_five.tga";
  ASSERT_TRUE(writeTgaFile(path.c_str(), bytes));
  TgaImage image;
  ASSERT_TRUE(loadTga(image, path.c_str()));
  ASSERT_NE(image.textureName, 0u);
  const LayerPicture& picture = glLayer.pictures[image.textureName - 1];
  EXPECT_EQ(picture.width, 3u);
  EXPECT_EQ(picture.height, 5u);
}

// GLU's scaler, for a GL that wants other sides: each pixel from the nearest input pixel, rows
// read and written with the alignments set.
TEST(GlLayer, ScalesAPictureRowsAlignedAsSet) {
  resetGlLayer();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // 2 RGB pixels, 6 bytes, padded to 8
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const std::uint8_t in[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  std::uint8_t out[4 * 4 * 3] = {};
  ASSERT_EQ(gluScaleImage(GL_RGB, 2, 2, GL_UNSIGNED_BYTE, in, 4, 4, GL_UNSIGNED_BYTE, out), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(out[(y * 4 + x) * 3 + c], in[(y / 2) * 8 + (x / 2) * 3 + c]) << x << "," << y;
  EXPECT_EQ(gluScaleImage(GL_LUMINANCE, 2, 2, GL_UNSIGNED_BYTE, in, 4, 4, GL_UNSIGNED_BYTE, out),
            GLU_INVALID_ENUM);
}

// A texture coordinate other than 0 or 1 anywhere in the batch keeps the batch in the full form,
// whose floats carry it exactly.
TEST(GlLayer, OnlyCornerCoordinatesPack) {
  LayerVertex corners[4] = {{1, 2, -3, 0, 0, 5 | alphaTestFlag},
                            {1, 2, -3, 1, 0, 5 | alphaTestFlag},
                            {1, 2, -3, 1, 1, 5 | alphaTestFlag},
                            {1, 2, -3, 0, 1, 5 | alphaTestFlag}};
  PackedCorner packed[4];
  EXPECT_TRUE(packCorners(packed, corners, 4));
  for (float odd : {0.5f, -1.0f, 2.0f, 1.0f / 255}) {
    SCOPED_TRACE(odd);
    for (float LayerVertex::*c : {&LayerVertex::s, &LayerVertex::t}) {
      LayerVertex changed[4];
      std::copy(corners, corners + 4, changed);
      changed[3].*c = odd;
      EXPECT_FALSE(packCorners(packed, changed, 4));
    }
  }
}

// Quads drawn under different fog go to WebGL in separate draws, each with its own fog.
TEST(GlLayer, StateChangedBetweenQuadsSplitsTheBatch) {
  resetGlLayer();
  fakeWebGl.draws.clear();
  glEnable(GL_FOG);
  for (float end : {70.0f, 70.0f, 30.0f}) {
    glFogf(GL_FOG_END, end);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) glVertex3d(k & 1, k >> 1, -5);
    glEnd();
  }
  flushGlLayer();
  ASSERT_EQ(fakeWebGl.draws.size(), 2u);
  EXPECT_EQ(fakeWebGl.draws[0].corners.size(), 8u);
  EXPECT_EQ(fakeWebGl.draws[0].state.fogEnd, 70.0f);
  EXPECT_EQ(fakeWebGl.draws[1].corners.size(), 4u);
  EXPECT_EQ(fakeWebGl.draws[1].state.fogEnd, 30.0f);
}

}  // namespace
