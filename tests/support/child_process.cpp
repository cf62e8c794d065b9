// Child programs of tests over posix_spawn, with stderr through a pipe.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

// Starts a program with its stderr joined to a pipe, collects that text, and ends or reaps the
// child. WaitForLine and Wait both read through ReadSome, which appends to stderr_ and closes the
// pipe at its end. A pid_ above 0 marks a child not yet reaped.
extern char** environ;

namespace vt_test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll would take a negative timeout as waiting without end.
int MillisecondsLeft(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderrFd_ >= 0) close(stderrFd_);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& extra : env) {
      size_t equals = extra.find('=');
      // The '=' is part of the comparison, so PATH=x replaces PATH but not PATHEXT.
      if (strncmp(*e, extra.c_str(), equals + 1) == 0) replaced = true;
    }
    if (!replaced) environment.push_back(*e);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, as growing it could move the strings.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made as descriptor 2 does not
  // inherit the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go, or reading would never see the end of the stream.
  close(pipeFds[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(pipeFds[0]);
    return false;
  }
  stderrFd_ = pipeFds[0];
  return true;
}

bool ChildProcess::ReadSome(int milliseconds) {
  if (stderrFd_ < 0) return false;
  pollfd fd = {stderrFd_, POLLIN, 0};
  // A timeout also returns true: the pipe is still open, just quiet.
  if (poll(&fd, 1, milliseconds) <= 0) return true;
  char buffer[4096];
  ssize_t n = read(stderrFd_, buffer, sizeof buffer);
  if (n <= 0) {
    close(stderrFd_);
    stderrFd_ = -1;
    return false;
  }
  stderr_.append(buffer, static_cast<size_t>(n));
  return true;
}

bool ChildProcess::WaitForLine(const std::string& text, int seconds) {
  Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    // Searches everything read since the start, so text that came earlier matches at once.
    if (stderr_.find(text) != std::string::npos) return true;
    int left = MillisecondsLeft(end);
    if (left == 0 || !ReadSome(left)) return stderr_.find(text) != std::string::npos;
  }
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Wait(int seconds) {
  if (pid_ <= 0) return -1;
  Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  // A program the child started may hold stderr open after the child has ended.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (MillisecondsLeft(end) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    // Reading while waiting keeps the child from blocking on a full pipe. Once the pipe is closed,
    // the sleep prevents a busy loop.
    if (!ReadSome(20)) usleep(10000);
  }
  pid_ = -1;
  // Takes what is already in the pipe without waiting for more.
  while (stderrFd_ >= 0) {
    pollfd fd = {stderrFd_, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || !ReadSome(0)) break;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vt_test
