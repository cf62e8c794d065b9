// The OpenGL binding: the name table filled from a library by name, the window-system rows, the
// extension set from the extension string, and the four extension tables with their defaults.
#include "graphics/gl_binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"
#include "tests/support/recording_gl.h"

namespace {

using vt_test::kRecordingGlLibrary;
using vt_test::RecordingGl;

// The names of the variables that hold null.
std::vector<std::string> NullOpenGLVariables() {
  // The included table expands to one null test per row, so the names come out in table order, not
  // in the order a test lists them as missing.
  std::vector<std::string> names;
#define VT_GL(result, name, parameters) \
  if (!name) names.push_back(#name);
#include "graphics/gl_functions.inc"
#undef VT_GL
  return names;
}

std::vector<std::string> SetExtensionVariables() {
  std::vector<std::string> names;
#define VT_GL_EXTENSION(table, name, parameters) \
  if (name) names.push_back(#name);
#include "graphics/gl_extension_functions.inc"
#undef VT_GL_EXTENSION
  return names;
}

// Each row adds 1 when its variable is set, so the sum is the number of bound window-system calls.
int SetWindowSystemCalls() {
  int set = 0;
#define VT_WGL(result, name, parameters) set += name != nullptr;
#include "graphics/gl_window_system_functions.inc"
#undef VT_WGL
  return set;
}

class GlBinding : public ::testing::Test {
 protected:
  // The bound calls are global variables, so a binding left in place would leak into the next
  // test.
  void TearDown() override { UnbindOpenGL(); }
};

TEST_F(GlBinding, ALibraryThatCannotLoadFillsNothing) {
  EXPECT_EQ(BindOpenGL("libvantorra-absent.so.1"), 0);
  EXPECT_EQ(glBegin, nullptr);
  EXPECT_EQ(SetWindowSystemCalls(), 0);

  // A library bound before stays bound: its calls remain callable.
  RecordingGl gl;
  ASSERT_EQ(BindOpenGL(kRecordingGlLibrary), 1);
  // The old pointer is kept to show that the failed bind leaves the earlier binding untouched; the
  // call below then proves that its library is still loaded.
  auto* begin = glBegin;
  EXPECT_EQ(BindOpenGL("libvantorra-absent.so.1"), 0);
  EXPECT_EQ(glBegin, begin);
  glBegin(GL_TRIANGLES);
  EXPECT_EQ(gl.Calls(), std::vector<std::string>{"glBegin(0x4)"});
}

TEST_F(GlBinding, EveryCallIsBoundByNameAndAMissingOneStaysNull) {
  RecordingGl gl;
  // A missing name does not make the bind fail. It leaves that one variable null, so a caller has
  // to test it before use.
  gl.missing = {"glOrtho", "glGetString"};
  ASSERT_EQ(BindOpenGL(kRecordingGlLibrary), 1);
  EXPECT_EQ(NullOpenGLVariables(), (std::vector<std::string>{"glGetString", "glOrtho"}));
  EXPECT_EQ(SetWindowSystemCalls(), 18);
  glClearColor(0.5f, 0, 1, 0.25f);
  glDepthMask(GL_TRUE);
  // The temporary vector lives until the end of the full expression, so its data is still valid
  // during the call.
  glColor3fv(std::vector<float>{1, 2, 3}.data());
  EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glClearColor(0.5, 0, 1, 0.25)", "glDepthMask(0x1)",
                                                  "glColor3fv({1,2,3})"}));
}

TEST_F(GlBinding, UnbindingNullsEveryVariableAndEmptiesTheExtensionSet) {
  RecordingGl gl;
  gl.extensions = "GL_EXT_fog_coord GL_ARB_multitexture";
  ASSERT_EQ(BindOpenGL(kRecordingGlLibrary), 1);
  // The extension set is built first, because the setup calls after it choose between real entries
  // and defaults by what that set holds.
  InitGLExtensions();
  SetupGLRegisterCombiners();
  SetupGLMultitexture();
  SetupGLSecondaryColor();
  SetupGLFogCoord();
  // Checked before the unbind, so that the 0 afterwards shows the set was emptied and not that it
  // had never been filled.
  ASSERT_EQ(HasGLExtension("GL_EXT_fog_coord"), 1);

  UnbindOpenGL();
  EXPECT_EQ(NullOpenGLVariables().size(), 336u);
  EXPECT_EQ(SetWindowSystemCalls(), 0);
  // The do-nothing defaults go as well: after an unbind even the calls of absent extensions are
  // null and must not be called.
  EXPECT_EQ(SetExtensionVariables(), std::vector<std::string>{});
  EXPECT_EQ(HasGLExtension("GL_EXT_fog_coord"), 0);
  UnbindOpenGL();  // a second unbind finds nothing to free
}

TEST_F(GlBinding, TheSystemLibraryBindsAsOpengl32) {
  ASSERT_EQ(BindOpenGL("OpenGL32.DLL"), 1);
  EXPECT_EQ(NullOpenGLVariables(), std::vector<std::string>{});
  // libGL has no window-system calls: every one comes from the window layer.
  EXPECT_EQ(SetWindowSystemCalls(), 18);
}

TEST_F(GlBinding, TheLibrarysOwnWindowSystemCallsComeFirst) {
  RecordingGl gl;
  // The unary plus turns the lambda into a plain function pointer, which the cast to void* needs.
  auto swap = +[](pal::Window*) -> int32_t { return 7; };
  gl.windowSystem["wglSwapBuffers"] = reinterpret_cast<void*>(swap);
  ASSERT_EQ(BindOpenGL(kRecordingGlLibrary), 1);
  // The result 7 can come just from the library's own entry. The library offers no wglMakeCurrent
  // here, so that one is filled from the window layer.
  EXPECT_EQ(wglSwapBuffers(nullptr), 7);
  EXPECT_NE(wglMakeCurrent, nullptr);
}

// One extension string with names that must be found in it and names that must not.
struct SplitCase {
  const char* extensions;
  std::vector<const char*> present;
  std::vector<const char*> absent;
};

TEST_F(GlBinding, TheExtensionStringSplitsAtEveryBlank) {
  // Beyond the blanks, the cases show that lookups ignore case (gl_ONE), that part of a name does
  // not match (GL_on), and that a list of twenty names is held to its last.
  const SplitCase cases[] = {
      // A trailing blank ends the last name but adds no empty one.
      {"GL_one GL_two ", {"GL_one", "GL_two", "gl_ONE"}, {"", "GL_one GL_two", "GL_on"}},
      // Two blanks in a row give an empty name.
      {"GL_one  GL_two", {"GL_one", "", "GL_two"}, {"GL_one "}},
      {" GL_lead", {"", "GL_lead"}, {" GL_lead"}},
      {"GL_single", {"GL_single"}, {""}},
      {"", {}, {"", "GL_one"}},
      {"A B C D E F G H I J K L M N O P Q R S T", {"A", "k", "T"}, {"U"}},
  };
  RecordingGl gl;
  ASSERT_EQ(BindOpenGL(kRecordingGlLibrary), 1);
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.extensions);
    gl.extensions = c.extensions;
    // The set is rebuilt on the same binding for each case. The empty name is present after "
    // GL_lead" and absent after "GL_single", so a rebuild must replace the old names, not add to
    // them.
    InitGLExtensions();
    for (const char* name : c.present) EXPECT_EQ(HasGLExtension(name), 1) << "'" << name << "'";
    for (const char* name : c.absent) EXPECT_EQ(HasGLExtension(name), 0) << "'" << name << "'";
  }
}

TEST_F(GlBinding, AbsentExtensionsGetCallsThatDoNothing) {
  RecordingGl gl;
  ASSERT_EQ(BindOpenGL(kRecordingGlLibrary), 1);
  InitGLExtensions();
  EXPECT_EQ(SetupGLRegisterCombiners(), 0);
  EXPECT_EQ(SetupGLMultitexture(), 0);
  EXPECT_EQ(SetupGLSecondaryColor(), 0);
  EXPECT_EQ(SetupGLFogCoord(), 0);
  // The four setups returned 0, yet the variables are set: callers may call an extension function
  // without asking whether the extension is there.
  EXPECT_EQ(SetExtensionVariables().size(), 69u);
  glActiveTextureARB(0x84C0);
  glCombinerOutputNV(0x8550, GL_RGB, 1, 2, 3, 0, 0, GL_TRUE, GL_FALSE, GL_FALSE);
  const float colour[4] = {1, 2, 3, 4};
  glCombinerParameterfvNV(GL_CONSTANT_COLOR0_NV, colour);
  glSecondaryColor3fEXT(1, 2, 3);
  glFogCoordPointerEXT(0x1406, 52, nullptr);
  glMultiTexCoord4dARB(0x84C0, 1, 2, 3, 4);
  // The one recorded call is the read of the extension string; none of the calls above reached the
  // library.
  EXPECT_EQ(gl.Calls(), std::vector<std::string>{"glGetString(0x1f03)"});
}

TEST_F(GlBinding, APresentExtensionIsBoundThroughTheContextLayerWithoutRegardToCase) {
  std::unique_ptr<pal::Window> window = pal::Window::Create("gl", 5, 5, 64, 48);  // starts video
  ASSERT_NE(window, nullptr);
  RecordingGl gl;
  gl.extensions = "GL_ARB_multitexture GL_EXT_fog_coord";
  ASSERT_EQ(BindOpenGL(kRecordingGlLibrary), 1);
  InitGLExtensions();
  EXPECT_EQ(SetupGLMultitexture(), 1);
  EXPECT_EQ(SetupGLFogCoord(), 1);
  EXPECT_EQ(SetupGLSecondaryColor(), 0);
  EXPECT_EQ(reinterpret_cast<void*>(glActiveTextureARB), pal::GlProcAddress("glActiveTextureARB"));
  EXPECT_EQ(reinterpret_cast<void*>(glFogCoordfEXT), pal::GlProcAddress("glFogCoordfEXT"));
  // The comparisons above would also hold if both sides were null, so this rules that out for the
  // multitexture call.
  EXPECT_NE(glActiveTextureARB, nullptr);
}

}  // namespace
