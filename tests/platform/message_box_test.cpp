// Message boxes: the headless form on stderr, the recorder, default answers and headless detection.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scoped_env.h"

namespace {

// Sets or clears the variables that decide headless mode, restoring them afterwards.
struct DisplayEnv {
  // Each argument is handed to the guard for the variable it names. The tests pass nullptr for a
  // variable that should be absent and "" for one that is set but empty, which are separate cases
  // in the headless table.
  DisplayEnv(const char* ci, const char* driver, const char* display, const char* wayland)
      : ci("CI", ci),
        driver("SDL_VIDEODRIVER", driver),
        display("DISPLAY", display),
        wayland("WAYLAND_DISPLAY", wayland) {}
  // The old values return when these members are destroyed, so a DisplayEnv has to be a named
  // local. An unnamed temporary would be gone before the call under test.
  vt_test::ScopedEnv ci, driver, display, wayland;
};

TEST(MessageBox, HeadlessBoxGoesToStderrAndAnswersAtOnce) {
  // A display is named here, yet CI and the offscreen driver still force the headless form, so the
  // test cannot stop at a real window.
  DisplayEnv env("true", "offscreen", ":0", nullptr);
  testing::internal::CaptureStderr();
  int answer = pal::MessageBox("Game isn't properly installed.\nPlease reinstall program.", "Error",
                               pal::kMbOk | pal::kMbIconError);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, pal::kIdOk);
  EXPECT_EQ(err, "Error: Game isn't properly installed.\nPlease reinstall program.\n");

  testing::internal::CaptureStderr();
  // The text goes in as code page bytes and comes out as UTF-8: B9 becomes C4 85 and B3 becomes C5
  // 82. The second button of a Yes/No box is No, hence the answer.
  EXPECT_EQ(pal::MessageBox("Zap\xB9\xE6?", "P\xF3\xB3", pal::kMbYesNo | pal::kMbDefaultButton2), pal::kIdNo);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "P\xC3\xB3\xC5\x82: Zap\xC4\x85\xC4\x87?\n");  // UTF-8
}

TEST(MessageBox, RecorderKeepsWhatWouldHaveBeenShown) {
  std::vector<pal::MessageBoxRecord> shown;
  // The recorder is given the address of a local vector, so it must be detached again before the
  // vector goes out of scope.
  pal::SetMessageBoxRecorder(&shown);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pal::MessageBox("translateMMXProcessorRequired", "Vantorra", pal::kMbOk), pal::kIdOk);
  EXPECT_EQ(pal::MessageBox("", "", pal::kMbOkCancel | pal::kMbIconWarning), pal::kIdOk);
  std::string err = testing::internal::GetCapturedStderr();
  pal::SetMessageBoxRecorder(nullptr);
  EXPECT_EQ(err, "");  // recorded, not shown
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "translateMMXProcessorRequired");
  EXPECT_EQ(shown[0].caption, "Vantorra");
  EXPECT_EQ(shown[0].flags, 0u);
  EXPECT_EQ(shown[1].text, "");
  // OK/Cancel contributes 1 and the warning icon 0x30. The record keeps the flags whole, not just
  // the button kind.
  EXPECT_EQ(shown[1].flags, 0x31u);
}

TEST(MessageBox, DefaultAnswerIsTheNamedButtonWhenTheBoxHasIt) {
  struct Case {
    uint32_t flags;
    int answer;
  };
  const Case cases[] = {
      {pal::kMbOk, pal::kIdOk},
      {pal::kMbOk | pal::kMbDefaultButton2, pal::kIdOk},  // no second button: the first
      {pal::kMbOkCancel | pal::kMbDefaultButton2, pal::kIdCancel},
      {pal::kMbAbortRetryIgnore | pal::kMbDefaultButton3, pal::kIdIgnore},
      {pal::kMbYesNoCancel, pal::kIdYes},
      {pal::kMbYesNoCancel | pal::kMbDefaultButton3, pal::kIdCancel},
      {pal::kMbYesNo | pal::kMbDefaultButton3, pal::kIdYes},
      {pal::kMbRetryCancel | pal::kMbIconQuestion, pal::kIdRetry},
      {0xE | pal::kMbIconError, pal::kIdOk},  // unknown kinds are plain OK boxes
  };
  // A default button beyond the last one falls back to the first: button 3 answers Cancel in a
  // Yes/No/Cancel box, but Yes in a Yes/No box.
  for (const Case& c : cases) EXPECT_EQ(pal::DefaultAnswer(c.flags), c.answer) << std::hex << c.flags;
}

TEST(MessageBox, HeadlessWhenNoOneCanAnswer) {
  struct Case {
    const char* ci;
    const char* driver;
    const char* display;
    const char* wayland;
    bool headless;
  };
  const Case cases[] = {
      {nullptr, nullptr, ":0", nullptr, false},
      {nullptr, nullptr, nullptr, "wayland-0", false},
      {nullptr, "x11", ":0", nullptr, false},
      {nullptr, nullptr, nullptr, nullptr, true},  // no display
      {nullptr, nullptr, "", "", true},
      {"true", nullptr, ":0", nullptr, true},  // CI never waits for a click
      {"false", nullptr, ":0", nullptr, false},
      {nullptr, "offscreen", ":0", nullptr, true},
      {nullptr, "dummy", ":0", nullptr, true},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so one row's variables are put back before the next row sets its
    // own.
    DisplayEnv env(c.ci, c.driver, c.display, c.wayland);
    // Null pointers are printed as "-" because streaming a null char pointer is not allowed.
    EXPECT_EQ(pal::IsHeadless(), c.headless)
        << (c.ci ? c.ci : "-") << " " << (c.driver ? c.driver : "-") << " " << (c.display ? c.display : "-");
  }
}

}  // namespace
