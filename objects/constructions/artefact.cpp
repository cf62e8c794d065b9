// The artefact: hovering, the power-ups it grants, the mission event, re-creation and its stored
// form.
#include "objects/constructions/artefact.h"

#include "core/stream.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/object_creation.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_services.h"

namespace {

// Handles a pick-up that floats at a fixed height and is consumed by a unit touching it. Creation
// sets the two mission values and the side before placement, and each tick then eases the object
// toward its hover height. A touch takes one of two paths, the mission host's event or the
// power-ups listed in the type's record, and a nonzero answer from that path counts as taken. A
// taken artefact may queue its own respawn before it explodes and leaves the world. The installed
// hooks give the world the same creation functions.
bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

int32_t ValidPlayer(int32_t player) {
  if (player == -1) return -1;
  // The range test comes first, so the player table is only indexed with 0 to 15; an empty slot
  // also becomes -1, meaning no player.
  if (player < 0 || player > 15 || !PlayerTable.players[player]) return -1;
  return player;
}

}  // namespace

int CArtefact::Load(CStream& stream) {
  if (!CTouchObject::Load(stream)) return 0;
  // The three values must be read in the order Save writes them, after the base class's part.
  stream.ReadDword(missionValue).ReadDword(missionValue2).ReadDword(sidePlayer);
  return Good(stream) ? 1 : 0;
}

int CArtefact::Save(CStream& stream) {
  if (!CTouchObject::Save(stream)) return 0;
  stream.WriteDword(static_cast<uint32_t>(missionValue))
      .WriteDword(static_cast<uint32_t>(missionValue2))
      .WriteDword(static_cast<uint32_t>(sidePlayer));
  return Good(stream) ? 1 : 0;
}

int CArtefact::PlaceAtCell(int cellX, int cellY, int level, uint8_t angle, int flags) {
  CPassiveObject::PlaceAtCell(cellX, cellY, level, angle, flags);
  // The hover height replaces the z left by the base placement, so this must follow that call.
  z = kArtefactHeight;
  return 1;
}

int CArtefact::Tick(int step) {
  AnimateAndLight(step);
  // Each tick closes a sixteenth of the gap: from z 0 the first step is 160, the next 150. The
  // shift gives 0 once the gap is below 16, so a climbing artefact can rest up to 15 units under
  // the full height.
  if (z < kArtefactHeight) z = static_cast<uint16_t>(z + ((kArtefactHeight - z) >> 4));
  return CTouchObject::Tick(step);
}

// The results of the individual grants are combined with OR, so one grant that reports success is
// enough for the artefact to count as taken. The same amount from the record serves each grant
// that needs one.
int CArtefact::ApplyPowerUps(CMapObject* toucher) const {
  auto* unit = dynamic_cast<CUnitBase*>(toucher);
  if (!unit) return 0;
  int32_t flags = record ? record->GetCell(eCellPowerUps) : 0;
  int amount = record ? record->GetCell(eCellPowerUpAmount) : 0;
  int applied = 0;
  // These grants are for the arcade player class only; other units skip to the repair, reload and
  // upgrade flags below.
  if (IsKindOf(unit->GetClassId(), kClassIdArcadePlayer)) {
    if (flags & 0x10000) applied |= unit->AddHealth(amount);
    if (flags & 0x20000) applied |= unit->AddFuel(amount);
    if (flags & 0x40000) applied |= unit->AddShield(amount);
    if (flags & 0x80000) applied |= unit->AddLife(amount);
    if (flags & 0x100000) applied |= unit->AddScore(amount);
    if (flags & 0x200000) applied |= unit->StartInvisibility(amount, 1);
    if (flags & 0x400000) applied |= unit->StartInvulnerability(amount, 1);
    if (flags & 0x800000) applied |= unit->StartSpeed(amount, 1);
    if (flags & 0x1000000) applied |= unit->UpgradePrimaryWeapon(amount, 1);
    if (flags & 0x2000000) applied |= unit->StartDoublePoints(amount, 1);
    if (flags & 0x4000000) applied |= unit->ToggleSpecialEffect(amount, 1);
    if (flags & 0x8000000) applied |= unit->GiveWeapon(amount);
  }
  if (flags & kPowerUpRepair) applied |= unit->RestoreHP();
  if (flags & kPowerUpReload) applied |= unit->ReloadWeapons();
  if (flags & kPowerUpUpgrade) applied |= unit->UpgradeWeapons();
  return applied;
}

int CArtefact::Touched(CMapObject* toucher) {
  if (!toucher || !IsKindOf(toucher->GetClassId(), kClassIdUnitBase)) return 1;
  // This reference keeps the object alive through the callbacks and its own removal, since its
  // members are still used until the release at the end.
  AddRef();
  int32_t flags = record ? record->GetCell(eCellPowerUps) : 0;
  CWorld* world = WorldSlots.current;
  int applied = 0;
  // The mission flag excludes the power-ups: a record with both gives only the mission event.
  if (flags & kPowerUpMission) {
    // A cell is 256 units wide and a level 8192 high, so the toucher must stand in the artefact's
    // own cell and level; x 1300 is cell 5.
    bool ownCell = (toucher->x >> 8) == (x >> 8) && (toucher->y >> 8) == (y >> 8) && (toucher->z >> 13) == (z >> 13);
    CMissionHostBase* host = world ? world->GetMissionHost() : nullptr;
    CPlayerGroup* side = toucher->GetPlayer();
    // Without a host or in another cell, applied stays 0 and the artefact remains.
    if (ownCell && host) applied = host->OnPlayerEvent(missionValue, side ? side->GetPlayerNumber() : -1);
  } else {
    applied = ApplyPowerUps(toucher);
  }
  bool stays = !applied;
  if (applied) {
    int32_t delay = record ? record->GetCell(eCellRecreationDelay) : -1;
    int32_t divisor = ArtefactRecreationDivisor;
    // A value of -1 in either the record's delay or the global divisor means no respawn, and the
    // artefact is simply removed.
    if (delay != -1 && divisor != -1) {
      if (delay == 0) {
        stays = true;  // never used up
      } else {
        // A positive divisor shortens the wait, so a delay of 600 with divisor 4 becomes 150; zero
        // or a negative divisor leaves it unchanged.
        if (divisor > 0) delay = static_cast<int32_t>(static_cast<uint32_t>(delay) / static_cast<uint32_t>(divisor));
        // The respawn carries the type, cell, level and mission values but not the side.
        if (world) world->AddRespawn(typeId, x >> 8, y >> 8, z >> 13, missionValue, missionValue2, delay);
      }
    }
    if (!stays) {
      SpawnExplosion();
      RemoveFromWorld(0);
    }
  }
  ReleasePersistentRef(this);
  // Only the local result is read here, because the release above may have destroyed the object.
  return stays ? 1 : 0;
}

int CreateArtefactAt(int32_t type, int cellX, int cellY, int level, int32_t value, int32_t value2, int32_t player) {
  CGameObject* made = CreateObjectOfType(type, nullptr, 1);
  if (!made) return 0;
  // Other object types are still placed and reported as made; they just take no mission values or
  // side.
  if (auto* artefact = dynamic_cast<CArtefact*>(made)) {
    artefact->missionValue = value;
    artefact->missionValue2 = value2;
    artefact->sidePlayer = ValidPlayer(player);
  }
  made->PlaceAtCell(cellX, cellY, level, 0, 1);
  // Gives up the creator's reference once the object has been placed.
  ReleasePersistentRef(made);
  return 1;
}

int CreateArtefactByName(const char* name, int cellX, int cellY, int level, int32_t value, int32_t value2,
                         int32_t player) {
  if (!name) return 0;
  int32_t type = FindParamType(name);
  if (type == -1) return 0;
  return CreateArtefactAt(type, cellX, cellY, level, value, value2, player);
}

// The hooks drop the creation result, and the one by type has no player argument, so its artefacts
// belong to no side.
void InstallArtefactHooks() {
  WorldHooks().createArtefactAt = [](int32_t type, int cellX, int cellY, int level, int32_t value, int32_t value2) {
    CreateArtefactAt(type, cellX, cellY, level, value, value2, -1);
  };
  WorldHooks().createArtefactByName = [](const char* name, int cellX, int cellY, int level, int32_t value,
                                         int32_t value2, int32_t player) {
    CreateArtefactByName(name, cellX, cellY, level, value, value2, player);
  };
}
