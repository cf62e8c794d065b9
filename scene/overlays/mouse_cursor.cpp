// The mouse cursor: its shape, size, layers, animated sub-images and the cursor texture.
#include "scene/overlays/mouse_cursor.h"

#include "core/frame_state.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "scene/scene_neighbours.h"
#include "scene/world_renderer.h"
#include "world/game_flow_state.h"

namespace {

// Draws the mouse cursor from a shape value whose four bytes name the frames of up to four layers.
// DrawCursorShape gets the shape from the game flow and the size from the settings, then hands
// each layer to DrawCursorLayer. That reads the frame's header, lets CursorSubImage turn a clock
// into one of four sub-images and places the quad so that the hot spot meets the mouse point. The
// texture is held in WorldRendererResources, where LoadCursorTexture replaces it.
constexpr uint32_t kCursorHidden = 0x4000;
constexpr uint32_t kMapShapes = 36;  // shapes from here on are the map's to choose
constexpr uint32_t kFullQuality = 4096;
constexpr float kCursorDepth = 0.0005f;
constexpr float kNoFog = 255.0f;
constexpr float kTexelInset = 1.0f / 64;
constexpr int kImageTexels = 32;

// 0, 1, 2, 3, 2, 1: the back-and-forth sequence of the other kinds.
constexpr int kPingPong[6] = {0, 1, 2, 3, 2, 1};

bool ScreenYRunsUp() { return !RendererOps.screenYDown; }

// The game mode's animation time: the clock of the animated-once layers.
int64_t AnimationTime() {
  const CGameController* controller = GameModeObject();
  return controller ? controller->GetAnimationTime() : 0;
}

// The two triangles of the quad, the screen-quad adjustments on the sheet coordinates.
void DrawSubImage(int left, int right, int nearEdge, int farEdge, int subImage) {
  const CRendererFields& f = RendererOps;
  float t = f.texCoordScale, half = t / 2;
  // Bit 0 of the sub-image is the column and bit 1 the row. Sub-image 3 with a scale of 1 and no
  // adjustments spans 0.5 + 1/64 to 1 - 1/64 both ways; the inset keeps the neighbouring images
  // from bleeding in.
  int column = subImage & 1, row = (subImage >> 1) & 1;
  float u0 = f.adjustBluredUVLeft + column * half + kTexelInset;
  float u1 = f.adjustBluredUVRight + (column + 1) * half - kTexelInset;
  // The smaller v belongs to the far edge, so the near edge shows the bottom of the image.
  float vFar = f.adjustBluredUVLeft + row * half + kTexelInset;
  float vNear = f.adjustBluredUVRight + (row + 1) * half - kTexelInset;
  const float leftNear[3] = {static_cast<float>(left), static_cast<float>(nearEdge), kCursorDepth};
  const float rightNear[3] = {static_cast<float>(right), static_cast<float>(nearEdge), kCursorDepth};
  const float leftFar[3] = {static_cast<float>(left), static_cast<float>(farEdge), kCursorDepth};
  const float rightFar[3] = {static_cast<float>(right), static_cast<float>(farEdge), kCursorDepth};
  const float white[3] = {f.colourScale, f.colourScale, f.colourScale};
  RendererOps.RenderTriangleFog(leftNear, white, u0, vNear, kNoFog, rightNear, white, u1, vNear, kNoFog, leftFar, white,
                                u0, vFar, kNoFog);
  RendererOps.RenderTriangleFog(rightNear, white, u1, vNear, kNoFog, rightFar, white, u1, vFar, kNoFog, leftFar, white,
                                u0, vFar, kNoFog);
}

}  // namespace

int CursorSubImage(int kind, int64_t counter, int animatedOnce) {
  // Also keeps the remainders below from turning negative and indexing before the table.
  if (counter < 0) return -1;
  if (kind == 0) {
    if (!animatedOnce) return static_cast<int>(counter % 4);
    return counter <= 3 ? static_cast<int>(counter) : -1;
  }
  // Counter 6 is still allowed and wraps to entry 0, so a sequence played once ends on the image
  // it began with: 0, 1, 2, 3, 2, 1, 0, then none.
  if (animatedOnce && counter > 6) return -1;
  return kPingPong[counter % 6];
}

void GetCursorSize(float* width, float* height) {
  int size = WorldRendererSettings.cursorSize;
  if (size == 0) {
    *width = 0.1f * RendererOps.projScaleX;
    *height = -0.1f * RendererOps.projScaleY;
    return;
  }
  *width = static_cast<float>(size);
  *height = ScreenYRunsUp() ? -static_cast<float>(size) : static_cast<float>(size);
}

void DrawCursorLayer(int x, int y, float width, float height, int frame, int animatedOnce) {
  CTexture* cursor = WorldRendererResources.cursor;
  // A frame past the texture's frames has no header to read.
  if (!cursor || frame < 0 || static_cast<uint32_t>(frame) >= cursor->frameCount) return;
  const CTextureImage* image = GetTextureImage(cursor, SelectTextureImage(cursor, static_cast<uint32_t>(frame)));
  if (!image) return;
  BindTexture(cursor, static_cast<uint32_t>(frame), kFullQuality);
  CImageFrameHeader header = GetImageFrameHeader(*image);
  // A period below 1 becomes 1, which avoids a division by zero. With a period of 4, clock 30
  // gives counter 7, which is sub-image 3 for a looping kind 0.
  int64_t period = header.period > 0 ? header.period : 1;
  // Looping layers follow the frame counter. Layers played once follow the game mode's time, and
  // they stay on their first image while there is no game mode.
  int64_t clock = animatedOnce ? AnimationTime() : static_cast<int64_t>(FrameCounter());
  int subImage = CursorSubImage(header.kind, clock / period, animatedOnce);
  if (subImage < 0) return;
  float hx = static_cast<float>(header.hotSpotX), hy = static_cast<float>(header.hotSpotY);
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The hot spot is in texels of a 32-texel image and is scaled to the drawn size. For x = y =
  // 100, a size of 64 and a hot spot of (8, 8), the quad runs from 84 to 148 both ways. A negative
  // height swaps the near and far sides, and the hot spot still lands on y.
  int left = static_cast<int>(fx - hx * width / kImageTexels);
  int right = static_cast<int>(fx + width - hx * width / kImageTexels);
  int nearEdge = static_cast<int>(fy + (kImageTexels - hy) * height / kImageTexels);
  int farEdge = static_cast<int>(fy - height + (kImageTexels - hy) * height / kImageTexels);
  DrawSubImage(left, right, nearEdge, farEdge, subImage);
}

void DrawCursorShape(CMapObject* picked) {
  CSceneGameFlow* flow = GetSceneNeighbours().gameFlow;
  uint32_t shape = flow ? flow->GetCursorShape() : 0;
  // The map's choice replaces the whole shape, including its upper layer bytes. It is asked for
  // before the hidden test, so the call is made even when nothing is drawn.
  if (flow && shape >= kMapShapes) shape = flow->GetCursorForMapPoint(picked, TerrainPick.x, TerrainPick.y);
  if (flow && (flow->InterfaceFlags() & kCursorHidden)) return;
  float width, height;
  GetCursorSize(&width, &height);
  // The screen cursor the frame stored from the mouse at its start, y already turned.
  int x = static_cast<int>(pickX), y = static_cast<int>(pickY);
  // The lowest byte is drawn even when it is 0, whereas 0 in the other bytes means no layer:
  // 0x05000201 draws frames 1 and 2, skips byte 2 and plays frame 5 once.
  DrawCursorLayer(x, y, width, height, shape & 0xFF, 0);
  for (int layer = 1; layer <= 2; ++layer)
    if (uint32_t frame = (shape >> (8 * layer)) & 0xFF) DrawCursorLayer(x, y, width, height, static_cast<int>(frame), 0);
  if (uint32_t frame = shape >> 24) DrawCursorLayer(x, y, width, height, static_cast<int>(frame), 1);
}

int LoadCursorTexture(const char* name) {
  // Loading comes before the release, so a failed load leaves the held cursor usable.
  CTexture* loaded = LoadTexture(name, 1);
  if (!loaded) return 0;
  CTexture*& held = WorldRendererResources.cursor;
  if (held) ReleaseTexture(held);
  held = loaded;
  return 1;
}
