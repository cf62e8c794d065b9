// The render switches, the fog mode, the scene's console variables and its option sink.
#include "scene/render_switches.h"

#include "core/console.h"
#include "core/option_sinks.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/environment_file.h"
#include "scene/scene_neighbours.h"

namespace {

// Keeps the scene's switches and tuning values as globals and offers them to the option code
// through one sink object. Flag changes from either route end in ChangeSwitch, which also updates
// the values that depend on a switch. The game options are different: they live with the game flow
// and are reached through GameOptions. These start values repeat the initialiser of
// RenderSwitches, so the two lists must be changed together.
constexpr int32_t kStartSwitches[eRenderSwitchCount] = {1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0};

bool IsSwitchNumber(int number) { return number >= 0 && number < eRenderSwitchCount && number != 3 && number != 4; }

// The old value is read before it is overwritten, because the images are released only on a real
// change; setting switch 13 twice releases them once.
void ChangeSwitch(int number, int32_t value) {
  if (!IsSwitchNumber(number)) return;
  int32_t old = RenderSwitches[number];
  RenderSwitches[number] = value;
  if (number == eSwitchSnow) MeshSnowLayer = value;
  // The terrain batches are bound at the lower quality too.
  if (number == eSwitchLowResTextures) TerrainQualityReduction = value;
  // The images load again at the other quality.
  if (number == eSwitchLowResTextures && old != value) ReleaseAllRegisteredImages();
}

// The renderer may leave this entry null, which counts as no vertex fog.
int RendererFogsPerVertex() {
  return RendererOps.RenderSupportsVertexFog && RendererOps.RenderSupportsVertexFog() != 0;
}

// The game options' values that the scene reads, kept by the game flow.
CSceneGameOptions* GameOptions() {
  // Without an installed game flow there is nowhere to keep the options, so the setters that use
  // this drop the value.
  CSceneGameFlow* flow = GetSceneNeighbours().gameFlow;
  return flow ? &flow->GameOptions() : nullptr;
}

class CSceneOptions : public CSceneOptionSink {
 public:
  // The leading :: picks the free function; without it the method would call itself.
  void SetFogMode(int mode) override { ::SetFogMode(mode); }
  int GetFogMode() const override { return FogMode; }
  void SetRenderFlag(int kind) override { ::SetRenderFlag(kind); }
  void ClearRenderFlag(int kind) override { ::ClearRenderFlag(kind); }
  void SetMeshShadows(int on) override {
    if (CSceneGameOptions* options = GameOptions()) options->meshShadows = on;
  }
  void SetMeshSpots(int on) override {
    if (CSceneGameOptions* options = GameOptions()) options->meshSpots = on;
  }
  // Any non-zero value is stored as 1 here, while the two mesh options above keep the number they
  // are given.
  void SetDynamicSelection(int on) override {
    if (CSceneGameOptions* options = GameOptions()) options->dynamicSelection = on ? 1 : 0;
  }
  void SetShinningSideColor(int on) override {
    if (CSceneGameOptions* options = GameOptions()) options->shinningSideColor = on ? 1 : 0;
  }
  void SetTunnelAmbientLight(float red, float green, float blue) override {
    TunnelAmbientLevel[0] = red;
    TunnelAmbientLevel[1] = green;
    TunnelAmbientLevel[2] = blue;
  }
  // The next frame raises the tiny view distance to the new minimum.
  void SetMinDrawDistance(float distance, float viewDistance) override {
    MinDrawDistance = distance;
    ViewDistance = viewDistance;
  }
  // No scene drawing reads a per-campaign switch yet; they are kept for those that will.
  void ClearCampaignSwitches() override { rendererCampaignSwitch = terrainCampaignSwitch = 0; }

  int rendererCampaignSwitch = 0;
  int terrainCampaignSwitch = 0;
};

}  // namespace

int32_t RenderSwitches[eRenderSwitchCount] = {1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0};
int32_t FogMode = 2;
int32_t FogSmoothPasses = 10;
int32_t CloudShadows = 1;
float TunnelAmbientLevel[3] = {0.3f, 0.3f, 0.3f};
float MinDrawDistance = 130.0f;
float ViewDistance = 50.0f;

void SetRenderFlag(int number) { ChangeSwitch(number, 1); }
void ClearRenderFlag(int number) { ChangeSwitch(number, 0); }
int IsRenderFlagSet(int number) {
  return number >= 0 && number < eRenderSwitchCount && RenderSwitches[number] != 0;
}

// Only a request for 2 is replaced: without vertex fog 2 is stored as 1, and other modes are
// stored unchanged and unchecked.
void SetFogMode(int mode) { FogMode = mode == 2 && !RendererFogsPerVertex() ? 1 : mode; }

int IsViewUnderground() {
  const CCamera* camera = GetPresetCamera(-1);
  return camera && camera->underground;
}

// The answer is worked out at each call and FogMode stays as it was, so with mode 2 set the result
// returns to 2 once the view leaves the underground, unless the level asks for black fog.
int GetEffectiveFogMode() {
  if (FogMode == 2 && (EnvironmentBlackFog || IsViewUnderground())) return 1;
  return FogMode;
}

int RegisterSceneConsoleEntries() {
  CConsoleEntry entry;
  // Both registrations run before their results are combined, so a failed first one does not skip
  // the second.
  int smooth = RegisterConsoleEntry(entry.InitIntVariable("Graph.Fog.Smooth", &FogSmoothPasses).SetRange(0, 10));
  int clouds = RegisterConsoleEntry(entry.InitIntVariable("Graph.Cloud.Shadows", &CloudShadows).SetRange(0, 1));
  return smooth && clouds;
}

// Writes the switches directly instead of through ChangeSwitch, so no images are released here.
// TerrainQualityReduction goes to 0 to agree with the start value of switch 13.
void ResetRenderSwitches() {
  for (int i = 0; i < eRenderSwitchCount; ++i) RenderSwitches[i] = kStartSwitches[i];
  TerrainQualityReduction = 0;
  FogMode = 2;
  FogSmoothPasses = 10;
  CloudShadows = 1;
  TunnelAmbientLevel[0] = TunnelAmbientLevel[1] = TunnelAmbientLevel[2] = 0.3f;
  MinDrawDistance = 130.0f;
  ViewDistance = 50.0f;
}

CSceneOptionSink& SceneOptionSink() {
  // Built at the first call and shared by all later ones, so the campaign switches persist between
  // calls.
  static CSceneOptions sink;
  return sink;
}
