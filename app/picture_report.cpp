#include "picture_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

void reportUnloadedPicture(const char* fileName) {
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  // The loader says only that it failed: opening the file again tells a missing or unreadable
  // file from one whose bytes are not a picture we read.
  std::string why = "not a supported TGA picture (uncompressed, 24 or 32 bits)";
  errno = 0;
  if (std::FILE* file = std::fopen(fileName, "rb")) {
    std::fclose(file);
  } else {
    why = std::strerror(errno);
  }
  std::fprintf(stderr,
               "papercrowd: cannot load %s from %s: %s; run papercrowd from the folder that holds "
               "its fourteen pictures (the build folder)\n",
               fileName, folder.empty() ? "the working directory" : folder.c_str(), why.c_str());
}
