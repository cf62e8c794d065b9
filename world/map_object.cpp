// The map object's life on the map: initialisation, stored form, entering and leaving squares,
// markers, square counts, points, query marks, damage and the map-panel symbol.
#include "world/map_object.h"

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/map_hooks.h"
#include "world/marker_object.h"
#include "world/object_services.h"
#include "world/param_records.h"
#include "world/player_group.h"

namespace {

// Keeps a map object's position in step with the square lists, the per-player square counts and up
// to three markers in neighbouring squares. SetPosition is the centre: it takes the object out
// under its old position, lets the base class move it, then enters it under the new one. Placing
// and removing go through it, while MoveSquareEntry moves the entry and counts of an object whose
// position has already changed. Paths that drop list entries or references first take a reference
// of their own. Damage, query marks and the map symbol read the same state.
const uint32_t kNoPass = 0;
// Both counters point at a fixed zero until bound, so TakeQueryMark can read them without a null
// test.
const uint32_t* g_queryCounters[2] = {&kNoPass, &kNoPass};

// A damage effect is shown at most once in this many ticks.
constexpr uint32_t kDamageEffectTicks = 100;

// The edge directions of the eight neighbouring squares, by row (up, same, down) and column
// (left, same, right); 0 for the square itself.
constexpr uint8_t kDirections[3][3] = {{128, 64, 32}, {16, 0, 8}, {4, 2, 1}};
// The square offsets of direction bit k.
constexpr int kDirectionOffsets[8][2] = {{1, 1}, {0, 1}, {-1, 1}, {1, 0}, {-1, 0}, {1, -1}, {0, -1}, {-1, -1}};

// Places an offset from the square's first cell: negative is before it, 0 to 3 inside, 4 and up
// beyond.
int Band(int offset) { return offset < 0 ? 0 : offset > 3 ? 2 : 1; }

// The direction of a square relative to another, 0 when it is the same or not a neighbour.
uint8_t DirectionOf(int dx, int dy) {
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return 0;
  return kDirections[dy + 1][dx + 1];
}

// A square is 1024 units wide, 4 cells of 256.
int SquareIndex(uint16_t x, uint16_t y) { return (y >> 10) * kGridSquares + (x >> 10); }

CPosition Offset(CPosition position, const CPosition& by) {
  // The sums wrap at 16 bits, which lets negative offsets work: -20 is held as 65516, and 1000
  // plus that is 980.
  position.x = static_cast<uint16_t>(position.x + by.x);
  position.y = static_cast<uint16_t>(position.y + by.y);
  position.z = static_cast<uint16_t>(position.z + by.z);
  return position;
}

}  // namespace

bool IsAirUnit(const CGameObject& object) {
  if (!IsKindOf(object.GetClassId(), kClassIdUnit) || !object.record) return false;
  // The movement class sits in bits 3 to 5 of the cell: a value of 0x20 gives class 4, an air
  // class.
  int movementClass = (object.record->GetCell(eCellMovement) >> 3) & 7;
  return movementClass >= 3 && movementClass <= 5;
}

void BindQueryCounters(const uint32_t* drawPass, const uint32_t* soundTick) {
  BindQueryCounter(0, drawPass);
  BindQueryCounter(1, soundTick);
}

void BindQueryCounter(int counter, const uint32_t* value) {
  // The pointer is kept, not the number, so the bound variable must outlive its use here. Null
  // goes back to the fixed zero, and other counter numbers are ignored.
  if (counter == 0 || counter == 1) g_queryCounters[counter] = value ? value : &kNoPass;
}

// Markers point back at their owner through parent, so they must be cut loose before the object
// goes.
CMapObject::~CMapObject() { RemoveMarkers(-1); }

void CMapObject::Deactivate() {
  RemoveMarkers(-1);
  CGameObject::Deactivate();
}

int CMapObject::Init(int32_t type) {
  int result = CGameObject::Init(type);
  RemoveMarkers(-1);
  // Objects start as single-cell ones; whatever gives an object a larger footprint must clear this
  // for markers and footprint cells to be used.
  singleCell = 1;
  damageEffectTick = 0;
  hp = maxHp = record ? static_cast<uint16_t>(record->GetCell(eCellHitPoints)) : 0;
  return result;
}

int CMapObject::Load(CStream& stream) {
  if (!CGameObject::Load(stream)) return 0;
  // Drops the markers held so far before the slots are overwritten, or their references would be
  // lost.
  RemoveMarkers(-1);
  ReadWord(stream, hp);
  ReadWord(stream, maxHp);
  // The fields must be read in exactly the order Save writes them.
  for (CMarkerObject*& marker : markers) ReadObjectRef(stream, marker);
  for (uint32_t& stamp : queryStamps) stream.ReadDword(stamp);
  stream.ReadDword(singleCell);
  stream.ReadDword(damageEffectTick);
  ReadByte(stream, snowLevel);
  // A failed read is noticed only here, so after a 0 the fields may be partly filled.
  return stream.GetError() == eStreamOk ? 1 : 0;
}

int CMapObject::Save(CStream& stream) {
  if (!CGameObject::Save(stream)) return 0;
  WriteWord(stream, hp);
  WriteWord(stream, maxHp);
  // All three slots are written, empty ones too, so Load can read a fixed number.
  for (CMarkerObject* marker : markers) WriteObjectRef(stream, marker);
  for (uint32_t stamp : queryStamps) stream.WriteDword(stamp);
  stream.WriteDword(static_cast<uint32_t>(singleCell));
  stream.WriteDword(damageEffectTick);
  WriteByte(stream, snowLevel);
  return stream.GetError() == eStreamOk ? 1 : 0;
}

int CMapObject::PlaceAtCell(int cellX, int cellY, int level, uint8_t cellHeading, int flags) {
  // The cell's centre with height 0: cell 3 gives 896, and level 1 gives z = 8192.
  CPosition position{static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128),
                     static_cast<uint16_t>(level << 13)};
  int result = SetPosition(position, CAngles{cellHeading, 0, 0}, flags);
  RandomizeVariant();
  return result;
}

void CMapObject::RemoveFromWorld(int mode) {
  // Leaving the list can drop the last other reference; this one keeps the object alive until the
  // final line, after which it must not be touched.
  AddRef();
  RemoveMarkers(-1);
  // Flag 2 without 1 takes the object out of its square and enters no new one. An object not on
  // the map skips this.
  if (m_flags & kObjectOnMap) SetPosition(GetPosition(), GetAngles(), 2);
  CGameObject::RemoveFromWorld(mode);
  ReleasePersistentRef(this);
}

void CMapObject::GetAimPointByIndex(int n, CPosition* out) const {
  *out = GetPosition();
  CPosition offset;
  // If the model lacks the point, the object's own position stands.
  if (model && ModelServices().RotateAttachPoint(model, kAimPoint + n, heading, &offset))
    *out = Offset(*out, offset);
}

void CMapObject::GetEffectPointByIndex(int n, CPosition* out) const {
  *out = GetPosition();
  CPosition offset;
  if (model && ModelServices().RotateAttachPoint(model, kEffectPoint + n, heading, &offset))
    *out = Offset(*out, offset);
}

void CMapObject::GetCenterPoint(CPosition* out) const {
  *out = GetPosition();
  // The model height counts once to the centre and twice to the top in GetTopHeight: z 500 with
  // height 60 gives centre 560 and top 620.
  if (model) out->z = static_cast<uint16_t>(out->z + ModelServices().GetModelHeight(model));
}

uint8_t CMapObject::GetAimPoint(const CPosition& from, CPosition* out) const {
  GetAimPointByIndex(0, out);
  return 0;
}

uint8_t CMapObject::GetEffectPoint(const CPosition& from, CPosition* out) const {
  GetEffectPointByIndex(0, out);
  return 0;
}

CGameObject* CMapObject::GetQueryObject() { return IsActive() ? this : nullptr; }

CGameObject* CMapObject::TakeQueryMark(int counter) {
  if (!IsActive() || counter < 0 || counter > 1) return nullptr;
  // Each counter has its own stamp, so an object met several times in one pass, through several
  // squares for instance, is handed out once. It is handed out again when the counter's value
  // changes.
  uint32_t pass = *g_queryCounters[counter];
  if (queryStamps[counter] == pass) return nullptr;
  queryStamps[counter] = pass;
  return this;
}

int CMapObject::GetTopHeight() const {
  int height = model ? ModelServices().GetModelHeight(model) : 0;
  return z + 2 * height;
}

int CMapObject::GetStandPoint(CPosition* out, uint8_t* heading, int spare) const {
  *out = GetPosition();
  return 1;
}

int CMapObject::SetPosition(const CPosition& position, const CAngles& angles, int flags) {
  // Flag 2 leaves the old square, flag 1 enters the new one, and 3 is a move. An object not on the
  // map has nothing to leave.
  bool leaving = (m_flags & kObjectOnMap) && (flags & 2);
  bool entering = (flags & 1) != 0;
  bool held = leaving;
  if (held) AddRef();  // leaving the list must not delete the object under way
  if (singleCell) {
    // Compared while x and y still hold the old place. A move inside the square needs no change to
    // list, counts or map flag.
    if (leaving && entering && SquareIndex(x, y) == SquareIndex(position.x, position.y)) {
      leaving = entering = false;  // it only moves inside its square
    } else if (leaving) {
      RemoveFromCellList(this, -1, -1);
      ChangeSquareCounts(-1);
    }
  } else {
    // On a move the markers stay, so that UpdateMarkers can reuse those whose squares still fit.
    if (leaving && !entering) RemoveMarkers(-1);
    if (leaving) {
      // The list and counts must be left before the base class writes the new position, since they
      // are found by the old one.
      RemoveFromCellList(this, -1, -1);
      ChangeSquareCounts(-1);
    }
  }
  int result = CGameObject::SetPosition(position, angles, flags);
  if (result && entering) {
    AddToCellList(this, -1, -1);
    ChangeSquareCounts(1);
    if (!singleCell) UpdateMarkers();
  }
  // The flag follows what was done: a move inside the square leaves it set, and an object that
  // left but could not enter loses it.
  if (entering && result) {
    m_flags |= kObjectOnMap;
  } else if (leaving) {
    m_flags &= ~kObjectOnMap;
  }
  if (held) ReleasePersistentRef(this);
  return result ? 1 : 0;
}

void CMapObject::ChangeSquareCountsAt(int delta, int sx, int sy) {
  CPlayerGroup* group = GetPlayer();
  // An object without a player counts in the last slot if it is neutral on the map; otherwise it
  // is not counted at all.
  int slot = group ? group->GetPlayerNumber() : IsNeutralOnMap() ? kPlayerSlots - 1 : -1;
  if (slot < 0 || slot >= kPlayerSlots || !IsGridSquare(sx, sy)) return;
  uint8_t& count = SquarePlayerCounts[sy][sx][slot];
  uint16_t& mask = SquarePlayerMask[sy][sx];
  if (delta > 0) {
    ++count;
    // A mask bit is set exactly while its count is above zero: the first object of slot 3 sets
    // 0x0008, and the last to leave clears it.
    mask |= static_cast<uint16_t>(1u << slot);
  } else if (count > 0) {
    // An object whose player changed while listed must not wrap another player's count.
    if (--count == 0) mask &= static_cast<uint16_t>(~(1u << slot));
  }
}

void CMapObject::AddToSquareCounts() { ChangeSquareCounts(1); }

void CMapObject::MoveSquareEntry(int fromSquareX, int fromSquareY) {
  // Call this after x and y have changed; the caller supplies the old square, which can no longer
  // be worked out here.
  int sx = x >> 10, sy = y >> 10;
  if (sx == fromSquareX && sy == fromSquareY) return;
  AddToCellList(this, sx, sy);  // first, so leaving the old list cannot delete the object
  ChangeSquareCountsAt(1, sx, sy);
  RemoveFromCellList(this, fromSquareX, fromSquareY);
  ChangeSquareCountsAt(-1, fromSquareX, fromSquareY);
}

void CMapObject::UpdateMarkers() {
  uint32_t footprint = GetFootprint(heading);
  int cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  int sx = cellX >> 2, sy = cellY >> 2;
  int anchorRow = (footprint >> 28) & 3, anchorColumn = (footprint >> 30) & 3;
  uint8_t edges = 0;
  for (int p = 0; p < 16; ++p) {
    // Position 0 is the highest of the 16 mask bits.
    if (!(footprint & (1u << (15 - p)))) continue;
    // Counts columns from the square's first cell. At cell 7 (square 1) with anchor column 0, mask
    // column 1 gives 7 + 1 - 4 = 4, one past the square, which marks the right neighbour with bit
    // 8.
    int column = cellX - anchorColumn + (p & 3) - sx * kSquareCells;
    int row = cellY - anchorRow + (p >> 2) - sy * kSquareCells;
    edges |= kDirections[Band(row)][Band(column)];
  }
  // Markers that still fit clear their bit, so no square is marked twice. The others go first,
  // which frees slots for the new ones. A footprint 4 cells wide and high touches at most three
  // neighbours, so three slots suffice.
  for (int slot = 0; slot < 3; ++slot) {
    CMarkerObject* marker = markers[slot];
    if (!marker) continue;
    uint8_t direction = DirectionOf((marker->x >> 10) - sx, (marker->y >> 10) - sy);
    if (direction & edges) {
      edges &= static_cast<uint8_t>(~direction);
    } else {
      RemoveMarker(marker, slot);
    }
  }
  for (int k = 0; k < 8; ++k) {
    if (!(edges & (1 << k))) continue;
    int nx = sx + kDirectionOffsets[k][0], ny = sy + kDirectionOffsets[k][1];
    // A footprint reaching past the grid's edge has no square there to mark.
    if (IsGridSquare(nx, ny)) AddMarker(nx * kSquareCells, ny * kSquareCells, level);
  }
}

int CMapObject::AddMarker(int cellX, int cellY, int level) {
  int slot = 0;
  while (slot < 3 && markers[slot]) ++slot;
  if (slot == 3) return 0;
  auto* marker = new CMarkerObject;
  // A marker that refuses its owner is in no slot yet, so dropping the reference is all the
  // clean-up needed.
  if (!marker->SetOwner(this)) {
    ReleasePersistentRef(marker);
    return 0;
  }
  markers[slot] = marker;
  marker->PlaceAtCell(cellX, cellY, level, 0, 1);
  return 1;
}

int CMapObject::RemoveMarker(CMarkerObject* marker, int slot) {
  // With slot -1 the marker is looked up. A marker that is not in the given slot is left alone,
  // and the answer is 1 either way.
  if (slot == -1) {
    for (int i = 0; i < 3; ++i) {
      if (marker && markers[i] == marker) slot = i;
    }
  }
  if (slot < 0 || slot > 2 || !marker || markers[slot] != marker) return 1;
  // The link back is cut first, so a marker still held elsewhere no longer leads to this object.
  // Its reference is released last, after the slot has been emptied.
  marker->parent = nullptr;
  marker->Unlist();
  markers[slot] = nullptr;
  ReleasePersistentRef(marker);
  return 1;
}

void CMapObject::RemoveMarkers(int slot) {
  for (int i = 0; i < 3; ++i) {
    if ((slot == -1 || slot == i) && markers[i]) RemoveMarker(markers[i], i);
  }
}

int CMapObject::TakeDamage(const CPosition& from, int pointIndex, int damage, int spare, uint32_t damageFlags) {
  if (!(damageFlags & 1)) {
    int armour = record ? record->GetCell(eCellArmour) : 0;
    // Armour is a percentage: 30 turns 50 damage into 35. The division drops fractions, so small
    // hits can come to nothing. Bit 0 of the flags skips armour.
    damage = (100 - armour) * damage / 100;
  }
  // Worked out wide, so hit points above 32767 are not taken for a negative count.
  int left = hp - damage;
  if (left <= 0) {
    hp = 0;
    // The damage left over is passed on: 20 hit points against 50 damage kills with 30. Off the
    // map the hit points only drop to 0, though the answer is still 1.
    if (m_flags & kObjectOnMap) Kill(-left, damageFlags);
    return 1;
  }
  hp = static_cast<uint16_t>(left);
  int32_t effect = record ? record->GetHandleCell(eCellDamageEffect) : -1;
  // Shown only below half of the hit points. After an effect at tick 500 the next can come at 601.
  if (hp < maxHp / 2 && effect != -1 && GameTick > damageEffectTick + kDamageEffectTicks) {
    damageEffectTick = GameTick;
    SpawnDamageEffect(from, pointIndex);
  }
  return 0;
}

int CMapObject::RestoreHP() {
  if (hp >= GetMaxHP()) return 0;
  hp = GetMaxHP();
  return 1;
}

int CMapObject::OnHit(CGameObject* source, const CPosition& from, int pointIndex, int damage, int spare,
                      uint32_t damageFlags, int* out, int notify) {
  // The out value is optional and is set to 0 here; source, spare and notify have no effect on the
  // damage.
  if (out) *out = 0;
  return TakeDamage(from, pointIndex, damage, spare, damageFlags);
}

void CMapObject::SpawnDamageEffect(const CPosition& from, int pointIndex) {
  int32_t type = record ? record->GetHandleCell(eCellDamageEffect) : -1;
  CGameObject* effect = AsGameObject(CreateObjectById(kClassIdAttachedEffect));
  if (!effect) return;
  if (effect->Init(type)) {
    CPosition point;
    // Point -1 lets the object choose by where the hit came from; any other number names the
    // effect point directly.
    if (pointIndex == -1) {
      GetEffectPoint(from, &point);
    } else {
      GetEffectPointByIndex(pointIndex, &point);
    }
    effect->SetPosition(point, GetAngles(), 1);
    // Units and aircraft can move away, so the effect is tied to them; on other objects it stays
    // where it was placed.
    bool follows = IsKindOf(GetClassId(), kClassIdUnit) || IsAircraft();
    if (follows && MapHooks().attachEffect) MapHooks().attachEffect(effect, this);
  }
  // Gives up the reference from creation, also when Init failed and the effect was never placed.
  ReleasePersistentRef(effect);
}

void CMapObject::DrawMapSymbolAt(int mode, int cellX, int cellY, int level, int show) {
  CPlayerGroup* group = GetPlayer();
  uint16_t sideBits = group ? group->GetSideBit() : 0;
  int colour = group ? GetSideColour() : 16;
  if (!IsVisibleTo(ViewingSide)) return;
  if (MapHooks().squareHidden && MapHooks().squareHidden(cellX >> 2, cellY >> 2, level)) return;
  // Objects without a player have no side bits and pass this filter, drawn in colour 16.
  if (sideBits && !(sideBits & GameFlowServices().GetMapShownSides())) return;
  CGridRect area;
  GetCurrentWorldArea(&area);
  // Right and bottom are exclusive. Without a current world the area is empty and no symbol is
  // drawn.
  if (cellX < area.left || cellX >= area.right || cellY < area.top || cellY >= area.bottom) return;
  GameFlowServices().DrawMapSymbol(mode, cellX, cellY, level, sideBits, colour, show);
}
