// Xvfb started with -displayfd: it writes its display number there once it is ready.
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// Spawns Xvfb with the write end of a pipe as its descriptor 3 and blocks until a display number
// or end of file comes back. The process id kept by Start marks a running server, makes a second
// Start return at once, and tells the destructor whom to end.
extern char** environ;

namespace vt_test {

bool XvfbServer::Start(const std::string& screen) {
  if (pid_ > 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe is close-on-exec, but the duplicate made by dup2 is not, so descriptor 3 survives
  // into Xvfb.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end, a dead server would never give end of file and the read
  // loop would hang.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return false;
  }
  pid_ = pid;
  // The number arrives with a newline when the server is ready; end of file means it failed.
  std::string number;
  char c;
  ssize_t n;
  while ((n = read(fds[0], &c, 1)) == 1 || (n < 0 && errno == EINTR)) {
    // Interrupted by a signal: nothing was read, so try again.
    if (n != 1) continue;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(pid_, SIGTERM);
    // Reaps the child, so no zombie stays behind.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return false;
  }
  display_ = ":" + number;
  return true;
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::unique_ptr<XvfbServer> StartXvfbForSdl() {
  const char* driver = getenv("SDL_VIDEODRIVER");
  if (!driver || strcmp(driver, "x11") != 0) return nullptr;
  auto server = std::make_unique<XvfbServer>();
  if (!server->Start()) return nullptr;
  setenv("DISPLAY", server->display().c_str(), 1);
  return server;
}

}  // namespace vt_test
