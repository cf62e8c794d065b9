// What a world asks of the game script interface (its mission host), the scene, the graphics
// layer and the game flow beyond what its objects ask. Each of those installs its
// implementation; until then the stand-in gives what they give with nothing loaded.
#pragma once

#include <cstdint>

#include "core/object_base.h"

class CGameObject;
class CPlayer;
class CTexture;
class CWorld;

class CScriptInstance;

// The world script every world owns, as the world and the layers below the script interface see
// it. The script interface derives its host from this one; this one runs no script, so it
// raises no events and fills no player slots.
constexpr uint32_t kHostSpeechOff = 0x4;  // bit 2 of buttonFlags

class CMissionHostBase : public CSharedSerializable {
 public:
  ~CMissionHostBase() override = default;
  // The first step of the world's tick.
  virtual void Tick(int step) {}
  // The end-of-world event, then the player slots are cleared.
  virtual void OnWorldEnd() {}
  // Stores and clears the world's part of the player in the player's slot.
  virtual void AttachPlayer(CPlayer* player) {}
  virtual void DetachPlayer(CPlayer* player) {}
  // Each player slot takes the part of the player of that number in this world.
  virtual void RefreshPlayerSlots() {}
  // A unit left its player group's unit list (event 11), a building its building list (12).
  virtual void OnObjectEvent11(CGameObject* unit) {}
  virtual void OnObjectEvent12(CGameObject* building) {}
  // A mission artefact touched by a unit of player n: non-zero when the script took it.
  virtual int OnPlayerEvent(int32_t value, int32_t n) { return 0; }
  // The player's track position entered the segment (-1: past the end of the track).
  virtual void OnTrackEvent(int32_t segment) {}

  int32_t gameRect[4] = {};   // left, top, right, bottom in cells; a right or bottom of 0 is open
  uint32_t buttonFlags = 0;  // kHostSpeechOff: unit speech is off
};

// Makes the host of a new world around the world's mission instance (null: the mission has no
// script). The script interface installs its own; null puts back the base host.
using MissionHostFactoryFn = CMissionHostBase* (*)(CWorld* world, CScriptInstance* instance);
MissionHostFactoryFn MissionHostFactory();
void SetMissionHostFactory(MissionHostFactoryFn factory);
// The installed factory's host for the world.
CMissionHostBase* NewMissionHost(CWorld* world, CScriptInstance* instance);

class CWorldServices {
 public:
  virtual ~CWorldServices() = default;
  // Scene: draws the current world's terrain into a 256 x 256 texture, made when the slot is
  // empty.
  virtual void RenderTerrainPreview(CWorld* world, CTexture** slot) = 0;
  // Graphics layer: drops one reference to a texture.
  virtual void ReleaseTexture(CTexture* texture) = 0;
  // Game flow: the display flags of the game mode object; 0 when there is none.
  virtual int GetGameModeDisplayFlags(uint32_t* flags) = 0;
  // Game flow: the game mode object's display flags set; nothing until the game flow has one.
  virtual void SetGameModeDisplayFlags(uint32_t flags) {}
  // Game flow: the texture the map panel shows, and its visibility masks recomputed.
  virtual CTexture* GetMapPanelTexture() = 0;
  virtual void RefreshMapPanelMasks() = 0;
};

// The installed services; null puts the stand-in back.
CWorldServices& WorldServices();
void SetWorldServices(CWorldServices* services);
