// Process start by double fork: the middle process ends at once, so init adopts the program.
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/code_page.h"
#include "platform/path.h"

extern char** environ;

namespace pal {
namespace {

// Marks every descriptor from 3 up close-on-exec. Runs between fork and exec, so it only makes
// system calls.
void CloseInheritedFiles() {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) == 0) return;
#endif
  long last = sysconf(_SC_OPEN_MAX);
  if (last < 0 || last > 65536) last = 65536;
  for (int fd = 3; fd < last; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The program's side of the fork: a clean signal state, then exec; reports errno on `report`.
[[noreturn]] void ExecProgram(const char* path, char* const* argv, int report) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  CloseInheritedFiles();
  execve(path, argv, environ);
  int err = errno;
  (void)!write(report, &err, sizeof err);
  _exit(127);
}

}  // namespace

bool StartProcess(std::string_view enginePath, const std::vector<std::string>& args) {
  std::string path;
  if (!ToNativePath(enginePath, &path)) return false;
  // Everything the child needs is built before the fork.
  std::vector<std::string> texts;
  texts.push_back(path);
  for (const std::string& a : args) texts.push_back(CodePageToUtf8(a));
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  pid_t middle = fork();
  if (middle < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (middle == 0) {
    close(pipeFds[0]);
    pid_t program = fork();
    if (program == 0) ExecProgram(path.c_str(), argv.data(), pipeFds[1]);
    if (program < 0) {
      int err = errno;
      (void)!write(pipeFds[1], &err, sizeof err);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes at the exec (close-on-exec) or carries the error of the failed start.
  int err = 0;
  ssize_t got;
  while ((got = read(pipeFds[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(pipeFds[0]);
  return got == 0;
}

}  // namespace pal
