// Picture upload into a real GL context (Mesa, in an Xvfb of the test's own). Built twice: once on
// Mesa as it is, once with non-power-of-two textures switched off, as on a bare OpenGL 1.1.

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "power_of_two.h"
#include "tga.h"
#include "tga_loader.h"
#include "x_session.h"

namespace {

constexpr bool bareGl = PAPERCROWD_BARE_GL;
constexpr const char* npotExtension = "GL_ARB_texture_non_power_of_two";

class TgaUpload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(startXSession(session));
    setenv("DISPLAY", displayName(session).c_str(), 1);
    if (bareGl) setenv("MESA_EXTENSION_OVERRIDE", (std::string("-") + npotExtension).c_str(), 1);
    int argc = 1;
    char name[] = "tga_upload_test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(64, 64);
    glutCreateWindow(name);
  }
  static void TearDownTestSuite() {
    glutExit();  // closes freeglut's connection before its server goes
    stopXSession(session);
  }
  static XSession session;
};
XSession TgaUpload::session;

// Writes a TGA whose pixel bytes count up from 1, and returns its path. The path names the test
// and the process: tests run in parallel processes, and one must never read another's half-written
// picture.
std::string writePicture(unsigned width, unsigned height, int depth) {
  const std::string path = ::testing::TempDir() + "upload_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(getpid()) + "_" + std::to_string(width) + "x" +
                           std::to_string(height) + "_" + std::to_string(depth) + ".tga";
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * depth / 8);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(1 + i % 250);
  TgaHeader header;
  header.width = static_cast<std::uint16_t>(width);
  header.height = static_cast<std::uint16_t>(height);
  header.bitsPerPixel = static_cast<std::uint8_t>(depth);
  TgaBytes bytes;
  encodeTga(bytes, header, pixels.data());
  EXPECT_TRUE(writeTgaFile(path.c_str(), bytes)) << path;
  return path;
}

TEST_F(TgaUpload, TextureHoldsThePictureRowForRowWhateverTheRowLength) {
  // 3 x 3 at 24 bits has rows of 9 bytes: with GL's default 4-byte unpack alignment the second
  // row would be read from byte 12 and the last one past the end of the buffer.
  const struct {
    unsigned width, height;
    int depth;
  } cases[] = {{3, 3, 24}, {5, 2, 24}, {4, 4, 24}, {3, 3, 32}};
  for (const auto& c : cases) {
    TgaImage image;
    ASSERT_TRUE(loadTga(image, writePicture(c.width, c.height, c.depth).c_str()))
        << c.width << "x" << c.height;
    EXPECT_NE(image.textureName, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), image.textureName) << "left bound";

    const std::size_t bytes = c.width * c.height * c.depth / 8;
    std::vector<unsigned char> readBack(bytes + 16, 0xaa);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, c.depth == 32 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                  readBack.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (std::size_t i = 0; i < bytes; ++i)
      ASSERT_EQ(readBack[i], image.pixels[i])
          << c.width << "x" << c.height << "x" << c.depth << " byte " << i;

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "unpack alignment restored";
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

GLint levelParameter(GLenum name) {
  GLint value = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
  return value;
}

// What the renderer relies on: linear filtering both ways, the defaults otherwise (repeat, no
// mipmaps), an alpha channel exactly for 32-bit pictures, and a texture every GL takes. Where
// the GL lacks non-power-of-two textures the picture goes up scaled to the next powers of two,
// corners in place, while the image keeps its own size for the quad.
TEST_F(TgaUpload, ParametersAndFormatsOfTheTexture) {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(extensions, nullptr);
  ASSERT_EQ(std::string(extensions).find(npotExtension) == std::string::npos, bareGl)
      << "the GL does not match the build";
  const struct {
    unsigned width, height;
    int depth;
  } cases[] = {{3, 3, 24}, {5, 2, 24}, {4, 4, 24}, {3, 5, 32}, {16, 8, 32}, {96, 40, 32}};
  for (const auto& c : cases) {
    const std::string name =
        std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.depth);
    TgaImage image;
    ASSERT_TRUE(loadTga(image, writePicture(c.width, c.height, c.depth).c_str())) << name;
    EXPECT_EQ(image.width, c.width) << name;
    EXPECT_EQ(image.height, c.height) << name;

    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR) << name;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR) << name;
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
      glGetTexParameteriv(GL_TEXTURE_2D, wrap, &value);
      EXPECT_EQ(value, GL_REPEAT) << name;
    }
    const GLint format = c.depth == 32 ? GL_RGBA : GL_RGB;
    EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT), format) << name;
    EXPECT_EQ(levelParameter(GL_TEXTURE_RED_SIZE), 8) << name;
    EXPECT_EQ(levelParameter(GL_TEXTURE_ALPHA_SIZE), c.depth == 32 ? 8 : 0) << name;
    const GLint width = levelParameter(GL_TEXTURE_WIDTH);
    const GLint height = levelParameter(GL_TEXTURE_HEIGHT);
    EXPECT_EQ(width, static_cast<GLint>(bareGl ? nextPowerOfTwo(c.width) : c.width)) << name;
    EXPECT_EQ(height, static_cast<GLint>(bareGl ? nextPowerOfTwo(c.height) : c.height)) << name;
    ASSERT_GT(width * height, 0) << name << ": no texture";

    // At each corner of the texture, the picture's corner as stored: not turned, not mirrored.
    // Scaled, a corner texel may blend the 2 x 2 pixels at that corner, no others.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * c.depth / 8);
    glGetTexImage(GL_TEXTURE_2D, 0, static_cast<GLenum>(format), GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const auto pixel = [&](unsigned row, unsigned column, int k) {
      return image.pixels[(std::size_t{row} * c.width + column) * (c.depth / 8) + k];
    };
    for (unsigned row : {0u, c.height - 1})
      for (unsigned column : {0u, c.width - 1}) {
        const std::size_t texel =
            (static_cast<std::size_t>(row ? height - 1 : 0) * width + (column ? width - 1 : 0)) *
            (c.depth / 8);
        const unsigned nextRow = row ? row - 1 : std::min(1u, c.height - 1);
        const unsigned nextColumn = column ? column - 1 : std::min(1u, c.width - 1);
        for (int k = 0; k < c.depth / 8; ++k) {
          const int block[] = {pixel(row, column, k), pixel(nextRow, column, k),
                               pixel(row, nextColumn, k), pixel(nextRow, nextColumn, k)};
          const int low = bareGl ? *std::min_element(block, block + 4) : block[0];
          const int high = bareGl ? *std::max_element(block, block + 4) : block[0];
          EXPECT_GE(texels[texel + k], low) << name << " corner " << row << "," << column;
          EXPECT_LE(texels[texel + k], high) << name << " corner " << row << "," << column;
        }
      }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TgaUpload, MissingFileMakesNoTextureAndLeavesTheImageEmpty) {
  TgaImage image;
  EXPECT_FALSE(loadTga(image, "no-such-picture.tga"));
  EXPECT_EQ(image.width, 0u);
  EXPECT_EQ(image.height, 0u);
  EXPECT_EQ(image.textureName, 0u);
}

TEST_F(TgaUpload, RefusedDepthKeepsItsSizeButGetsNoTexture) {
  TgaImage image;
  EXPECT_FALSE(loadTga(image, writePicture(4, 2, 16).c_str()));
  EXPECT_EQ(image.width, 4u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.textureName, 0u);
}

}  // namespace
