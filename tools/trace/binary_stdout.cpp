// On Windows, standard output starts in text mode and writes "\r\n" for every "\n". The trace is
// meant to be the same bytes on every platform, so its output is switched to binary before main.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

[[maybe_unused]] const int previousMode = _setmode(_fileno(stdout), _O_BINARY);

}  // namespace
