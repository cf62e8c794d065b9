// A player's saved units: buffers of unit descriptions by key, filled from a part's units,
// restored into a world, appended to one another, and their stored form.
#include "world/player.h"

#include "core/stream.h"
#include "world/game_object.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/player_group.h"

namespace {

// Carries units between worlds as descriptions, grouped in buffers that belong to the player and
// are found by key. Saving a unit ends in AddSavedUnit, which has the service fill a description
// and then derives its kind bits, the ones later masks are matched against. Restoring makes a new
// object from each matching description and hands it the saved state once a place is found. The
// buffer is left as it was, so a key can be restored repeatedly.
bool InWorld(const CGameObject* object) { return (object->GetFlags() & kObjectOnMap) != 0; }

// Takes differences, not positions, and rounds the half down: -3 and 8 give 8 + 1 = 9.
int CellDistance(int dx, int dy) {
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  return dx > dy ? dx + dy / 2 : dy + dx / 2;
}

bool Matches(const CUnitDescription& description, uint32_t mask) {
  return UnitKindsMatch(mask, description.record.classFlags);
}

}  // namespace

CSavedUnitsBuffer* CPlayer::FindSavedUnits(int32_t key) const {
  for (int i = 0; i < m_savedUnits.GetSize(); ++i) {
    if (m_savedUnits[i]->key == key) return m_savedUnits[i];
  }
  return nullptr;
}

// The returned pointer is borrowed: the array owns the buffer, and a reset of the key takes it
// out.
CSavedUnitsBuffer* CPlayer::FindOrAddSavedUnits(int32_t key) {
  if (CSavedUnitsBuffer* found = FindSavedUnits(key)) return found;
  auto* buffer = new CSavedUnitsBuffer;
  buffer->key = key;
  m_savedUnits.Add(buffer);
  return buffer;
}

void CPlayer::ResetSavedUnits(int32_t key) {
  for (int i = 0; i < m_savedUnits.GetSize(); ++i) {
    if (m_savedUnits[i]->key == key) {
      m_savedUnits.RemoveAt(i);
      return;
    }
  }
}

int CPlayer::AddSavedUnit(CPlayerGroup* part, int32_t key, CGameObject* unit, int replace) {
  // The reset must come before the lookup, or the pointer found would be to a buffer just removed.
  if (replace) ResetSavedUnits(key);
  CSavedUnitsBuffer* buffer = FindOrAddSavedUnits(key);
  auto* description = new CUnitDescription;
  SavedUnitServices().StoreUnit(unit, description);
  // Derived only after StoreUnit, since the kind bits are worked out from the record it fills.
  description->record.classFlags = GetPlacementClassFlags(description->record);
  buffer->descriptions.Add(description);
  return buffer->descriptions.GetSize() - 1;
}

int CPlayer::SaveUnitsEx(CPlayerGroup* part, int32_t key, uint32_t mask, int x, int y, int level, int radius) {
  // Precedes the check of the part, so a call with a null part still empties the key.
  ResetSavedUnits(key);
  if (!part) return 0;
  CRefArray<CGameObject> units;
  part->CollectLiveUnits(&units);
  int last = 0;
  for (int i = 0; i < units.GetSize(); ++i) {
    CGameObject* unit = units[i];
    if (!InWorld(unit)) continue;
    if (!UnitKindsMatch(mask, GetPlacementClassFlags(CPlacementRecord(unit)))) continue;
    if (x != -1) {
      // A level is 8192 units of z, so z 9000 is on level 1. A unit exactly at the radius is
      // included.
      if (unit->z >> 13 != level || CellDistance((unit->x >> 8) - x, (unit->y >> 8) - y) > radius) continue;
    }
    last = AddSavedUnit(part, key, unit, 0);
  }
  // This is an index, not a count: three saved units give 2, and a single one gives 0, the same as
  // none.
  return last;
}

int CPlayer::SaveUnitsAll(CPlayerGroup* part, int32_t key) {
  return SaveUnitsEx(part, key, kAllUnitKinds, -1, -1, -1, -1);
}

int CPlayer::SaveUnitsOfKind(CPlayerGroup* part, int32_t key, uint32_t mask) {
  return SaveUnitsEx(part, key, mask, -1, -1, -1, -1);
}

int CPlayer::SaveUnitsFromArea(CPlayerGroup* part, int32_t key, int x, int y, int level, int radius) {
  return SaveUnitsEx(part, key, kAllUnitKinds, x, y, level, radius);
}

int CPlayer::SaveUnit(CPlayerGroup* part, int32_t key, CGameObject* unit) {
  // Returning before AddSavedUnit leaves the key's earlier buffer untouched when there is no unit
  // to save.
  if (!unit || !InWorld(unit)) return 0;
  return AddSavedUnit(part, key, unit, 1);
}

int CPlayer::CountSavedUnits(int32_t key, uint32_t mask) const {
  CSavedUnitsBuffer* buffer = FindSavedUnits(key);
  int count = 0;
  for (int i = 0; buffer && i < buffer->descriptions.GetSize(); ++i) count += Matches(*buffer->descriptions[i], mask);
  return count;
}

int CPlayer::RestoreUnitsAtEx(CPlayerGroup* part, int32_t key, uint32_t mask, int x, int y, int level) {
  CSavedUnitsBuffer* buffer = FindSavedUnits(key);
  if (!buffer || !part) return 0;
  // Held, so a unit's start cannot take the buffer away under the walk.
  buffer->AddRef();
  int placed = 0;
  for (int i = 0; i < buffer->descriptions.GetSize(); ++i) {
    const CUnitDescription& description = *buffer->descriptions[i];
    if (!Matches(description, mask)) continue;
    CGameObject* object = CreateObjectFromPlacement(description.record, part);
    if (!object) continue;
    // Each unit searches from the requested cell. The service may change these copies, and sharing
    // them would start the next search where the last unit ended up.
    int cellX = x, cellY = y;
    if (SavedUnitServices().FindPlacementNear(part->GetWorld(), object, level, &cellX, &cellY)) {
      SavedUnitServices().RestoreUnit(object, description, cellX, cellY, level);
      ++placed;
    }
    // Gives up the reference from creation whether or not a place was found; a unit without one is
    // not counted.
    ReleasePersistentRef(object);
  }
  ReleaseRefCounted(buffer);
  return placed;
}

int CPlayer::RestoreUnitsAt(CPlayerGroup* part, int32_t key, int x, int y, int level) {
  return RestoreUnitsAtEx(part, key, kAllUnitKinds, x, y, level);
}

int CPlayer::AppendSavedUnitsBuffer(int32_t key, int32_t source) {
  CSavedUnitsBuffer* from = FindSavedUnits(source);
  // A missing source adds nothing and does not create a buffer for the key either.
  if (!from) {
    CSavedUnitsBuffer* to = FindSavedUnits(key);
    return to ? to->descriptions.GetSize() : 0;
  }
  // This may add to the array of buffers, but `from` points to the buffer itself and stays valid.
  // If both keys are equal, both pointers are the same buffer, and three descriptions become six.
  CSavedUnitsBuffer* to = FindOrAddSavedUnits(key);
  int count = from->descriptions.GetSize();  // a buffer appended to itself is copied once
  for (int i = 0; i < count; ++i) {
    auto* copy = new CUnitDescription;
    copy->Assign(*from->descriptions[i]);
    to->descriptions.Add(copy);
  }
  return to->descriptions.GetSize();
}

int CSavedUnitsArray::Save(CStream& stream) {
  return SaveStoredArray(stream, *this, [](CStream& s, const CSavedUnitsBuffer* buffer) {
    s.WriteDword(static_cast<uint32_t>(buffer->key));
    SaveStoredArray(s, buffer->descriptions, [](CStream& t, CUnitDescription* description) { description->Save(t); });
  });
}

int CSavedUnitsArray::Load(CStream& stream) {
  return LoadStoredArray(stream, *this, [](CStream& s, CSavedUnitsBuffer*& buffer) {
    buffer = new CSavedUnitsBuffer;
    // The key comes first, as Save wrote it; if reading it fails, the descriptions are not
    // attempted.
    return IsStreamGood(s.ReadDword(buffer->key)) &&
           LoadStoredArray(s, buffer->descriptions, [](CStream& t, CUnitDescription*& description) {
             description = new CUnitDescription;
             return description->Load(t);
           });
  });
}
