// Other processes: the single-instance lock between processes, and starting programs.
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/single_instance.h"
#include "platform/sync.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

// Handed to the helper at spawn, so it sees the VANTORRA_HOME set by the fixture and looks for
// locks in the same folder as the test.
extern char** environ;

namespace {

const char* const kHelper = VT_PLATFORM_HELPER;

using vt_test::ScopedEnv;

// The helper as a child of the test, with pipes on its standard input and output.
class Helper {
 public:
  // If a pipe cannot be made, the members keep their -1 values and the destructor has nothing to
  // close or wait for.
  explicit Helper(std::vector<std::string> args) {
    int in[2], out[2];
    // The close-on-exec flag keeps the original pipe ends out of the helper; only the copies made
    // onto 0 and 1 survive. A helper holding the write end of its own input would never see it
    // close.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    args.insert(args.begin(), kHelper);
    std::vector<char*> argv;
    // The pointers are taken after the program name is inserted, since the insertion may move the
    // strings.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, kHelper, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the helper's ends. With out[1] still open here, ReadLine would block for
    // ever on a helper that ended without a word.
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  // Input is closed before the wait: a helper holding a lock ends only when its input closes, so
  // waiting first would hang.
  ~Helper() {
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // Blocks until the helper has written a full line or closed its output, so a returned answer
  // also means the lock attempt is over. An ended helper gives an empty string.
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(fromChild_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void Kill() {
    kill(pid_, SIGKILL);
    // Waiting makes sure the process is really gone, and its locks with it, before the test tries
    // to take the lock.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void Finish() {  // closes its input; a holding helper then lets go and ends
    close(toChild_);
    // Cleared so the destructor does not close the same number again, which may belong to another
    // file by then.
    toChild_ = -1;
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

// Waits (at most 10 s) for a file the started helper writes.
bool WaitForFile(const vt_test::TempFolder& dir, const std::string& name) {
  for (int i = 0; i < 1000 && !dir.Exists(name); ++i) pal::Sleep(10);
  // Looked up once more after the loop, so running out of rounds returns false.
  return dir.Exists(name);
}

// True when this process has no child at all, running or ended.
bool HasNoChildren() {
  int status;
  // With WNOHANG, waitpid gives 0 for a running child and a process id for an ended one. Only a
  // failure with ECHILD proves there is none.
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

class SingleInstance : public ::testing::Test {
 protected:
  vt_test::TempFolder dir;
  // Must stay below dir: members are initialised in order of declaration, and this one needs the
  // folder's path.
  ScopedEnv home{"VANTORRA_HOME", dir.Native("home").c_str()};
};

TEST_F(SingleInstance, ASecondProcessIsRefusedWhileTheFirstHolds) {
  pal::SingleInstance mine;
  ASSERT_TRUE(mine.Acquire("Brannock attack"));
  EXPECT_TRUE(dir.Exists("home/Brannock attack.lock"));
  {
    Helper other({"hold-lock", "Brannock attack"});
    EXPECT_EQ(other.ReadLine(), "refused");
  }
  {
    Helper other({"hold-lock", "Another name"});  // other names are other locks
    EXPECT_EQ(other.ReadLine(), "held");
  }
  mine.Release();
  // Declared at test level, unlike the two helpers above, so it still holds the lock while this
  // process tries and fails to get it.
  Helper other({"hold-lock", "Brannock attack"});
  EXPECT_EQ(other.ReadLine(), "held");
  pal::SingleInstance again;
  EXPECT_FALSE(again.Acquire("Brannock attack"));
  other.Finish();
  EXPECT_TRUE(again.Acquire("Brannock attack"));
}

TEST_F(SingleInstance, AKilledHolderDoesNotBlockTheNextStart) {
  Helper first({"hold-lock", "Brannock attack"});
  ASSERT_EQ(first.ReadLine(), "held");
  pal::SingleInstance mine;
  EXPECT_FALSE(mine.Acquire("Brannock attack"));
  // SIGKILL leaves the holder no chance to tidy up. The lock file stays behind, so its mere
  // existence must not count as being locked.
  first.Kill();
  EXPECT_TRUE(mine.Acquire("Brannock attack"));  // the stale lock file is reused
}

TEST_F(SingleInstance, TwoHoldersInOneProcessAlsoExcludeEachOther) {
  pal::SingleInstance a, b;
  ASSERT_TRUE(a.Acquire("x"));
  // A lock owned by the process as a whole, as fcntl record locks are, would let the second object
  // in.
  EXPECT_FALSE(b.Acquire("x"));
  EXPECT_FALSE(b.IsHeld());
  a.Release();
  EXPECT_TRUE(b.Acquire("x"));
}

TEST_F(SingleInstance, AStartedProgramDoesNotKeepTheLock) {
  pal::SingleInstance mine;
  ASSERT_TRUE(mine.Acquire("Brannock attack"));
  // The started program is still running when the lock is released. Had it inherited the lock's
  // descriptor, it could keep the lock held.
  ASSERT_TRUE(pal::StartProcess(pal::ToEnginePath(kHelper), {"sleep", "1000"}));
  mine.Release();
  pal::SingleInstance next;
  EXPECT_TRUE(next.Acquire("Brannock attack"));
}

TEST(SingleInstanceFolder, FollowsTheEnvironment) {
  struct Case {
    const char* home;
    const char* runtime;
    const char* config;
    std::string folder;
  };
  // VANTORRA_HOME comes first and is used as it is. Next come the runtime folder and then the
  // configuration folder, each with "/vantorra" added. An empty variable counts as unset.
  const Case cases[] = {
      {"/h", "/run/u", "/c", "/h"},
      {nullptr, "/run/u", "/c", "/run/u/vantorra"},
      {"", "/run/u", "/c", "/run/u/vantorra"},
      {nullptr, nullptr, "/c", "/c/vantorra"},
      {nullptr, "", "/c", "/c/vantorra"},
  };
  for (const Case& c : cases) {
    ScopedEnv h("VANTORRA_HOME", c.home), r("XDG_RUNTIME_DIR", c.runtime), x("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(pal::SingleInstance::LockFolder(), c.folder) << c.folder;
  }
  ScopedEnv h("VANTORRA_HOME", "/h");
  // The slash and the control byte each become an underscore while the final dot stays, giving
  // "a_b_." before ".lock" is added.
  EXPECT_EQ(pal::SingleInstance::LockFile("a/b\x01."), "/h/a_b_..lock");
  // A name of dots alone gets an underscore in front and keeps both dots.
  EXPECT_EQ(pal::SingleInstance::LockFile(".."), "/h/_...lock");
  EXPECT_EQ(pal::SingleInstance::LockFile("\xB9"), "/h/\xC4\x85.lock");  // code page to UTF-8
}

TEST(StartProcess, PassesAwkwardArgumentsAsTheyStandAndLeavesNoChild) {
  vt_test::TempFolder dir;
  // These would be split, expanded or unquoted if the command line passed through a shell. The
  // empty string must arrive as an argument of its own.
  const std::vector<std::string> args = {"write-argv",
                                         dir.Native("argv"),
                                         "with space",
                                         "\"double quoted\"",
                                         "'single'",
                                         "",
                                         "back\\slash\\",
                                         "$HOME",
                                         "*",
                                         "a;b|c&d",
                                         "tab\there",
                                         "\xB9"};
  ASSERT_TRUE(pal::StartProcess(pal::ToEnginePath(kHelper), args));
  EXPECT_TRUE(HasNoChildren());  // not even while the program still runs
  ASSERT_TRUE(WaitForFile(dir, "argv"));
  // The helper writes each argument followed by a zero byte. The first is the Linux form of the
  // program path, although StartProcess was given the engine form.
  std::string expected = std::string(kHelper) + '\0';
  // Only the code page argument changes on the way, to UTF-8. The zero is added as a char, because
  // a "\0" literal would append nothing.
  for (const std::string& a : args) expected += (a == "\xB9" ? std::string("\xC4\x85") : a) + '\0';
  EXPECT_EQ(dir.ReadFile("argv"), expected);
  EXPECT_TRUE(HasNoChildren());
}

TEST(StartProcess, TheProgramInheritsNoOpenFiles) {
  vt_test::TempFolder dir;
  // Opened without O_CLOEXEC, so it would pass to the new program unless StartProcess prevents it.
  // The variable hides the function's name, hence the leading colons.
  int open = ::open("/dev/null", O_RDONLY);  // inheritable on purpose
  ASSERT_GE(open, 0);
  ASSERT_TRUE(pal::StartProcess(pal::ToEnginePath(kHelper), {"write-fds", dir.Native("fds")}));
  close(open);
  ASSERT_TRUE(WaitForFile(dir, "fds"));
  EXPECT_EQ(dir.ReadFile("fds"), "");
}

TEST(StartProcess, FailsForWhatCannotRun) {
  vt_test::TempFolder dir;
  dir.WriteFile("not-a-program", "plain text");
  EXPECT_FALSE(pal::StartProcess(pal::ToEnginePath(dir.Native("missing")), {}));
  // This file exists, so the failure shows up only when the system tries to run it, and it must
  // still reach the caller as false.
  EXPECT_FALSE(pal::StartProcess(pal::ToEnginePath(dir.Native("not-a-program")), {}));
  EXPECT_FALSE(pal::StartProcess("C:\\Setup.exe", {}));  // no such drive here
  EXPECT_TRUE(HasNoChildren());
}

}  // namespace
