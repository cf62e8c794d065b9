// The camera views of a world frame and the pass order within each.
#include "scene/world_views.h"

#include <algorithm>

#include "core/frame_state.h"
#include "core/random.h"
#include "graphics/camera.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "scene/environment_file.h"
#include "scene/lava_surface.h"
#include "scene/object_drawing.h"
#include "scene/render_switches.h"
#include "scene/scene_neighbours.h"
#include "scene/terrain_preparation.h"
#include "scene/terrain_textures.h"
#include "scene/tunnels/tunnel_walls.h"
#include "scene/tunnels/underground_terrain.h"
#include "scene/world_frame_passes.h"
#include "scene/world_renderer.h"
#include "world/game_flow_state.h"
#include "world/map_object.h"

namespace {

// Draws the camera presets one after another into a single frame, each in its own rectangle.
// ForEachView fixes the order, and both FindClearColour and DrawWorldViews go through it, so the
// clear colour belongs to the view that is drawn first. DrawView sets up picking, fog, camera
// shake and projection for the active preset before DrawViewWorld runs the passes. The passes
// share the renderer's state and the deferred triangle queue, so their order matters. Activating a
// preset changes globals such as currentPreset, and both public functions therefore reactivate the
// current preset once they have visited a view.
constexpr float kShakeDivisor = 2304.0f;
constexpr float kNearQuadDepth = 0.001f;

// Tells DrawView whether to skip the rectangle's clear (first) or its seal (last); a single view
// is both.
struct CViewPlace {
  bool first, last;
};

// The byte of a colour component in 0..1.
uint32_t ColourByte(float c) { return static_cast<uint32_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Red goes in the lowest byte: {1, 0.5, 0} packs to 0xFF0080FF.
uint32_t PackOpaque(const float* rgb) {
  return 0xFF000000u | ColourByte(rgb[2]) << 16 | ColourByte(rgb[1]) << 8 | ColourByte(rgb[0]);
}

bool CursorInView(const CScreenCursor& cursor) {
  // Left and top are inside, right and bottom outside, so a cursor on the edge shared by two
  // adjoining views counts for one of them.
  return cursor.x >= currentPreset.left && cursor.x < currentPreset.right && cursor.y >= currentPreset.top &&
         cursor.y < currentPreset.bottom;
}

// The shake of the view's camera moves its target by a random offset; the explosions drawn since
// the last view set the next amplitude.
void ShakeCamera() {
  CCamera* camera = GetPresetCamera(-1);
  if (!camera) return;
  float amplitude = camera->shakeAmplitude;
  // While paused or locked the camera stays put, but its amplitude is still replaced below.
  if (amplitude > 0.0f && !IsSimulationPaused() && !camera->shakeLocked) {
    int r1 = 128 - RuntimeRand() % 256;
    int r2 = 128 - RuntimeRand() % 256;
    // The divisor scales the random steps: at amplitude 18 a step of 128 moves the target by 128 x
    // 18 / 2304 = 1 unit.
    PlaceCameraForPreset(camera->x + r2 * amplitude / kShakeDivisor, camera->y + r1 * amplitude / kShakeDivisor,
                         -1.0f, -1.0f, -1.0f, -1, 1);
  }
  camera->shakeAmplitude = static_cast<float>(WorldFrameShared.shakeAccumulator);
  // Emptied after being handed over, so each sum of explosions shakes one view's camera once.
  // Without a camera the early return leaves the sum standing.
  WorldFrameShared.shakeAccumulator = 0;
  // The view draws from the moved record.
  CopyCameraRecord(&currentCamera, camera);
}

void ClearViewRect() {
  float black[3] = {0, 0, 0};
  // The same choice between fog colour and black as in FindClearColour, so later views get a
  // background like the first one's.
  const float* colour = GetEffectiveFogMode() == 2 ? DayLight.fogColour : black;
  RendererOps.RenderSetTexture(0);
  RendererOps.RenderSetDepthTest(0);
  const CCameraPreset& p = currentPreset;
  // Lies just in front of the far depth, leaving the view's own drawing nearer than its
  // background.
  RendererOps.RenderQuadLit(p.left, p.right, p.top, p.bottom, 0, 1, 0, 1, PackOpaque(colour),
                            RendererOps.depthFar - 0.001f);
  RendererOps.RenderSetDepthTest(1);
}

// An invisible quad at the near depth keeps later views out of this one.
void SealViewRect() {
  RendererOps.RenderSetTexture(0);
  RendererOps.RenderBlendAlpha();
  RendererOps.RenderSetDepthTest(0);
  RendererOps.RenderSetDepthWrite(1);
  const CCameraPreset& p = currentPreset;
  // Colour 0 has alpha 0, so under alpha blending the picture stays as it is while the near depth
  // is written across the rectangle.
  RendererOps.RenderQuad(p.left, p.right, p.top, p.bottom, 0, 1, 0, 1, 0, kNearQuadDepth);
  RendererOps.RenderSetDepthTest(1);
  RendererOps.RenderBlendOff();
}

void FlushTranslucentTriangles() {
  // Translucent triangles are still tested against the depth buffer but do not write to it, so
  // they do not hide one another.
  RendererOps.RenderSetDepthWrite(0);
  RendererOps.RenderFlushTriangles();
  RendererOps.RenderSetDepthWrite(1);
  // DrawViewWorld flushes twice; without the reset the second flush would start with the first
  // one's triangles still counted.
  RendererOps.deferredTriangleCount = 0;
}

// The target cursor of each arcade player's auto-aim target.
void DrawAutoAimTargets() {
  CSceneArcade* arcade = GetSceneNeighbours().arcade;
  const CArcadePlayerSlot* slots = nullptr;
  int count = arcade ? arcade->GetPlayerSlots(&slots) : 0;
  for (int i = 0; i < count; ++i) {
    int player = slots[i].playerIndex;
    CMapObject* target = slots[i].helicopter ? arcade->GetAutoTarget(player) : nullptr;
    // There are two cursor models, so a slot whose player index is not 0 or 1 draws nothing.
    CObjectModel* model = player >= 0 && player < 2 ? WorldRendererResources.targetCursors[player] : nullptr;
    if (!target || !model) continue;
    // The negated pitch wraps within a byte, so 10 is passed as 246.
    SetObjectTransform(target->x, target->y, target->z, target->heading, static_cast<uint8_t>(-target->pitch),
                       target->roll);
    RendererOps.textureFrame = 0;
    model->Draw(target, 0, 0);
  }
}

void DrawUndergroundStart() {
  // The collected objects feed the later passes, so collecting comes first here and in
  // DrawSurfaceStart. Specular is set in both because the setting carries over from the previous
  // view.
  CollectVisibleObjects(1);
  RendererOps.RenderSetSpecular(0);
  ClearDecalBuffers();
  DrawUndergroundTerrain();
}

void DrawSurfaceStart() {
  CollectVisibleObjects(0);
  RendererOps.RenderSetSpecular(1);
  DrawTerrainSurface();
  DrawObjectShadows();
  for (int set : {-1, -2, -6}) RendererOps.RenderDrawBuffers(set);
}

void DrawViewWorld(CPersistentObject** picked) {
  bool underground = IsViewUnderground() != 0;
  ComputeTerrainFog();
  if (underground)
    DrawUndergroundStart();
  else
    DrawSurfaceStart();
  DrawLavaSurface();
  DrawWorldObjects(picked);
  if (!underground) RendererOps.RenderDrawBuffers(-3);
  DrawEffectGroups(0, 4);
  DrawShadowDecals();
  RendererOps.RenderDrawBuffers(-5);
  RendererOps.RenderDrawBuffers(-4);
  DrawEffectGroups(4, 8);
  // Fog is off just for the light spots and must be back on before the translucent triangles and
  // the remaining effects.
  RendererOps.RenderEnableFog(0);
  DrawObjectLightSpots();
  DrawHelicopterLightSpots();
  RendererOps.RenderEnableFog(1);
  FlushTranslucentTriangles();
  if (GameState != kGameStateEditor) DrawAutoAimTargets();
  DrawEffectGroups(8, 12);
  // Draws what effect layers 8-11 may have queued since the first flush.
  FlushTranslucentTriangles();
  if (underground)
    DrawTranslucentTunnelWalls();
  else
    DrawWeather();
  // picked itself must not be null, though the object it points to may be.
  DrawObjectIndicators(static_cast<CMapObject*>(*picked));
}

// One view of the active preset; 1 when the cursor lay in it.
int DrawView(const CScreenCursor& cursor, CViewPlace place, CPersistentObject** picked) {
  // Objects are drawn once per stamp, so without a new one an object shown in an earlier view
  // would be missing from this one.
  ++RendererOps.frameStamp;
  RendererOps.deferredTriangleCount = 0;
  UpdateDayLight();
  int inView = CursorInView(cursor) ? 1 : 0;
  if (inView)
    BeginTerrainPick();
  else
    EndTerrainPick();
  WorldFrameShared.cursorInView = inView;
  float scale = RendererOps.colourScale;
  float fog[4] = {DayLight.fogColour[0] * scale, DayLight.fogColour[1] * scale, DayLight.fogColour[2] * scale, 1};
  RendererOps.RenderSetFogColor(fog);
  ResetVisibleRect();
  ShakeCamera();
  // Follows ShakeCamera, which may have moved the camera record that the view draws from.
  UpdateProjection();
  if (!place.first) ClearViewRect();
  // A view whose terrain cannot be prepared draws no world, but it is still sealed and still
  // reports the cursor.
  if (PrepareTerrainFrame()) DrawViewWorld(picked);
  if (!place.last) SealViewRect();
  return inView;
}

// Every other preset first, the current one last (i = count).
template <class Visit>
void ForEachView(int current, Visit visit) {
  int count = CameraPresetArray.GetSize();
  // The extra step i = count stands for the current preset: with three presets and current 1, the
  // visits are 0, 2, 1. Presets that do not activate are skipped, and a visit returning false ends
  // the walk with its preset still active.
  for (int i = 0; i <= count; ++i) {
    if (i == current) continue;
    if (!SetCameraPreset(i == count ? current : i)) continue;
    if (!visit(i == count)) return;
  }
}

}  // namespace

void FindClearColour(float colour[4]) {
  colour[0] = colour[1] = colour[2] = colour[3] = 0.0f;
  int current = currentPresetIndex;
  if (current < 0) return;
  ForEachView(current, [&](bool) {
    UpdateDayLight();
    if (GameState < kGameStateFrontEnd && GetEffectiveFogMode() == 2) {
      std::copy(DayLight.fogColour, DayLight.fogColour + 3, colour);
      colour[3] = 1.0f;
    }
    SetCameraPreset(current);
    // Stops after the first view that activates, since that one decides the clear colour.
    return false;
  });
}

int DrawWorldViews(const CScreenCursor& cursor, CPersistentObject** picked) {
  int current = currentPresetIndex;
  if (GameState >= kGameStateFrontEnd || current < 0) return 0;
  bool first = true;
  int picking = 0;
  ForEachView(current, [&](bool last) {
    if (DrawView(cursor, {first, last}, picked)) picking = 1;
    // Cleared inside the visit, so a preset that failed to activate does not use up the first
    // place.
    first = false;
    return true;
  });
  RendererOps.RenderSetDepthTest(1);
  RendererOps.RenderBlendOff();
  SetCameraPreset(current);
  return picking;
}
