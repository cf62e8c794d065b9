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

// The world script every world owns. The game script interface derives its host from this one;
// this one runs no script, so it raises no events and fills no player slots.
constexpr uint32_t kHostSpeechOff = 0x4;

class CMissionHost : public CRefCounted {
 public:
  ~CMissionHost() override = default;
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

  uint32_t flags = 0;  // kHostSpeechOff: unit speech is off
};

class CWorldServices {
 public:
  virtual ~CWorldServices() = default;
  // Game script interface: the host of a new world, with the world's mission argument.
  virtual CMissionHost* NewMissionHost(CWorld* world, int32_t missionArgument) = 0;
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
