// OpenGL on windows under the offscreen driver (Mesa): pixel formats, contexts, the current
// context, swaps, entry points and the library name.
#include "platform/gl_context.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/shared_library.h"
#include "platform/window.h"
#include "tests/platform/gl_probe.h"
#include "tests/platform/window_log.h"

namespace {

using pal::GlContext;
using pal::GlPixelFormat;
using pal::Window;
using vt_test::NewWindow;


// Fills the viewport with one immediate-mode quad, which a core profile would refuse.
void DrawQuad(const vt_test::GlCalls& gl, float r, float g, float b) {
  // The black background makes any pixel the quad misses stand out when the window is read back.
  gl.ClearColor(0, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.Color3f(r, g, b);
  gl.Begin(GL_QUADS);
  // With the default identity matrices, corners at -1 and 1 reach the edges of the viewport,
  // whatever its size.
  gl.Vertex2f(-1, -1);
  gl.Vertex2f(1, -1);
  gl.Vertex2f(1, 1);
  gl.Vertex2f(-1, 1);
  gl.End();
  // glFinish returns once the drawing is complete, so the pixels can be read straight afterwards.
  gl.Finish();
}

TEST(GlPixelFormat, BothFormatsQualifyAsAcceleratedDoubleBufferedRgba) {
  std::unique_ptr<Window> window = NewWindow();
  pal::ResetGlPixelFormatProbe();
  GlPixelFormat f;
  // The return value is the number of formats, not the index asked for. Indexes start at 1, hence
  // expected[i - 1] below.
  ASSERT_EQ(pal::DescribeGlPixelFormat(window.get(), 1, &f), 2);
  const int expected[][3] = {{16, 16, 0}, {32, 24, 8}};  // colour, depth, stencil bits
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(pal::DescribeGlPixelFormat(window.get(), i, &f), 2);
    uint32_t wanted = pal::kPfSupportOpenGl | pal::kPfDoubleBuffer | pal::kPfDrawToWindow;
    EXPECT_EQ(f.flags & wanted, wanted);
    // Mesa's llvmpipe does not mark its configurations slow, so it counts as accelerated.
    EXPECT_EQ(f.flags & (pal::kPfGenericFormat | pal::kPfNeedSystemPalette), 0u);
    EXPECT_EQ(f.pixelType, pal::kPfTypeRgba);
    EXPECT_EQ(f.colorBits, expected[i - 1][0]);
    EXPECT_EQ(f.depthBits, expected[i - 1][1]);
    EXPECT_EQ(f.stencilBits, expected[i - 1][2]);
  }
  GlPixelFormat untouched;
  untouched.colorBits = 99;
  // An index out of range gives 0 and must leave the struct alone; the 99 set above shows whether
  // it was written.
  for (int index : {0, -1, 3}) EXPECT_EQ(pal::DescribeGlPixelFormat(window.get(), index, &untouched), 0) << index;
  EXPECT_EQ(untouched.colorBits, 99);
  // With no struct to fill, even index 0 gives the count, so a caller can ask how many formats
  // there are.
  EXPECT_EQ(pal::DescribeGlPixelFormat(window.get(), 0, nullptr), 2);
  EXPECT_EQ(pal::DescribeGlPixelFormat(nullptr, 1, &f), 0);
}

TEST(GlPixelFormat, ChoosingTakesTheClosestFormat) {
  std::unique_ptr<Window> window = NewWindow();
  struct Case {
    int color, depth, index;
  } cases[] = {{16, 16, 1}, {15, 16, 1}, {16, 24, 2}, {24, 16, 2}, {32, 24, 2}, {32, 32, 2}, {8, 0, 1}};
  // Format 1 is 16-bit colour with 16-bit depth, format 2 is 32 with 24. Asking for 16 and 24
  // gives 2, since format 1 lacks the depth bits, and 24 and 16 gives 2 for its colour. A 32-bit
  // depth exceeds both and settles for 2, while 8 and 0 is nearest to 1.
  for (const Case& c : cases) {
    GlPixelFormat wanted;
    wanted.flags = pal::kPfSupportOpenGl | pal::kPfDoubleBuffer;
    wanted.colorBits = c.color;
    wanted.depthBits = c.depth;
    EXPECT_EQ(pal::ChooseGlPixelFormat(window.get(), wanted), c.index) << c.color << " " << c.depth;
  }
}

TEST(GlPixelFormat, SettingAnotherFormatMakesTheWindowAgainUnlessAContextLives) {
  std::unique_ptr<Window> window = NewWindow();
  window->Show(pal::ShowCommand::kNormal);
  window->SetWindowRect(10, 20, 80, 60);
  EXPECT_EQ(pal::GetGlPixelFormat(window.get()), pal::DefaultGlPixelFormat());
  uint32_t id = window->SdlId();
  ASSERT_TRUE(pal::SetGlPixelFormat(window.get(), 2));
  // Setting format 2 leaves the SDL window as it was; only a real change of format makes a new
  // one.
  EXPECT_EQ(window->SdlId(), id);

  ASSERT_TRUE(pal::SetGlPixelFormat(window.get(), 1));
  EXPECT_EQ(pal::GetGlPixelFormat(window.get()), 1);
  // SDL fixes the GL attributes when it creates a window, so format 1 needs a new SDL window with
  // a new id. The pal::Window object stays the same, but an SDL id or pointer saved earlier is
  // stale.
  EXPECT_NE(window->SdlId(), id);
  EXPECT_EQ(Window::FromSdlId(window->SdlId()), window.get());
  // SetWindowRect takes a position and a size, while Rect holds edges: 10 + 80 = 90 and 20 + 60 =
  // 80. Place, visibility and title must all be carried over to the new SDL window.
  EXPECT_EQ(window->WindowRect(), (pal::Rect{10, 20, 90, 80}));
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_HIDDEN, 0u);
  EXPECT_STREQ(SDL_GetWindowTitle(window->Sdl()), "test");

  std::unique_ptr<GlContext> context = GlContext::Create(window.get());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->PixelFormat(), 1);
  // Making the SDL window again would take away the surface a live context draws on, so another
  // format is refused until the context is gone. Setting the format already in use changes nothing
  // and succeeds.
  EXPECT_FALSE(pal::SetGlPixelFormat(window.get(), 2));
  EXPECT_TRUE(pal::SetGlPixelFormat(window.get(), 1));
  for (int index : {0, 3, -1}) EXPECT_FALSE(pal::SetGlPixelFormat(window.get(), index)) << index;
  context.reset();
  EXPECT_TRUE(pal::SetGlPixelFormat(window.get(), 2));
}

TEST(GlContext, ANewContextIsNotCurrentUntilMadeSoAndDrawsImmediateMode) {
  std::unique_ptr<Window> window = NewWindow();
  std::unique_ptr<GlContext> context = GlContext::Create(window.get());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->Owner(), window.get());
  EXPECT_EQ(pal::CurrentGlContext(), nullptr);
  // SDL_GL_CreateContext makes its new context current by itself, so Create has to put back what
  // was current before, here nothing.
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);

  ASSERT_TRUE(pal::MakeGlCurrent(window.get(), context.get()));
  EXPECT_EQ(pal::CurrentGlContext(), context.get());
  EXPECT_EQ(pal::CurrentGlWindow(), window.get());
  // The entry points are loaded after a context is made current, and GetString needs one to give a
  // version at all.
  vt_test::GlCalls gl = vt_test::GlCalls::Load();
  ASSERT_TRUE(gl.Complete());
  EXPECT_NE(std::string(reinterpret_cast<const char*>(gl.GetString(GL_VERSION))).find("Compatibility"),
            std::string::npos);
  DrawQuad(gl, 1, 0, 0);
  std::vector<uint32_t> pixels = vt_test::ReadClient(window.get());
  ASSERT_EQ(pixels.size(), 64u * 48u);
  // Row 24, column 32 is the middle of the 64 x 48 client area. Pixels read as 0xRRGGBB, so this
  // is pure red.
  EXPECT_EQ(pixels[24 * 64 + 32], 0xFF0000u);
  EXPECT_EQ(pal::CurrentGlContext(), context.get());  // reading kept it current

  // A second context on the window, made while the first is current, leaves it current.
  std::unique_ptr<GlContext> second = GlContext::Create(window.get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pal::CurrentGlContext(), context.get());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), context->Sdl());

  ASSERT_TRUE(pal::MakeGlCurrent(nullptr, nullptr));
  EXPECT_EQ(pal::CurrentGlContext(), nullptr);
  EXPECT_EQ(pal::CurrentGlWindow(), nullptr);
}

TEST(GlContext, DeletingTheCurrentContextLeavesNoneCurrent) {
  std::unique_ptr<Window> window = NewWindow();
  std::unique_ptr<GlContext> context = GlContext::Create(window.get());
  ASSERT_TRUE(pal::MakeGlCurrent(window.get(), context.get()));
  context.reset();
  // Both records have to be cleared, the platform layer's own and SDL's, or a later call would use
  // a deleted context.
  EXPECT_EQ(pal::CurrentGlContext(), nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

TEST(GlContext, AContextGoesOnlyOnWindowsOfItsFormatThatStillExist) {
  std::unique_ptr<Window> a = NewWindow(), b = NewWindow();
  // This puts b on format 1 while a keeps the default format 2, so the context made for a does not
  // fit b.
  ASSERT_TRUE(pal::SetGlPixelFormat(b.get(), 1));
  std::unique_ptr<GlContext> context = GlContext::Create(a.get());
  ASSERT_NE(context, nullptr);
  EXPECT_FALSE(pal::MakeGlCurrent(b.get(), context.get()));
  // A context without a window is refused; releasing the current one takes null for both
  // arguments.
  EXPECT_FALSE(pal::MakeGlCurrent(nullptr, context.get()));
  std::unique_ptr<Window> c = NewWindow();  // same format as a
  EXPECT_TRUE(pal::MakeGlCurrent(c.get(), context.get()));
  EXPECT_EQ(pal::CurrentGlWindow(), c.get());

  c.reset();  // the current window goes: nothing is current
  EXPECT_EQ(pal::CurrentGlWindow(), nullptr);
  EXPECT_EQ(pal::CurrentGlContext(), nullptr);
  a.reset();
  // The context object outlives the window it was made for but loses its owner. After that it
  // cannot be made current even on d, whose format matches.
  EXPECT_EQ(context->Owner(), nullptr);
  std::unique_ptr<Window> d = NewWindow();
  EXPECT_FALSE(pal::MakeGlCurrent(d.get(), context.get()));
}

TEST(GlContext, SwapsOnlyTheCurrentWindow) {
  std::unique_ptr<Window> a = NewWindow(), b = NewWindow();
  std::unique_ptr<GlContext> context = GlContext::Create(a.get());
  // A context exists for the window but is not current yet, and that alone makes the swap fail.
  EXPECT_FALSE(pal::SwapGlBuffers(a.get()));
  ASSERT_TRUE(pal::MakeGlCurrent(a.get(), context.get()));
  EXPECT_TRUE(pal::SwapGlBuffers(a.get()));
  EXPECT_FALSE(pal::SwapGlBuffers(b.get()));
  EXPECT_FALSE(pal::SwapGlBuffers(nullptr));
  EXPECT_TRUE(pal::SwapGlLayerBuffers(a.get(), 1));
  EXPECT_FALSE(pal::SwapGlLayerBuffers(a.get(), 2));
  // Nothing is left current when the context and windows are destroyed, and the next test starts
  // clean.
  pal::MakeGlCurrent(nullptr, nullptr);
}

TEST(GlContext, ACurrentContextFollowsItsWindowToANewSize) {
  // The offscreen driver's surfaces keep their size, so a new size makes the window again.
  std::unique_ptr<Window> window = NewWindow(64, 48);
  std::unique_ptr<GlContext> context = GlContext::Create(window.get());
  ASSERT_TRUE(pal::MakeGlCurrent(window.get(), context.get()));
  ASSERT_TRUE(window->SetWindowRect(0, 0, 160, 120));
  // The resize replaced the SDL window under a current context, so the context has to be bound to
  // the new one without the caller asking.
  EXPECT_EQ(pal::CurrentGlWindow(), window.get());
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), window->Sdl());
  vt_test::GlCalls gl = vt_test::GlCalls::Load();
  // OpenGL sets the viewport by itself only when a context is first made current. Without this
  // call the quad would still cover just 64 x 48 pixels.
  gl.Viewport(0, 0, 160, 120);
  DrawQuad(gl, 0, 1, 0);
  std::vector<uint32_t> pixels = vt_test::ReadClient(window.get());
  ASSERT_EQ(pixels.size(), 160u * 120u);
  EXPECT_EQ(pixels[0], 0x00FF00u);
  // Index 119 * 160 + 159 = 19199 is the last pixel. Green here and at index 0 shows that opposite
  // corners of the new size were drawn.
  EXPECT_EQ(pixels[119 * 160 + 159], 0x00FF00u);
  pal::MakeGlCurrent(nullptr, nullptr);
}

TEST(GlContext, LayerPlanesAndLateSharingAreRefused) {
  std::unique_ptr<Window> window = NewWindow();
  // Plane 0 is the window's main plane and gives an ordinary context; plane 1 gives none.
  std::unique_ptr<GlContext> main = pal::CreateGlLayerContext(window.get(), 0);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(pal::CreateGlLayerContext(window.get(), 1), nullptr);
  std::unique_ptr<GlContext> other = GlContext::Create(window.get());
  EXPECT_FALSE(pal::ShareGlLists(main.get(), other.get()));
  EXPECT_FALSE(pal::CopyGlContext(main.get(), other.get(), 0xFFFFFFFF));
  EXPECT_EQ(pal::DescribeGlLayerPlane(window.get(), 1, 1), 0);
  uint32_t colors[4] = {};
  // The palette calls return how many entries they handled, so 0 is the refusal here.
  EXPECT_EQ(pal::SetGlLayerPaletteEntries(window.get(), 1, 0, 4, colors), 0);
  EXPECT_EQ(pal::GetGlLayerPaletteEntries(window.get(), 1, 0, 4, colors), 0);
  EXPECT_FALSE(pal::RealizeGlLayerPalette(window.get(), 1, true));
}

TEST(GlLibrary, TheEngineNameOfOpenGlIsLinuxLibGl) {
  const char* cases[][2] = {
      {"opengl32.dll", "libGL.so.1"}, {"OPENGL32.DLL", "libGL.so.1"}, {"OpenGL32", "libGL.so.1"},
      {"opengl32.dl", "opengl32.dl"}, {"glide3x.dll", "glide3x.dll"}, {"", ""},
  };
  // Case and a missing ".dll" make no difference, but the match is otherwise exact: "opengl32.dl"
  // comes back unchanged, as does any other library's name.
  for (const auto& c : cases) EXPECT_EQ(pal::GlLibraryFile(c[0]), c[1]) << c[0];

  std::unique_ptr<pal::SharedLibrary> gl = pal::SharedLibrary::Open(pal::GlLibraryFile("opengl32.dll"));
  ASSERT_NE(gl, nullptr);
  EXPECT_NE(gl->Symbol("glGetString"), nullptr);
  EXPECT_NE(gl->Symbol("glBegin"), nullptr);
  // The Linux library has the gl functions but none of the wgl ones, so a lookup of those gives
  // null.
  EXPECT_EQ(gl->Symbol("wglCreateContext"), nullptr);
  EXPECT_EQ(pal::SharedLibrary::Open("libvantorra-absent.so.1"), nullptr);
  EXPECT_EQ(pal::SharedLibrary::Open(""), nullptr);
}

TEST(GlLibrary, EntryPointsComeThroughSdl) {
  // The window is not used by name below, but SDL can look up GL functions only once a GL library
  // is loaded, and creating an OpenGL window does that. No context is made current here.
  std::unique_ptr<Window> window = NewWindow();
  EXPECT_NE(pal::GlProcAddress("glClear"), nullptr);
  EXPECT_NE(pal::GlProcAddress("glFogCoordfEXT"), nullptr);
  EXPECT_EQ(pal::GlProcAddress(nullptr), nullptr);
}

}  // namespace
