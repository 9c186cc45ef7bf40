// orbe — the stand-alone solver program. It takes no arguments: the profile
// "xorbe.pro" in the working directory names the model and the settings.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argv;
  if (argc > 1) {
    std::fprintf(stderr, "usage: orbe   (the run is set up by the profile xorbe.pro in the working directory)\n");
    return 2;
  }
  std::printf("orbe: solving is not built in this version\n");
  return 6;
}
