// The renderer table's fillers, the deferred-triangle list's references and the recording back
// end that later tests draw through.
#include "graphics/renderer_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/device_open.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/recording_renderer.h"

namespace {

using Calls = std::vector<std::string>;
using vt_test::PtrText;

CTexture* FakeTexture(uintptr_t n) { return reinterpret_cast<CTexture*>(n * 0x100); }
std::string Released(uintptr_t n) { return "ReleaseTexture(" + PtrText(FakeTexture(n)) + ")"; }
std::string Added(uintptr_t n) { return "AddTextureRef(" + PtrText(FakeTexture(n)) + ")"; }

// The slots as words, in order.
std::vector<uintptr_t> SlotWords() {
  static_assert(sizeof(CRendererSlots) % sizeof(uintptr_t) == 0);
  std::vector<uintptr_t> words(sizeof(CRendererSlots) / sizeof(uintptr_t));
  memcpy(words.data(), static_cast<CRendererSlots*>(&RendererOps), sizeof(CRendererSlots));
  return words;
}

using RendererOpsTest = vt_test::GraphicsFixture;

TEST_F(RendererOpsTest, FillersAnswerNothingOrOne) {
  FillEmpty(RendererOps.RenderCreateTexture);
  FillEmpty(RendererOps.RenderBlendOff);
  FillEmpty(RendererOps.RenderTerrainDecalEx);
  FillReturnOne(RendererOps.RenderAllocTextureMemory);
  EXPECT_EQ(RendererOps.RenderCreateTexture(nullptr), 0);
  RendererOps.RenderBlendOff();
  EXPECT_EQ(RendererOps.RenderTerrainDecalEx(nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14), 0);
  EXPECT_EQ(RendererOps.RenderAllocTextureMemory(nullptr), 1);
}

TEST_F(RendererOpsTest, TheRecorderFillsEverySlot) {
  for (uintptr_t word : SlotWords()) ASSERT_EQ(word, 0u);  // program start: all null
  vt_test::RecordingRenderer recorder;
  recorder.FillTable();
  std::vector<uintptr_t> words = SlotWords();
  for (size_t i = 0; i < words.size(); ++i) EXPECT_NE(words[i], 0u) << "slot " << i;

  // As OpenGL and Direct3D do, it can leave the three slots null that callers test.
  recorder.cursorSlot = recorder.displaySlots = false;
  recorder.FillTable();
  EXPECT_EQ(RendererOps.RenderSetCursorPosition, nullptr);
  EXPECT_EQ(RendererOps.RenderActivateDisplay, nullptr);
  EXPECT_EQ(RendererOps.RenderDeactivateDisplay, nullptr);
}

// Drawing through the recorder records each call and keeps the counters as a back end does.
TEST_F(RendererOpsTest, TheRecorderRecordsCallsAndCountsTriangles) {
  vt_test::RecordingRenderer recorder(eDeviceOpenGL);
  RendererOps.screenWidth = 640;
  RendererOps.screenHeight = 480;
  RendererOps.screenWidthF = 640.0f;
  recorder.FillTable();
  EXPECT_EQ(RendererOps.projScaleY, 320.0f);  // y grows upward on this device
  EXPECT_EQ(RendererOps.colourScale, 1.0f);

  const float clear[4] = {0, 0.5f, 1, 1};
  const float p0[3] = {0, 0, 0.5f}, p1[3] = {10, 0, 0.5f}, p2[3] = {0, 10, 1};
  const float white[3] = {1, 1, 1};
  RendererOps.RenderSetDepthRange(0.25f, 0.75f);
  EXPECT_EQ(RendererOps.RenderBeginFrame(clear, 1), 1);
  EXPECT_EQ(RendererOps.depthFar, 1.0f);  // the frame resets the depth range
  RendererOps.RenderTriangleFogCulled(p0, white, 0, 0, 255, p1, white, 1, 0, 255, p2, white, 0, 1, 128);
  RendererOps.RenderTriangleFogCulled(p0, white, 0, 0, 255, p2, white, 0, 1, 255, p1, white, 1, 0, 255);
  RendererOps.RenderQuad(0, 32, 0, 32, 0, 1, 0, 1, 0xFF0000FFu, 0.001f);
  uint32_t pixels[4] = {};
  recorder.pixel = 0x00123456;
  RendererOps.RenderReadPixels(0, 0, 1, 1, pixels);
  EXPECT_EQ(RendererOps.RenderEndFrame(1), 1);

  EXPECT_EQ(recorder.Calls(),
            (Calls{
                "RenderSetDepthRange(0.25,0.75)",
                "RenderBeginFrame((0,0.5,1,1),1)",
                "RenderTriangleFogCulled((0,0,0.5)(1,1,1) 0 0 fog 255; (10,0,0.5)(1,1,1) 1 0 "
                "fog 255; (0,10,1)(1,1,1) 0 1 fog 128)",
                "RenderTriangleFogCulled((0,0,0.5)(1,1,1) 0 0 fog 255; (0,10,1)(1,1,1) 0 1 fog "
                "255; (10,0,0.5)(1,1,1) 1 0 fog 255)",
                "RenderQuad(0,32,0,32,0,1,0,1,0xFF0000FF,0.001)",
                "RenderReadPixels(0,0,1,1)",
                "RenderEndFrame(1)",
            }));
  EXPECT_EQ(RendererOps.trianglesSubmitted, 4);
  EXPECT_EQ(RendererOps.trianglesDrawn, 3);  // the second triangle is clockwise with y upward
  EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 4), std::vector<uint32_t>(4, 0x00123456u));
}

TEST_F(RendererOpsTest, DeferredEntriesHoldOneReferenceEach) {
  pal::CallLog log;
  log.SetRecording(true);
  vt_test::RecordingTextureService textures(log);
  DeferredTriangles.SetSize(4);

  SetDeferredTriangle(DeferredTriangles[0], FakeTexture(1), 3);
  SetDeferredTriangle(DeferredTriangles[0], FakeTexture(2), 4);  // overwriting releases the old one
  SetDeferredTriangle(DeferredTriangles[1], FakeTexture(2), 5);
  SetDeferredTriangle(DeferredTriangles[1], FakeTexture(2), 6);  // the same texture again
  SetDeferredTriangle(DeferredTriangles[3], FakeTexture(3), 7);
  EXPECT_EQ(log.Calls(), (Calls{Added(1), Added(2), Released(1), Added(2), Added(2), Released(2), Added(3)}));
  EXPECT_EQ(DeferredTriangles[0].textureFrame, 4);
  EXPECT_EQ(DeferredTriangles[1].textureFrame, 6);

  // Shrinking releases the dropped entries; the frame textures are every entry, used or not.
  log.ClearCalls();
  RendererOps.deferredTriangleCount = 1;
  DeferredTriangles.SetSize(3);
  EXPECT_EQ(log.Calls(), Calls{Released(3)});
  log.ClearCalls();
  ReleaseFrameTextures();
  EXPECT_EQ(log.Calls(), (Calls{Released(2), Released(2)}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(DeferredTriangles[i].texture, nullptr);
  log.ClearCalls();
  ReleaseFrameTextures();
  EXPECT_TRUE(log.Calls().empty());
}

}  // namespace
