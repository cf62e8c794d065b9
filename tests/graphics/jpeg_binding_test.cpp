// The JPEG binding: the six calls of the JPEG library's module, bound for the whole run.
#include "graphics/jpeg_binding.h"

#include <gtest/gtest.h>

namespace {

class JpegBinding : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so a binding left open cannot make the next
  // test's unbound checks fail.
  void TearDown() override { UnbindJpegLibrary(); }
};

TEST_F(JpegBinding, TheSixCallsAreTheLibrarysOwn) {
  EXPECT_EQ(IsJpegLibraryBound(), 0);
  ASSERT_EQ(BindJpegLibrary("IJL10.DLL"), 1);
  EXPECT_EQ(IsJpegLibraryBound(), 1);
  // Each pointer is compared with its own function, so two calls bound the wrong way round would
  // be noticed.
  EXPECT_EQ(ijlInit, &pal::jpeg::ijlInit);
  EXPECT_EQ(ijlFree, &pal::jpeg::ijlFree);
  EXPECT_EQ(ijlRead, &pal::jpeg::ijlRead);
  EXPECT_EQ(ijlWrite, &pal::jpeg::ijlWrite);
  EXPECT_EQ(ijlGetLibVersion, &pal::jpeg::ijlGetLibVersion);
  EXPECT_EQ(ijlErrorStr, &pal::jpeg::ijlErrorStr);
  UnbindJpegLibrary();
  EXPECT_EQ(IsJpegLibraryBound(), 0);
  // A second unbind with nothing bound must leave the state at 0.
  UnbindJpegLibrary();
  EXPECT_EQ(IsJpegLibraryBound(), 0);
}

TEST_F(JpegBinding, AnotherLibraryNameBindsNothing) {
  EXPECT_EQ(BindJpegLibrary("ijl15.dll"), 0);
  EXPECT_EQ(BindJpegLibrary(nullptr), 0);
  EXPECT_EQ(IsJpegLibraryBound(), 0);
}

}  // namespace
