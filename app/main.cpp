// Entry of the game program.
#include <cstdio>

int main(int argc, char** argv) {
  fprintf(stderr, "vantorra: nothing to run yet\n");
  return 0;
}
