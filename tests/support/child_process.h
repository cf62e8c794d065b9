// A program run by a test: started with its arguments and extra environment, its stderr read
// line by line, signalled, and waited for.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vt_test {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // a child still running is killed and reaped
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program with the test's environment plus `env` ("NAME=value", replacing a
  // variable of that name). False when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {});
  // Reads stderr until a line holds `text` (true), or the child closes it or `seconds` pass.
  bool WaitForLine(const std::string& text, int seconds);
  void Signal(int signal);
  // Reads the rest of stderr and waits for the end: the exit code, or -1 when the child was
  // ended by a signal or did not end within `seconds` (it is then killed).
  int Wait(int seconds);

  const std::string& Stderr() const { return stderr_; }

 private:
  // Appends what stderr has within `milliseconds`; false once it is closed.
  bool ReadSome(int milliseconds);

  pid_t pid_ = -1;
  int stderrFd_ = -1;
  std::string stderr_;
};

}  // namespace vt_test
