// Preloaded into the program, a terminal library that cannot start: its
// newterm() stands in for the library's own and fails.
#include <cstdio>

struct screen;

extern "C" screen* newterm(const char* /*type*/, FILE* /*output*/, FILE* /*input*/) {
  return nullptr;
}
