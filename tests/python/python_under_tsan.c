// Debian's python3 built into a program of our own, under ThreadSanitizer: the sanitizer's runtime
// is the program's, and starts before anything else, as it cannot when it is preloaded into
// python3 (it is then asked for an exit handler before it has started). The papercrowd module,
// built with the sanitizer, reports to it.
#include <Python.h>

int main(int argc, char** argv) { return Py_BytesMain(argc, argv); }
