// The OpenGL drawing operations on the system's OpenGL (Mesa llvmpipe headless: run with
// SDL_VIDEODRIVER=offscreen, and LP_NUM_THREADS=1 for one thread): 20000 opaque and 10000
// deferred mesh triangles with the flush, 256 x 256 texture uploads beside the same bytes through
// glTexImage2D alone, and the demo scene's frame beside its triangles drawn by glDrawArrays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/backends/vertex_transform.h"
#include "graphics/gl_binding.h"
#include "graphics/mesh_object.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "platform/window.h"
#include "tests/support/demo_scene.h"
#include "tests/support/test_textures.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The device on a window of its own, opened once for the program.
bool OpenDevice() {
  // Static, so the window outlives each benchmark and later ones draw in the same context, with
  // whatever GL state was left there.
  static std::unique_ptr<pal::Window> window;
  static bool open = false;
  if (open) return true;
  window = pal::Window::Create("bench", 0, 0, kWidth, kHeight, false);
  if (!window || !window->CanCarryGl()) return false;
  // Tries formats 1 to 8 in turn; the test of open ends the loop at the first that opens. If none
  // does, open stays false and the next benchmark tries again.
  for (int format = 1; format <= 8 && !open; ++format)
    open = OpenOpenGLDevice("opengl32.dll", window.get(), 0, kWidth, kHeight, 32, format) == 1;
  if (!open) return false;
  RendererOps.screenWidth = kWidth;
  RendererOps.screenHeight = kHeight;
  RendererOps.screenWidthF = kWidth;
  RendererOps.screenHeightF = kHeight;
  ClipRecords.SetSize(50000);
  DeferredTriangles.SetSize(50000);
  // Room for the 39999 vertices that FillVertices writes for 13333 triangles.
  OpenGLReserveVertices(50000, 150000);
  return true;
}

// A strip of small triangles over the screen in 40000 vertices.
void FillVertices(int triangles) {
  TransformedVertexCount = 3 * triangles;
  for (int t = 0; t < triangles; ++t) {
    // Columns are 3 pixels apart, 200 to a row, so x stays below 600 and y below 450. Triangle
    // 13332 is in column 132 of row 66, at (396, 198).
    float x = static_cast<float>(t % 200) * 3.0f, y = static_cast<float>((t / 200) % 150) * 3.0f;
    const float xy[3][2] = {{x, y}, {x + 3, y}, {x, y + 3}};
    for (int c = 0; c < 3; ++c) {
      GLVertex& v = glVertices[3 * t + c];
      // Clears the fields not set below, which may hold values from earlier drawing.
      v = {};
      v.x = xy[c][0];
      v.y = xy[c][1];
      v.z = 0.5f;
      v.r = v.g = v.b = v.a = 1.0f;
    }
  }
}

void Triangles(MeshTriangleList& list, int count) {
  list.SetSize(count);
  // Triangle t uses vertices 3t to 3t + 2, matching FillVertices. The indices are 16 bits wide:
  // the last triangle, 13332, ends at 39998, and a count above 21845 would wrap.
  for (int t = 0; t < count; ++t)
    list[t] = {{static_cast<uint16_t>(3 * t), static_cast<uint16_t>(3 * t + 1), static_cast<uint16_t>(3 * t + 2)}, 1};
}

void MeshTrianglesAndFlush(benchmark::State& state) {
  if (!OpenDevice()) return state.SkipWithError("no OpenGL");
  // Declared ahead of the textures, so it is destroyed after them.
  vt_test::CountingTextureService service;
  vt_test::TestTexture solid(1, 32, vt_test::TexturePattern::kFlat);
  vt_test::TestTexture glass(2, 32, vt_test::TexturePattern::kAlphaRamp, kTextureHasAlpha);
  FillVertices(13333);
  MeshTriangleList opaque, translucent;
  Triangles(opaque, 13333);
  Triangles(translucent, 5000);
  for (auto _ : state) {
    // Each pass starts with an empty deferred list, so entries cannot pile up from one iteration
    // to the next.
    RendererOps.deferredTriangleCount = 0;
    for (int k = 0; k < 3; ++k) RendererOps.RenderMeshTriangles(solid.get(), &opaque, 1);  // ~40000 x 1/2
    // Two batches of 5000 under different texture frames make the 10000 deferred triangles two
    // runs with different entries.
    for (int k = 0; k < 2; ++k) {
      RendererOps.textureFrame = k;
      RendererOps.RenderMeshTriangles(glass.get(), &translucent, 1);
    }
    RendererOps.RenderFlushTriangles();
    // GL may queue commands and return; waiting here puts the drawing itself inside the measured
    // time.
    glFinish();
  }
  // Counts submitted triangles, 39999 opaque and 10000 deferred per iteration; the flag multiplies
  // by the iterations and divides by the time.
  state.counters["triangles/s"] = benchmark::Counter(3 * 13333.0 + 10000.0, benchmark::Counter::kIsIterationInvariantRate);
  RendererOps.textureFrame = 0;
  // The entries can still refer to glass, which ends with this function. The whole list is
  // cleared, whatever the deferred count says.
  for (int n = 0; n < DeferredTriangles.GetSize(); ++n) SetDeferredTriangle(DeferredTriangles[n], nullptr, 0);
}

void TextureUploads(benchmark::State& state) {
  if (!OpenDevice()) return state.SkipWithError("no OpenGL");
  vt_test::TestTexture texture(1, 256, vt_test::TexturePattern::kFlat);
  CTextureImage* image = texture.Image(0);
  size_t bytes = static_cast<size_t>(image->pixelCount) * 4;
  for (auto _ : state) {
    // Both qualities are set again on each pass, so every create starts from the same request with
    // nothing resident.
    image->requestedQuality = 4096;
    image->residentQuality = 0;
    RendererOps.RenderCreateTexture(image);
    RendererOps.RenderDestroyTexture(image);
    glFinish();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// The peer: the same levels straight into one texture object.
void TextureUploadsPeer(benchmark::State& state) {
  // Called for its context: the plain GL calls below need one to be current.
  if (!OpenDevice()) return state.SkipWithError("no OpenGL");
  vt_test::TestTexture texture(1, 256, vt_test::TexturePattern::kFlat);
  const uint32_t* texels = static_cast<const uint32_t*>(texture.Image(0)->pixels);
  for (auto _ : state) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const uint32_t* p = texels;
    // Nine levels, from 256 down to 1, stored one after another: p moves 65536 texels past level
    // 0, then 16384, and 87381 in all. Halving 1 gives 0 and ends the loop.
    for (int w = 256, k = 0; w >= 1; w /= 2, ++k) {
      glTexImage2D(GL_TEXTURE_2D, k, static_cast<GLint>(GL_RGB), w, w, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
      p += static_cast<size_t>(w) * w;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    glFinish();
  }
  state.SetBytesProcessed(static_cast<int64_t>(texture.Image(0)->pixelCount) * 4 * state.iterations());
}

void DemoFrame(benchmark::State& state) {
  if (!OpenDevice()) return state.SkipWithError("no OpenGL");
  vt_test::TestTerrain terrain;
  // What the graphics device open sizes.
  ClipRecords.SetSize(64);
  // OpenDevice sizes this list only on its first success, so the small size set here stays for
  // whatever runs later.
  DeferredTriangles.SetSize(64);
  RendererOps.RenderReserveVertices(64, 192);
  vt_test::DemoScene scene(terrain);
  const float black[4] = {0, 0, 0, 1};
  for (auto _ : state) {
    RendererOps.RenderBeginFrame(black, 1);
    scene.Draw();
    glFinish();
  }
  state.counters["triangles"] = scene.SubmittedTriangles();
  // Inverted, the rate becomes the time per triangle.
  state.counters["per_triangle"] = benchmark::Counter(scene.SubmittedTriangles(),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The peer of the frame: as many triangles (200 x 200 pixels each) through glDrawArrays, 1000 a
// call.
void DemoFramePeer(benchmark::State& state) {
  if (!OpenDevice()) return state.SkipWithError("no OpenGL");
  int triangles = static_cast<int>(state.range(0));
  std::vector<GLVertex> vertices(static_cast<size_t>(3 * triangles));
  for (int t = 0; t < triangles; ++t) {
    // Every triangle covers the same 20000 pixels, so 26 of them fill about 520000, more than the
    // 307200 of the window. Fill dominates here, not vertex work.
    const float xy[3][2] = {{100, 100}, {300, 100}, {100, 300}};
    // The values follow the member order of GLVertex: position, then white in r, g, b and a, then
    // zeros. Reordering that struct changes what is drawn here.
    for (int c = 0; c < 3; ++c) vertices[3 * t + c] = {xy[c][0], xy[c][1], 0.5f, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  }
  const float black[4] = {0, 0, 0, 1};
  // glDrawArrays reads every enabled array. No texture coordinates are supplied here, so a pointer
  // left by other drawing would be read instead.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  for (auto _ : state) {
    RendererOps.RenderBeginFrame(black, 1);
    // Both pointers lead into the vector, which must keep its storage until the draws are done.
    // With three components GL takes alpha as 1.
    glColorPointer(3, GL_FLOAT, sizeof(GLVertex), &vertices[0].r);
    glVertexPointer(3, GL_FLOAT, sizeof(GLVertex), &vertices[0].x);
    // 3000 vertices are 1000 whole triangles; the last call takes the remainder. With 26 triangles
    // there is one call of 78 vertices.
    for (int first = 0; first < 3 * triangles; first += 3000)
      glDrawArrays(GL_TRIANGLES, first, 3 * triangles - first < 3000 ? 3 * triangles - first : 3000);
    glFinish();
  }
  // The context is shared, so the array is enabled again for later drawing.
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Benchmarks run in the order registered by default. This one relies on the large lists from
// OpenDevice, so it has to come before DemoFrame, which shrinks them to 64.
BENCHMARK(MeshTrianglesAndFlush)->Unit(benchmark::kMillisecond);
BENCHMARK(TextureUploads)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextureUploadsPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(DemoFrame)->Unit(benchmark::kMillisecond);
// The count is written by hand, so it has to follow the demo scene's triangle count for the two
// times to compare.
BENCHMARK(DemoFramePeer)->Arg(26)->Unit(benchmark::kMillisecond);

}  // namespace
