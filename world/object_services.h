// What world objects and the level grid ask of the graphics layer, the scene, the sound system,
// the script runtime, the game flow, the arcade mode, the units' own code and the game script
// interface. Each of those installs its
// implementation; until then the stand-ins here give what those services give when they have
// nothing loaded.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/guid.h"
#include "world/position.h"

// Defined by the services that make them; the world only holds and hands them back.
class CObjectModel;
class CSoundBank;
class CSoundPack;
class CRandom;
class CScriptProgram;
class CTexture;
class CWorld;
class CGameObject;
class CPlayerGroup;
class CUnitDescription;
struct CGridRect;

// The map panel's sign pictures: how many, and per picture the value a sign's time is divided by.
struct CMapSignPictures {
  int count = 0;
  const int32_t* values = nullptr;
};

// Object models, cached by name (without regard to case) and counted.
class CModelServices {
 public:
  virtual ~CModelServices() = default;
  // The model with a new reference, or null when it cannot be had.
  virtual CObjectModel* GetObjectModel(const char* name) = 0;
  virtual void ReleaseObjectModel(CObjectModel* model) = 0;
  // Non-zero when the model has the attachment point: its offset turned by the heading.
  virtual int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) = 0;
  // The same turned by a right angle (0 to 3); 0 when the model has no such point.
  virtual int RotateAttachPointQuarter(const CObjectModel* model, int index, int quarter, CPosition* out) {
    return 0;
  }
  // The frame count of the model's looping animation.
  virtual int GetLoopFrameCount(const CObjectModel* model) = 0;
  // The frame count of the model's one-shot animation; 0 without one.
  virtual int GetOneShotFrameCount(const CObjectModel* model) { return 0; }
  // The footprint word of a heading sector (0 to 3): a 4 x 4 cell mask in bits 0-15, bit
  // 15 - (row x 4 + column), the anchor row in bits 28-29 and the anchor column in bits 30-31.
  virtual uint32_t GetFootprint(const CObjectModel* model, int sector) = 0;
  // The link mask of a heading sector: from bit 63 down, four corner bits per footprint position.
  virtual uint64_t GetLinkMask(const CObjectModel* model, int sector) = 0;
  // The base extents: front, left, right and back.
  virtual void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) = 0;
  virtual int GetModelHeight(const CObjectModel* model) = 0;
  // The 16 heights of the footprint cells, row by row; the first is the model height. A model
  // without them gives the model height first and 0 for the rest.
  virtual void GetFootprintHeights(const CObjectModel* model, uint16_t heights[16]) {
    for (int i = 0; i < 16; ++i) heights[i] = 0;
    heights[0] = static_cast<uint16_t>(GetModelHeight(model));
  }
  // The two mount bytes of an attachment point (centre heading, half-arc); both left as they
  // are and 0 answered when the model has no such point.
  virtual int GetMountAngles(const CObjectModel* model, int index, uint8_t* centre, uint8_t* halfArc) {
    return 0;
  }
  // A mesh slot's point (a weapon's muzzle) at the heading and pitch; 0 when the model has none.
  virtual int GetMeshSlotPosition(const CObjectModel* model, int slot, uint8_t heading, uint8_t pitch,
                                  CPosition* out) {
    return 0;
  }
  // The elevation limit of a weapon's model (its pitch range); 0 until the models answer it.
  virtual int GetElevationLimit(const CObjectModel* model) { return 0; }
  // The frame count of an animation channel 0 to 3 (a building's connector parts are channels
  // 0 and 1); 0 for another channel or a model without that animation.
  virtual int GetChannelFrameCount(const CObjectModel* model, int channel) = 0;
};

// The scene's terrain drawing after the grid of a rectangle changed.
class CSceneServices {
 public:
  virtual ~CSceneServices() = default;
  // Recomputes the terrain's slope factors inside the rectangle after its heights changed;
  // nothing with the skip flag. The grid rebuild answers its result.
  virtual int RecomputeSlopeFactors(const CGridRect& rect, int skip) = 0;
  // Holds the image of the world's terrain texture while the rectangle's terrain colours are
  // drawn into it, then releases it.
  virtual void RedrawTerrainTexture(CWorld* world, CTexture* texture, const CGridRect& rect) = 0;
  // Loads the terrain's textures and reads its environment file from the texture's logical name
  // ("Terrains\<name>.tex"); 0 when the textures cannot be loaded.
  virtual int ReadEnvironmentFile(const char* terrainTextureName) = 0;
};

// The game flow's map panel and loading progress.
class CGameFlowServices {
 public:
  virtual ~CGameFlowServices() = default;
  // The world the map panel shows, or null.
  virtual CWorld* GetMapPanelWorld() = 0;
  // Draws or erases one object's symbol in the map panel's tiles.
  virtual void DrawMapSymbol(int mode, int cellX, int cellY, int level, uint16_t sideBits, int colour,
                             int show) = 0;
  // Redraws one cell in the layers of the bits: 1 class, 2 liquid, 8 corner kind.
  virtual void RedrawMapCells(int layers, int cellX, int cellY, int level) = 0;
  // Redraws a rectangle in all layers (level -1: both).
  virtual void RedrawMapRect(const CGridRect& rect, int level, int flag) = 0;
  // The side bits whose objects the map panel shows.
  virtual uint16_t GetMapShownSides() = 0;
  virtual void AdvanceLoadingPhase(int phase) = 0;
  // Until the game flow has worlds to redraw and a loading screen, these do nothing.
  // Refreshes the world, or every world when null, after a setting or the terrain changed.
  virtual void RefreshWorlds(CWorld* world, int flags) {}
  // Redraws the loading screen with the level's display name.
  virtual void DrawLoadingScreen(const CWideStr& text) {}
  // The map panel's sign pictures; 0 while there are none.
  virtual int GetMapSignPictures(CMapSignPictures* pictures) { return 0; }
  // Whether the map panel is open.
  virtual int IsMapPanelActive() { return 0; }
  // Whether the two cells fall on different pixels of the map panel; 0 without a map panel.
  virtual int MapPixelChanged(int x1, int y1, int x2, int y2) { return 0; }
  // Weighs the loading phases for a level of that terrain over the rectangle.
  virtual void ComputeMissionLoadWeights(const pal::Guid& terrain, const CGridRect& rect, int argument) {}
  // The identity of the file the resource path pattern and name give
  // (FormatResourcePath(id, format, name)), all zero when the file system does not know it.
  virtual pal::Guid FindResourceFile(uint32_t id, const char* format, const char* name);
};

// Sound banks of object types and sound packs by name, counted.
class CSoundServices {
 public:
  virtual ~CSoundServices() = default;
  // The bank of a sound data type with a new reference, or null.
  virtual CSoundBank* GetSoundBank(int32_t type) = 0;
  virtual void ReleaseSoundBank(CSoundBank* bank) = 0;
  // The pack "Sounds\<name>.wpk" with a new reference, or null.
  virtual CSoundPack* GetSoundPack(const char* name) = 0;
  virtual void ReleaseSoundPack(CSoundPack* pack) = 0;
  // A random sample of the group of the bank's slot, centred, at most one per 60 sound updates;
  // the object (or none) is where it plays.
  virtual void PlayObjectBankSound(CGameObject* object, CSoundBank* bank, int slot, int group) = 0;
  // The race's special music track (which 1: the end of the track is near); until the music
  // plays, nothing.
  virtual void PlayRaceSpecialTrack(int32_t race, int which) {}
};

// Compiled script programs, shared by file identity.
class CScriptServices {
 public:
  virtual ~CScriptServices() = default;
  // The program with a new reference, or null when none of that identity can be loaded.
  virtual CScriptProgram* LoadByIdentity(const pal::Guid& identity) = 0;
  virtual void Release(CScriptProgram* program) = 0;
  // The game's shared generator, which the scripts' Random draws from; the world keeps it.
  CRandom& GameRandom();
};

// What players ask when scripts save units and restore them elsewhere: the unit's own code fills
// and applies the description, the script interface searches the free place.
class CSavedUnitServices {
 public:
  virtual ~CSavedUnitServices() = default;
  // The unit fills the description from itself: its placement record and its nine state dwords.
  virtual void StoreUnit(CGameObject* unit, CUnitDescription* description) = 0;
  // The free place for the object nearest to the cell on the level of the world; 1 with the
  // found cell in place of the given one, 0 when there is none.
  virtual int FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY) = 0;
  // The object takes the description's state at the cell found for it.
  virtual void RestoreUnit(CGameObject* object, const CUnitDescription& description, int cellX, int cellY,
                           int level) = 0;
};

class CArcadeServices {
 public:
  virtual ~CArcadeServices() = default;
  // Loads the arcade HUD's textures and sounds; the resource cache pass calls it.
  virtual void PreloadArcadeHudResources() = 0;
  // The track's calls on the game mode's HUD; until the arcade mode is built, nothing.
  // Shows (1) or hides (0) the fork arrows; highlights the left one for a negative steer.
  virtual void ShowJunctionArrows(int show) {}
  virtual void SelectJunctionArrow(int32_t steer) {}
  // The end of the track was reached, and the position ran past it.
  virtual void ArcadeTrackEndReached(int value) {}
  virtual void ArcadeTrackFinished() {}
  // The race of the game mode's player; -1 without one.
  virtual int32_t GetGameModePlayerRace() { return -1; }
  // The game mode's two helicopter slots (player 0 and 1); empty until the arcade mode is built.
  virtual CGameObject* GetHelicopter(int player) { return nullptr; }
  // Position and heading of the player's helicopter; all 0 when the slot is empty.
  virtual void GetPlayerPosition(int player, CPosition* position, uint8_t* heading) {
    *position = CPosition{};
    *heading = 0;
  }
  // The nearest other flying unit or arcade enemy aircraft around the object by the octagonal
  // distance, given out; none at 0xFFFF.
  virtual CGameObject* FindArcadeTarget(const CGameObject* object, int* distance) {
    *distance = 0xFFFF;
    return nullptr;
  }
  // A helicopter's arcade state (9: it holds no station for flying units); 0 until then.
  virtual int32_t GetArcadeState(const CGameObject* helicopter) { return 0; }
  // A helicopter's power-up flags (1 invisible, 2 invulnerable); none until then.
  virtual uint32_t GetPowerUpFlags(const CGameObject* helicopter) { return 0; }
  // Shows the player's rounds of an ammunition type on the HUD.
  virtual void SetAmmoCount(CPlayerGroup* player, int32_t type, int rounds) {}
};

// The installed services; null puts the stand-in back.
CModelServices& ModelServices();
void SetModelServices(CModelServices* services);
CSoundServices& SoundServices();
void SetSoundServices(CSoundServices* services);
CScriptServices& ScriptServices();
void SetScriptServices(CScriptServices* services);
CSavedUnitServices& SavedUnitServices();
void SetSavedUnitServices(CSavedUnitServices* services);
CArcadeServices& ArcadeServices();
void SetArcadeServices(CArcadeServices* services);
CSceneServices& SceneServices();
void SetSceneServices(CSceneServices* services);
CGameFlowServices& GameFlowServices();
void SetGameFlowServices(CGameFlowServices* services);
