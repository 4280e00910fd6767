#include "tga_loader.h"

#ifdef _WIN32
#include <windows.h>  // the Windows GL header needs its calling-convention macros
#endif
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <vector>

#include "power_of_two.h"
#include "tga.h"

// True when the current GL lists the extension among its whole names.
static bool hasExtension(const char* name) {
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

// Creates the texture for a decoded picture and uploads level 0. A GL without non-power-of-two
// textures (a bare OpenGL 1.1, such as Windows' own renderer) refuses other sides and would leave
// the part an untextured grey box, so there the picture goes up scaled to the next powers of two.
// The texture coordinates span the whole texture either way, and the image keeps its own size,
// which is what the quad is drawn at.
static void uploadTexture(TgaImage& image) {
  GLuint name = 0;
  glGenTextures(1, &name);
  image.textureName = name;
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  const GLenum format = image.bitsPerPixel == 32 ? GL_RGBA : GL_RGB;
  const auto width = static_cast<GLsizei>(image.width);
  const auto height = static_cast<GLsizei>(image.height);
  const auto textureWidth = static_cast<GLsizei>(nextPowerOfTwo(image.width));
  const auto textureHeight = static_cast<GLsizei>(nextPowerOfTwo(image.height));
  const bool scale = (textureWidth != width || textureHeight != height) &&
                     !hasExtension("GL_ARB_texture_non_power_of_two");

  // Our rows are packed. With the default 4-byte alignment GL (and GLU's scaler) would expect
  // padded 24-bit rows and read past the end of the buffer, so pictures go up with alignment 1.
  GLint unpackAlignment = 4;
  GLint packAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (scale) {
    std::vector<std::uint8_t> scaled(static_cast<std::size_t>(textureWidth) * textureHeight *
                                     (image.bitsPerPixel / 8));
    gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, image.pixels.get(), textureWidth,
                  textureHeight, GL_UNSIGNED_BYTE, scaled.data());
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), textureWidth, textureHeight, 0,
                 format, GL_UNSIGNED_BYTE, scaled.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, image.pixels.get());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
}

bool loadTga(TgaImage& image, const char* fileName) {
  if (!decodeTgaFile(image, fileName)) return false;
  uploadTexture(image);
  return true;
}
