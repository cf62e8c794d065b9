// A small program the platform tests start in another process.
//   hold-lock NAME         takes the single-instance lock, prints "held" or "refused", and
//                          when held keeps it until its standard input closes
//   write-argv FILE ARG... writes its whole argv to FILE, each argument ended by a 0 byte
//   write-fds FILE         writes the numbers of its open descriptors above 2 to FILE
//   sleep MS               sleeps, then ends
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/single_instance.h"

namespace {

// Written under a temporary name and renamed, so the test never sees half a file.
void WriteWhole(const std::string& file, const std::string& bytes) {
  std::string temp = file + ".part";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) exit(2);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  rename(temp.c_str(), file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "hold-lock" && argc == 3) {
    pal::SingleInstance lock;
    bool held = lock.Acquire(argv[2]);
    printf("%s\n", held ? "held" : "refused");
    fflush(stdout);
    char c;
    while (held && read(0, &c, 1) > 0) {
    }
    return 0;
  }
  if (mode == "write-argv" && argc >= 3) {
    std::string all;
    for (int i = 0; i < argc; ++i) all.append(argv[i], strlen(argv[i]) + 1);
    WriteWhole(argv[2], all);
    return 0;
  }
  if (mode == "write-fds" && argc == 3) {
    std::string list;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return 2;
    while (dirent* e = readdir(d)) {
      int fd = atoi(e->d_name);
      if (e->d_name[0] != '.' && fd > 2 && fd != dirfd(d)) list += std::string(e->d_name) + " ";
    }
    closedir(d);
    WriteWhole(argv[2], list);
    return 0;
  }
  if (mode == "sleep" && argc == 3) {
    usleep(atoi(argv[2]) * 1000);
    return 0;
  }
  return 2;
}
