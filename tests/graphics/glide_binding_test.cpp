// The Glide binding: the 84 calls found by their decorated names in the board library's module.
#include "graphics/glide_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/glide_hooks.h"
#include "platform/glide_library.h"

namespace {

// Expands the function list with VT_GLIDE defined as a null test, so the names come back in list
// order and an empty vector means that no listed variable is null.
std::vector<std::string> NullGlideVariables() {
  std::vector<std::string> names;
#define VT_GLIDE(name, bytes) \
  if (!name) names.push_back(#name);
#include "graphics/glide_functions.inc"
#undef VT_GLIDE
  return names;
}

class GlideBinding : public ::testing::Test {
 protected:
  void SetUp() override { pal::glide::ResetLibrary(); }
  // The function variables are globals that outlive a test, so the module is closed first and the
  // library's knobs and counts are reset after it.
  void TearDown() override {
    UnbindGlide();
    pal::glide::ResetLibrary();
  }
};

TEST_F(GlideBinding, EveryCallIsTheModulesOwn) {
  ASSERT_EQ(BindGlide("Glide3x.dll"), 1);
  EXPECT_EQ(NullGlideVariables(), std::vector<std::string>{});
  EXPECT_EQ(grDrawTriangle, &pal::glide::grDrawTriangle);
  EXPECT_EQ(grSstWinOpen, &pal::glide::grSstWinOpen);
  EXPECT_EQ(grSstControl, &pal::glide::grSstControl);
  EXPECT_EQ(pal::glide::OpenLibraryCount(), 1);
}

TEST_F(GlideBinding, AMissingLibraryFillsNothingAndAMissingNameIsNull) {
  // One variable starts null and one starts filled, so a failed bind that wrote to either of them
  // would show.
  grGet = nullptr;
  grDrawTriangle = &pal::glide::grDrawTriangle;
  EXPECT_EQ(BindGlide("glide2x.dll"), 0);
  pal::glide::CurrentKnobs().libraryPresent = false;
  EXPECT_EQ(BindGlide("glide3x.dll"), 0);
  EXPECT_EQ(grGet, nullptr);
  EXPECT_EQ(grDrawTriangle, &pal::glide::grDrawTriangle);
  EXPECT_EQ(pal::glide::OpenLibraryCount(), 0);

  pal::glide::CurrentKnobs().libraryPresent = true;
  pal::glide::CurrentKnobs().droppedNames = {"_grQueryResolutions@8", "_grGet@12"};
  ASSERT_EQ(BindGlide("glide3x.dll"), 1);
  // The result follows the order of the function list, not of droppedNames, so grGet comes first
  // although it was dropped second.
  EXPECT_EQ(NullGlideVariables(), (std::vector<std::string>{"grGet", "grQueryResolutions"}));
}

TEST_F(GlideBinding, UnbindingClosesTheModuleOnceAndKeepsTheVariables) {
  ASSERT_EQ(BindGlide("glide3x.dll"), 1);
  ASSERT_EQ(BindGlide("glide3x.dll"), 1);  // a second bind replaces the first module
  EXPECT_EQ(pal::glide::OpenLibraryCount(), 1);
  UnbindGlide();
  UnbindGlide();
  EXPECT_EQ(pal::glide::OpenLibraryCount(), 0);
  // Closing the module does not null the variables, so a non-null variable is no sign that the
  // library is still open.
  EXPECT_EQ(grDrawTriangle, &pal::glide::grDrawTriangle);
}

}  // namespace
