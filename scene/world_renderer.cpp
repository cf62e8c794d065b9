// The world renderer's start and shutdown, its console entries, the shown texture and the
// banner frames.
#include "scene/world_renderer.h"

#include <cstring>
#include <string>

#include "core/console.h"
#include "graphics/device_open.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "scene/environment_file.h"
#include "world/game_object.h"
#include "world/map_object.h"
#include "world/param_database.h"
#include "world/param_records.h"

// Brings the renderer up and down around the graphics device and owns the textures and models that
// last the whole run. InitWorldRenderer opens the device first, then fills the draw lists and the
// resource slots through Hold; ShutdownWorldRenderer empties the slots through Drop. The console
// entries write straight into WorldRendererSettings, which the frame code reads while drawing. All
// three globals have static storage, so the resource slots start out null.
CWorldDrawLists WorldDrawLists;
CWorldRendererResources WorldRendererResources;
CWorldRendererSettings WorldRendererSettings;

namespace {

// A starting length for the lists, whose entries are all set to null below.
constexpr int kListStart = 200;
constexpr uint32_t kBannerSize = 32;

// The order fixes each model's index in effectMeshes, and the count must match that array and the
// loop in LoadHeldResources.
const char* const kEffectMeshNames[11] = {"Noise", "Scream", "Disable", "DisableBuilding", "expl_shockwave_mesh",
                                          "expl_sfera_mesh", "expl_nuclear_mesh1", "expl_nuclear_mesh2",
                                          "expl_nuclear_mesh3", "expl_nuclear_mesh4", "NoPower"};
const char* const kPowerUpTypes[5] = {"ARTIFACT_INVISIBILITY", "ARTIFACT_INVULRENABILITY", "ARTIFACT_SPEED",
                                      "ARTIFACT_DOUBLEPOINTS", "ARCADE_MISSILE_NUKE"};

// Takes over the caller's counted reference. The argument is loaded before the call, so when a
// reload returns the same texture, the new reference already exists when the old one is released.
void Hold(CTexture*& slot, CTexture* loaded) {
  if (slot) ReleaseTexture(slot);
  slot = loaded;
}
void Hold(CObjectModel*& slot, CObjectModel* loaded) {
  if (slot) ReleaseObjectModel(slot);
  slot = loaded;
}
// Leaves the slot null, so dropping it again releases nothing.
void Drop(CTexture*& slot) { Hold(slot, nullptr); }
void Drop(CObjectModel*& slot) { Hold(slot, nullptr); }

void SizeDrawLists() {
  WorldDrawLists.meshes.SetSize(kListStart);
  for (auto& layer : WorldDrawLists.layers) layer.SetSize(kListStart);
  for (int i = 0; i < kListStart; ++i) {
    WorldDrawLists.meshes[i] = nullptr;
    for (auto& layer : WorldDrawLists.layers) layer[i] = nullptr;
  }
}

void LoadHeldResources() {
  CWorldRendererResources& r = WorldRendererResources;
  Hold(r.cursor, LoadTexture("Interface\\CursorsMM.tex", 1));
  Hold(r.sideColourTest, LoadTexture("Textures\\sidecolor.tex", 1));
  for (int i = 0; i < 11; ++i) Hold(r.effectMeshes[i], GetObjectModel(kEffectMeshNames[i]));
  Hold(r.sideColour, LoadTexture("Textures\\SideColor.tex", 1));
  Hold(r.leader, LoadTexture("Textures\\Leader.tex", 1));
  Hold(r.targetCursors[0], GetObjectModel("TARGETCURSOR1"));
  Hold(r.targetCursors[1], GetObjectModel("TARGETCURSOR2"));
  Hold(r.selection, LoadTexture("Textures\\Selection.tex", 1));
  Hold(r.treeShadows, LoadTexture("Textures\\TreeShadows.tex", 1));
}

void MakeBannerTexture() {
  Hold(WorldRendererResources.banner,
       CreateBlankTexture(kBannerSize, kBannerSize, kBannerFrames, 0, "Textures\\Banner.tex", -1));
  // Must follow the Hold above, because ClearBannerTexture finds the texture through
  // WorldRendererResources.
  for (int i = 0; i < kBannerFrames; ++i) ClearBannerTexture(i);
}

// Entry player x 5 + k: the model of the k-th power-up type, its name ending in "2" for player 1.
void LoadPowerUpModels() {
  for (int player = 0; player < 2; ++player)
    for (int k = 0; k < 5; ++k) {
      // Player 1 with k = 2 looks up "ARTIFACT_SPEED2" and fills entry 7; player 0 uses the plain
      // name and fills entry 2.
      std::string name = std::string(kPowerUpTypes[k]) + (player == 1 ? "2" : "");
      CParamRecord* record = GetParamRecord(FindParamType(name.c_str()));
      const char* model = record ? record->GetText(eCellModel) : nullptr;
      // A type without a record or model name leaves its slot null, and any model held there
      // before is released. The parameter database must therefore be filled before
      // InitWorldRenderer runs.
      Hold(WorldRendererResources.powerUps[player * 5 + k], model ? GetObjectModel(model) : nullptr);
    }
}

}  // namespace

int InitWorldRenderer(int deviceIndex, pal::Window* window) {
  // The one failure that stops the start. A texture or model that comes back null later just
  // leaves its slot null, and the function still returns 1.
  if (!OpenGraphicsDevice(deviceIndex, window)) return 0;
  SizeDrawLists();
  // An object listed in several squares is drawn once per frame stamp.
  BindQueryCounter(0, reinterpret_cast<const uint32_t*>(&RendererOps.frameStamp));
  LoadHeldResources();
  MakeBannerTexture();
  SetStartLighting();
  ReadLightsBlock(nullptr);
  LoadPowerUpModels();
  return 1;
}

void ShutdownWorldRenderer(int restoreWindow) {
  CWorldRendererResources& r = WorldRendererResources;
  Drop(r.cursor);
  Drop(r.sideColourTest);
  CloseGraphicsDevice(restoreWindow);
  for (CTexture** texture : {&r.sideColour, &r.leader, &r.selection, &r.treeShadows, &r.banner}) Drop(*texture);
  for (CObjectModel*& model : r.effectMeshes) Drop(model);
  for (CObjectModel*& model : r.targetCursors) Drop(model);
  for (CObjectModel*& model : r.powerUps) Drop(model);
  // Undoes the binding made at the start, so object queries no longer read frameStamp through the
  // stored address.
  BindQueryCounter(0, nullptr);
}

int RegisterWorldRendererConsole() {
  // The variables are bound by address, so a console change is seen by the next code that reads
  // the setting.
  CWorldRendererSettings& s = WorldRendererSettings;
  CConsoleEntry entries[7];
  entries[0].InitIntVariable("Graph.Banners", &s.showBanners).SetRange(0, 1);
  entries[1].InitIntVariable("Graph.PlacementTest", &s.placementTest).SetRange(0, 1);
  entries[2].InitIntVariable("Graph.ShowSidecolor", &s.showSideColour).SetRange(0, 1);
  entries[3].InitIntVariable("Graph.Cursor.Size", &s.cursorSize).SetRange(0, 256);
  // Typed without an argument, the command receives the empty string, which makes DrawShownTexture
  // draw nothing.
  entries[4].InitCommandString("Graph.Texture.Show", ShowTextureCommand).SetDefaultArgument("");
  // Holds a squared distance, and SetDetailLevel overwrites whatever was typed here with 400 or
  // 25.
  entries[5].InitFloatVariable("Graph.LowRes.Distance", &s.lowResDistance);
  entries[6].InitCommandString("Graph.Interface.lights", ReadLightsBlock);
  for (const CConsoleEntry& entry : entries)
    if (!RegisterConsoleEntry(entry)) return 0;
  return 1;
}

// Just stores the name; DrawShownTexture does the loading while a frame is drawn. Null counts as
// empty.
void ShowTextureCommand(const char* text) { WorldRendererSettings.shownTexture = text ? text : ""; }

void ClearBannerTexture(int bannerIndex) {
  CTexture* banner = WorldRendererResources.banner;
  // The last test covers a texture that holds fewer images than kBannerFrames.
  if (!banner || bannerIndex < 0 || bannerIndex >= kBannerFrames || bannerIndex >= banner->images.GetSize()) return;
  CTextureImage* image = banner->images[bannerIndex];
  // Four bytes a pixel: 32 x 32 x 4 = 4096 bytes, so the image must be of the size
  // MakeBannerTexture asked for.
  if (image && image->pixels) memset(image->pixels, 0, size_t{kBannerSize} * kBannerSize * 4);
}
