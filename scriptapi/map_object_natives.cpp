// The map-object-class natives that every unit script calls on itself or on other objects:
// position, distances, headings, sides and sight, movement commands, orders, names, world
// edges, class tests and the owner, and three static helpers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/translation_hook.h"
#include "objects/angles.h"
#include "objects/movable.h"
#include "objects/units/unit.h"
#include "script/native_table.h"
#include "scriptapi/native_hosts.h"
#include "scriptapi/script_natives.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/param_database.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/unit_search.h"
#include "world/world.h"

namespace {

using Host = NativeHost;

// Answers unit scripts' questions about objects and passes on their commands. A native first
// narrows its host to the class it needs (map object, unit base, unit or movable), and a host that
// does not fit gets a neutral answer or no action. Positions are 16-bit fine values with the cell
// in the high byte, while scripts mostly speak in cells, so the small conversion helpers sit
// between the two. Ownership questions run from the object to its player group and on to the
// player or world. The planning natives share one global, filled by GetPlanningPosition and read
// by the other three.
constexpr uint32_t kMoving = 0x1000;
constexpr uint32_t kHoldingPosition = 0x800000;
constexpr uint32_t kFixedPosition = 0x1000000;
constexpr uint32_t kOnGroundA = 0x40000;
constexpr uint32_t kOnGroundB = 0x80000;
constexpr int kFine = 256;
// A 16-bit z keeps the level in its top three bits: 0x2000 is the start of level 1.
constexpr int kLevelShift = 13;


// The kind is held in bits 3-5 of the record's movement cell: 0x2A shifted right by 3 is 5, a
// flying kind. An object without a record counts as kind 0.
int MovementKindOf(const CGameObject& object) {
  return object.record ? (object.record->GetCell(eCellMovement) >> 3) & 7 : 0;
}

bool IsFlyingKind(int kind) { return kind >= 3 && kind <= 5; }

// Position 5248 (0x1480) is cell 20, and CellCentre(20) leads back to 5248. Other positions in the
// cell do not survive the round trip.
int CellOf(uint16_t position) { return position >> 8; }
int LevelOf(uint16_t z) { return z >> kLevelShift; }
int CellCentre(int cell) { return cell * kFine + kFine / 2; }
// The heading rounded down to one of the eight headings 0, 32, .., 224.
int EighthHeadingOf(int dx, int dy) { return HeadingTo(dx, dy) & 0xE0; }

// Narrower than OwnerPlayer and SideBitOf, which accept any map object: here the host must be a
// unit base, so GetPlayerNumber gives -1 for other objects.
CPlayerGroup* OwnerGroup(Host host) {
  CUnitBase* unit = AsUnitBase(host);
  return unit ? unit->GetPlayer() : nullptr;
}

// The world is reached through the owner, so an object without a player group has none.
CWorld* HostWorld(Host host) {
  CMapObject* object = AsMapObject(host);
  CPlayerGroup* group = object ? object->GetPlayer() : nullptr;
  return group ? group->GetWorld() : nullptr;
}

// The object's cell, or with a larger footprint its footprint cell nearest to the host's cell.
void TargetCell(const CMapObject& host, const CMapObject& object, int* cellX, int* cellY) {
  *cellX = CellOf(object.x), *cellY = CellOf(object.y);
  // The cell set above is only the starting value; a larger footprint replaces it with the cell
  // nearest to the host.
  if (!object.singleCell) object.NearestFootprintCell(CellOf(host.x), CellOf(host.y), cellX, cellY);
}

// The level-0 ground of a cell: the higher of its altitude and its water level.
int CellGroundForDistance(int cellX, int cellY, int level) {
  // Only level 0 looks at the terrain of the cell; the other levels use one constant height.
  if (level != 0) return kGroundHeight;
  return GroundOrLiquidAt(cellX, cellY);
}

// Static natives.

int32_t VT_NATIVE GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept {
  return OctagonalDistance(x2 - x1, y2 - y1);
}

int32_t VT_NATIVE GetLastPlayerNumber() noexcept {
  // Searches downward, so empty slots between players do not matter, and -1 means that no player
  // exists.
  for (int n = kPlayerSlots - 1; n >= 0; --n)
    if (GetTablePlayer(n)) return n;
  return -1;
}

// The range test stands first, so the table is not asked for a number outside it.
int32_t VT_NATIVE IsPlayerNumber(int32_t n) noexcept { return n >= 0 && n < kPlayerSlots && GetTablePlayer(n) ? 1 : 0; }

// Position and identity.

template <int (*kRead)(const CMapObject&)>
int32_t VT_NATIVE ReadMapObject(Host host) noexcept {
  // One class test serves all the simple readings. Each reader is a template argument, which gives
  // every reading its own function to bind. The answer 0 also stands for a host that is no map
  // object.
  CMapObject* object = AsMapObject(host);
  return object ? kRead(*object) : 0;
}

int SquareXOf(const CMapObject& o) { return CellOf(o.x); }
int SquareYOf(const CMapObject& o) { return CellOf(o.y); }
int LevelOfObject(const CMapObject& o) { return LevelOf(o.z); }
int HeadingOfObject(const CMapObject& o) { return o.heading; }
int HPOf(const CMapObject& o) { return o.GetHP(); }
int MaxHPOf(const CMapObject& o) { return o.GetMaxHP(); }
// Answers 2 when the flag is set, not 1.
int FlaggedOf(const CMapObject& o) { return static_cast<int>(o.GetFlags() & 2); }
// Either flag alone is enough to make the answer 0.
int NotHeldOf(const CMapObject& o) { return o.GetFlags() & (kHoldingPosition | kFixedPosition) ? 0 : 1; }
int OnGroundOf(const CMapObject& o) {
  // Objects that do not fly count as on the ground without looking at their flags; a flyer needs
  // one of the two ground flags.
  if (!IsFlyingKind(MovementKindOf(o))) return 1;
  return o.GetFlags() & (kOnGroundA | kOnGroundB) ? 1 : 0;
}

int32_t VT_NATIVE IsMoving(Host host) noexcept {
  // A moving unit answers 4096, the flag itself, so scripts must test for non-zero.
  return IsOfClass(host, kClassIdUnit) ? static_cast<int32_t>(host->GetFlags() & kMoving) : 0;
}

int32_t VT_NATIVE GetPlayerNumber(Host host) noexcept {
  CPlayerGroup* group = OwnerGroup(host);
  // No owner is -1 here because 0 is a real player number.
  return group ? group->GetPlayerNumber() : -1;
}

int32_t VT_NATIVE GetPlayerSideMask(Host host) noexcept {
  CPlayerGroup* group = OwnerGroup(host);
  return group ? group->GetSideBit() : 0;
}

// Class tests.

int32_t VT_NATIVE IsTrain(Host host) noexcept { return IsOfClass(host, kClassIdTrain) ? 1 : 0; }
int32_t VT_NATIVE IsPassive(Host host) noexcept { return IsOfClass(host, kClassIdPassiveObject) ? 1 : 0; }
int32_t VT_NATIVE IsBuilding(Host host) noexcept { return IsOfClass(host, kClassIdBuilding) ? 1 : 0; }
int32_t VT_NATIVE IsFlyingUnit(Host host) noexcept {
  CUnit* unit = AsUnit(host);
  return unit && IsFlyingKind(unit->MovementClass()) ? 1 : 0;
}
int32_t VT_NATIVE IsGroundUnit(Host host) noexcept {
  CUnit* unit = AsUnit(host);
  // Not simply the opposite of IsFlyingUnit: a host that is no unit gets 0 from both.
  return unit && !IsFlyingKind(unit->MovementClass()) ? 1 : 0;
}
int32_t VT_NATIVE IsGroundObject(Host host) noexcept {
  return IsGroundUnit(host) || IsBuilding(host) || IsPassive(host) ? 1 : 0;
}

// Distances.

int32_t VT_NATIVE GetSquareDistanceToSquare(Host host, int32_t x, int32_t y) noexcept {
  CMapObject* h = AsMapObject(host);
  // Both ends are whole cells, so the place within the host's cell has no influence.
  return h ? OctagonalDistance(x - CellOf(h->x), y - CellOf(h->y)) : 0;
}

int32_t VT_NATIVE GetFineDistanceToSquare(Host host, int32_t x, int32_t y) noexcept {
  CMapObject* h = AsMapObject(host);
  // Measures from the host's exact position to the middle of the cell: a host at x 5200 is 48 away
  // from cell 20 along x, whose centre is 5248.
  return h ? OctagonalDistance(CellCentre(x) - h->x, CellCentre(y) - h->y) : 0;
}

int32_t VT_NATIVE GetFine3DDistanceToSquare(Host host, int32_t x, int32_t y) noexcept {
  CMapObject* h = AsMapObject(host);
  if (!h) return 0;
  CUnitBase* unit = AsUnitBase(host);
  // The cell must be known to lie in the world before its ground is read below. Otherwise, and for
  // hosts that are no unit base, the flat distance is the answer.
  if (!unit || !unit->IsInsideWorld(x, y, 0)) return GetFineDistanceToSquare(host, x, y);
  // The host's own level decides which ground height is taken, since the script gives none.
  int dz = h->z - CellGroundForDistance(x, y, LevelOf(h->z));
  return ThreeAxisDistance(CellCentre(x) - h->x, CellCentre(y) - h->y, dz);
}

// Distance natives with an object: kSquare in cells, else fine; kFootprint takes the object's
// nearest footprint cell; k3D adds the height on the same level.
template <bool kSquare, bool kFootprint, bool k3D>
int32_t VT_NATIVE DistanceToObject(Host host, Host target) noexcept {
  CMapObject* h = AsMapObject(host);
  CMapObject* o = AsMapObject(target);
  if (!h || !o) return 0;
  int tx = o->x, ty = o->y;
  // A target larger than one cell is measured to the centre of its nearest footprint cell, not to
  // its own position, which may lie further off.
  if (kFootprint && !o->singleCell) {
    int cellX = 0, cellY = 0;
    TargetCell(*h, *o, &cellX, &cellY);
    tx = CellCentre(cellX), ty = CellCentre(cellY);
  }
  // Tested first, so a cell distance takes no account of height.
  if (kSquare) return OctagonalDistance(CellOf(static_cast<uint16_t>(tx)) - CellOf(h->x),
                                        CellOf(static_cast<uint16_t>(ty)) - CellOf(h->y));
  // On different levels the height is dropped and the flat distance below is used.
  if (k3D && LevelOf(h->z) == LevelOf(o->z)) return ThreeAxisDistance(tx - h->x, ty - h->y, o->z - h->z);
  return OctagonalDistance(tx - h->x, ty - h->y);
}

// Headings.

int32_t VT_NATIVE GetHeadingToObject(Host host, Host target) noexcept {
  CMapObject* h = AsMapObject(host);
  CMapObject* o = AsMapObject(target);
  // The answer 0 is also a real heading, toward -y, so it does not tell a script that the target
  // was missing.
  return h && o ? EighthHeadingOf(o->x - h->x, o->y - h->y) : 0;
}

int32_t VT_NATIVE GetHeadingToPoint(Host host, int32_t x, int32_t y, int32_t level) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  if (!unit || !unit->IsInsideWorld(x, y, level)) return 0;
  return EighthHeadingOf(x * kFine - unit->x, y * kFine - unit->y);
}

// The world's play area inside its margin.

enum EEdge { eLeft, eTop, eRight, eBottom };

// The edge is a template argument, so the four edges are four functions that take just the host.
template <EEdge kEdge>
int32_t VT_NATIVE GetPlayAreaEdge(Host host) noexcept {
  CWorld* world = HostWorld(host);
  if (!world) return 0;
  const CGridRect& area = world->area;
  // Left and top move inward by adding, right and bottom by subtracting. With margin 3, an area
  // from 0 to 127 gives the edges 4 and 123.
  int inset = world->margin + 1;
  switch (kEdge) {
    case eLeft: return area.left + inset;
    case eTop: return area.top + inset;
    case eRight: return area.right - inset;
    case eBottom: return area.bottom - inset;
  }
  return 0;
}

CMovable* AsMovable(Host object) {
  return IsOfClass(object, kClassIdMovable) ? static_cast<CMovable*>(object) : nullptr;
}

// Accepts any map object and goes one step beyond the group, because the enemy and secondary masks
// are kept by the player.
CPlayer* OwnerPlayer(Host host) {
  CMapObject* object = AsMapObject(host);
  CPlayerGroup* group = object ? object->GetPlayer() : nullptr;
  return group ? group->GetPlayer() : nullptr;
}

// The side bit of the object's owner; 0 without one.
uint16_t SideBitOf(Host object) {
  CMapObject* mapObject = AsMapObject(object);
  CPlayerGroup* group = mapObject ? mapObject->GetPlayer() : nullptr;
  // With 0 for an unowned object, the mask tests built on it come out as 0 too.
  return group ? group->GetSideBit() : 0;
}

// Planning values: whoever asked last; not saved.
struct CPlanning {
  int x = 0, y = 0, level = 0;
  uint8_t heading = 0;
};
CPlanning Planning;

int32_t VT_NATIVE GetPlanningPosition(Host host) noexcept {
  CUnit* unit = AsUnit(host);
  if (!unit) return 0;
  // Fills all four values in one call, so a script has to ask for the position before y, level and
  // heading. Another unit's call in between replaces them. A host that is no unit leaves the old
  // values standing.
  unit->GetPosition(&Planning.x, &Planning.y, &Planning.level, &Planning.heading);
  return Planning.x;
}

// The host is tested for null and otherwise ignored: the answer belongs to whichever unit called
// GetPlanningPosition last.
int32_t VT_NATIVE GetPlanningY(Host host) noexcept { return host ? Planning.y : 0; }
int32_t VT_NATIVE GetPlanningLevel(Host host) noexcept { return host ? Planning.level : 0; }
int32_t VT_NATIVE GetPlanningHeading(Host host) noexcept { return host ? Planning.heading : 0; }

// Names and colours of movables.

const char16_t* VT_NATIVE GetUnitName(Host host) noexcept {
  CMovable* movable = AsMovable(host);
  return movable ? movable->GetName() : nullptr;
}

void VT_NATIVE SetUnitName(Host host, const char* key) noexcept {
  CMovable* movable = AsMovable(host);
  // A null key keeps the present name.
  if (!movable || !key) return;
  CWideStr name;
  TranslateThroughHook(name, key);
  movable->SetName(name);
}

int32_t VT_NATIVE GetOwnerSideColor(Host host) noexcept {
  // The host must be a movable although the colour comes from its owner; GetUnitColor reads the
  // movable's own colour.
  CPlayer* owner = AsMovable(host) ? OwnerPlayer(host) : nullptr;
  return owner ? owner->GetSideColour() : 0;
}

int32_t VT_NATIVE GetUnitColor(Host host) noexcept {
  CMovable* movable = AsMovable(host);
  return movable ? movable->GetSideColour() : 0;
}

// Sides and sight.

int32_t VT_NATIVE CanSee(Host host, Host object) noexcept {
  CMapObject* seen = AsMapObject(object);
  // The question is put to the seen object with the host's side bit, so an unowned host asks with
  // 0.
  return AsMapObject(host) && seen ? seen->IsVisibleTo(SideBitOf(host)) : 0;
}

int32_t VT_NATIVE IsAlly(Host host, Host object) noexcept {
  CMapObject* h = AsMapObject(host);
  CPlayerGroup* group = h ? h->GetPlayer() : nullptr;
  // The result is the other object's side bit, not 1. The friends mask is the group's, while
  // IsEnemy and IsInSecondaryMask ask the player.
  return group ? group->GetFriends() & SideBitOf(object) : 0;
}

int32_t VT_NATIVE IsEnemy(Host host, Host object) noexcept {
  CPlayer* owner = OwnerPlayer(host);
  return owner ? owner->GetEnemyMask() & SideBitOf(object) : 0;
}

int32_t VT_NATIVE IsInSecondaryMask(Host host, Host object) noexcept {
  CPlayer* owner = OwnerPlayer(host);
  return owner ? owner->GetMaskB() & SideBitOf(object) : 0;
}

// Non-zero while the owner's side sees the cell: the explored masks keep a side's bit until the
// side has explored the square.
int32_t VT_NATIVE IsSquareVisible(Host host, int32_t x, int32_t y, int32_t level) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  // Also guards the array access below, since x, y and level come straight from the script.
  if (!unit || !unit->IsInsideWorld(x, y, level)) return 0;
  uint16_t side = SideBitOf(host);
  // One mask entry covers 4 by 4 cells: x 13, y 6 is entry [1][3]. A bit that is still set means
  // unexplored, so the test is reversed, and the answer is the side bit itself.
  return SquareExploredMasks[level][y >> 2][x >> 2] & side ? 0 : side;
}

// Whether a host of its movement kind can stand on the cell at the level (0 or 1).
int32_t VT_NATIVE CanStandOnSquare(Host host, int32_t x, int32_t y, int32_t level) noexcept {
  CMapObject* object = AsMapObject(host);
  // Only two levels exist in the cell word, and the grid test has to precede the table access.
  if (!object || !IsGridCell(x, y) || level < 0 || level > 1) return 0;
  uint32_t word = CellWordTable[y][x];
  // Any layer code other than 0 refuses the cell, including the standing (2) and fixed (3) codes
  // that SetFixedPosition writes.
  if (LayerKindOf(word, level) != 0) return 0;
  int terrain = LevelCellKind(word, level);
  uint32_t bit = 1u << terrain;
  switch (MovementKindOf(*object)) {
    // The masks choose terrain numbers: 0xFF admits 0 to 7, and 0x700 for kind 2 admits 8 to 10.
    // The answer is the terrain's bit, so terrain 9 gives 512 for kind 2.
    case 0: case 3: case 4: case 5: return static_cast<int32_t>(bit & 0xFF);
    case 2: return static_cast<int32_t>(bit & 0x700);
    // The remaining kinds may stand on terrain 0 to 10 and get a plain 1.
    default: return terrain <= 10 ? 1 : 0;
  }
}

// Movement commands: a movable told a command at a point inside its world.

CMovable* MovableAtPoint(Host host, int x, int y, int z) {
  // Joins the class test and the world test, so the command natives do nothing for a wrong host or
  // a point outside the world.
  CMovable* movable = AsMovable(host);
  return movable && movable->IsInsideWorld(x, y, z) ? movable : nullptr;
}

template <int kCode>
void VT_NATIVE CommandAtPoint(Host host, int32_t x, int32_t y, int32_t z) noexcept {
  // The command code is fixed at compile time, which gives each command its own function while
  // scripts pass just the point.
  if (CMovable* movable = MovableAtPoint(host, x, y, z)) movable->SetCommandAtPoint(kCode, x, y, z);
}

template <int kCode, int kValue>
void VT_NATIVE CommandAtPointWithValue(Host host, int32_t x, int32_t y, int32_t z) noexcept {
  if (CMovable* movable = MovableAtPoint(host, x, y, z)) movable->SetCommandAtPointWithValue(kCode, x, y, z, kValue);
}

void VT_NATIVE StartMoveCommand10WithValue(Host host, int32_t x, int32_t y, int32_t z, int32_t value) noexcept {
  // The same command 10 that is bound elsewhere with the fixed value 1; here the script chooses
  // the value.
  if (CMovable* movable = MovableAtPoint(host, x, y, z)) movable->SetCommandAtPointWithValue(10, x, y, z, value);
}

void VT_NATIVE StartMoveCommand4(Host host, int32_t x, int32_t y, int32_t z) noexcept {
  // Needs a unit and not merely a movable, so MovableAtPoint cannot serve here and the world test
  // is repeated.
  CUnit* unit = AsUnit(host);
  if (unit && unit->IsInsideWorld(x, y, z)) unit->StartMovementCommand4(x, y, z);
}

void VT_NATIVE StartMoveCommand13(Host host) noexcept {
  if (CUnit* unit = AsUnit(host)) unit->StartMovementCommand13();
}

void VT_NATIVE StartMoveCommand12(Host host) noexcept {
  if (CMovable* movable = AsMovable(host)) movable->SetCommand(12);
}

template <int kCode>
void VT_NATIVE CommandWithValue(Host host, int32_t value) noexcept {
  if (CMovable* movable = AsMovable(host)) movable->SetCommandWithValue(kCode, value);
}

int32_t VT_NATIVE IsCommandDone(Host host) noexcept {
  CMovable* movable = AsMovable(host);
  // A host that is no movable answers 0, just like one that is still busy, so a script waiting for
  // 1 would go on waiting.
  return movable && !movable->HasPendingCommand() ? 1 : 0;
}

int32_t VT_NATIVE IsWaiting(Host host) noexcept {
  CMovable* movable = AsMovable(host);
  return movable && movable->GetMoveState() == eMoveWaiting ? 1 : 0;
}

// Orders, target and state.

void VT_NATIVE FinishOrder(Host host, int32_t keep) noexcept {
  if (CMovable* movable = AsMovable(host)) movable->FinishScriptOrder(keep);
}

CGameObject* VT_NATIVE GetTarget(Host host) noexcept {
  CUnit* unit = AsUnit(host);
  return unit ? unit->GetTarget() : nullptr;
}

void VT_NATIVE ClearTarget(Host host) noexcept {
  if (CUnit* unit = AsUnit(host)) unit->ClearTarget();
}

void VT_NATIVE SetLinkedObject(Host host, Host object) noexcept {
  CUnit* unit = AsUnit(host);
  CMapObject* linked = AsMapObject(object);
  // A null object is accepted and clears the link, but an object that is no map object is refused.
  // Setting the same object again changes no reference.
  if (!unit || (object && !linked) || unit->heldObject == linked) return;
  // The unit holds a reference to the linked object. The new one is taken before the old one is
  // released, so the field can then be switched over.
  if (linked) linked->AddRef();
  ReleasePersistentRef(unit->heldObject);
  unit->heldObject = linked;
}

void VT_NATIVE SetActiveState(Host host, int32_t state) noexcept {
  CUnitBase* unit = AsUnitBase(host);
  // Other values are ignored, so the narrowing cast loses nothing.
  if (unit && (state == 0 || state == 1)) unit->SetActiveState(static_cast<uint8_t>(state));
}

// Releasing or fixing the position also turns the standing code of the host's cell between
// standing (2) and fixed (3), while it stands still in the world.
void VT_NATIVE SetFixedPosition(Host host, int32_t release) noexcept {
  CMapObject* object = AsMapObject(host);
  if (!object) return;
  uint32_t flags = object->GetFlags();
  flags = release ? flags & ~kFixedPosition : flags | kFixedPosition;
  // Written before the tests below, so the flag changes even when the cell's code is left alone.
  object->SetFlags(flags);
  // A host that is off the map or moving has its flag changed, but no standing code is touched for
  // it.
  if (!(flags & kObjectOnMap) || (flags & kMoving)) return;
  // A flyer in the air does not stand on its cell, so the code there is not its own to change.
  if (IsFlyingKind(MovementKindOf(*object)) && !(flags & (kOnGroundA | kOnGroundB))) return;
  int cellX = CellOf(object->x), cellY = CellOf(object->y), level = LevelOf(object->z);
  // Layer codes are handled for levels 0 and 1 only, and the grid test protects the table access.
  if (!IsGridCell(cellX, cellY) || level > 1) return;
  int kind = LayerKindOf(CellWordTable[cellY][cellX], level);
  // A host that still holds its position keeps code 3 even after the release. Only 3 becomes 2
  // here and only 2 becomes 3 below; other codes stay as they are.
  if (release && !(flags & kHoldingPosition) && kind == 3) WriteLayerKind(cellX, cellY, level, 2);
  if (!release && kind == 2) WriteLayerKind(cellX, cellY, level, 3);
}

}  // namespace

// Numbers run from 0 to 102 with gaps and in no order, so look through the whole list before
// adding one. Template arguments tell apart natives that share a body.
void BindMapObjectNatives() {
  BindNative<18>(SetFixedPosition);
  BindNative<37>(SetLinkedObject);
  BindNative<38>(ClearTarget);
  BindNative<39>(GetTarget);
  BindNative<41>(CanStandOnSquare);
  BindNative<42>(SetActiveState);
  BindNative<43>(GetPlanningHeading);
  BindNative<44>(GetPlanningLevel);
  BindNative<45>(GetPlanningY);
  BindNative<46>(GetPlanningPosition);
  BindNative<54>(CommandWithValue<11>);
  BindNative<55>(StartMoveCommand13);
  BindNative<56>(StartMoveCommand12);
  BindNative<57>(StartMoveCommand10WithValue);
  BindNative<58>(CommandAtPointWithValue<10, 1>);
  BindNative<59>(CommandAtPoint<9>);
  BindNative<60>(CommandAtPoint<8>);
  BindNative<61>(CommandAtPoint<7>);
  BindNative<62>(CommandAtPoint<6>);
  BindNative<63>(CommandAtPointWithValue<5, 255>);
  BindNative<64>(StartMoveCommand4);
  BindNative<65>(CommandAtPoint<3>);
  BindNative<66>(CommandAtPoint<2>);
  BindNative<67>(GetUnitName);
  BindNative<68>(SetUnitName);
  BindNative<84>(CanSee);
  BindNative<85>(IsAlly);
  BindNative<86>(IsInSecondaryMask);
  BindNative<87>(IsEnemy);
  BindNative<88>(IsSquareVisible);
  BindNative<89>(GetOwnerSideColor);
  BindNative<90>(GetUnitColor);
  BindNative<91>(IsCommandDone);
  BindNative<92>(FinishOrder);
  BindNative<93>(IsWaiting);
  BindNative<94>(CommandWithValue<eCommandWait>);
  BindNative<0>(GetDistance);
  BindNative<1>(GetLastPlayerNumber);
  BindNative<69>(IsPlayerNumber);
  BindNative<17>(ReadMapObject<NotHeldOf>);
  BindNative<35>(GetHeadingToPoint);
  BindNative<36>(GetHeadingToObject);
  BindNative<40>(ReadMapObject<OnGroundOf>);
  BindNative<47>(ReadMapObject<LevelOfObject>);
  BindNative<48>(ReadMapObject<SquareYOf>);
  BindNative<49>(ReadMapObject<SquareXOf>);
  BindNative<50>(ReadMapObject<MaxHPOf>);
  BindNative<51>(ReadMapObject<HPOf>);
  BindNative<52>(ReadMapObject<FlaggedOf>);
  BindNative<53>(IsMoving);
  BindNative<70>(ReadMapObject<HeadingOfObject>);
  // The three switches are cells, footprint and height, in that order: 71 is the fine distance to
  // the nearest footprint cell with height, and 76 the plain distance in cells.
  BindNative<71>(DistanceToObject<false, true, true>);
  BindNative<72>(DistanceToObject<false, true, false>);
  BindNative<73>(DistanceToObject<true, true, false>);
  BindNative<74>(DistanceToObject<false, false, true>);
  BindNative<75>(DistanceToObject<false, false, false>);
  BindNative<76>(DistanceToObject<true, false, false>);
  BindNative<77>(GetFine3DDistanceToSquare);
  BindNative<78>(GetFineDistanceToSquare);
  BindNative<79>(GetSquareDistanceToSquare);
  BindNative<80>(GetPlayAreaEdge<eBottom>);
  BindNative<81>(GetPlayAreaEdge<eRight>);
  BindNative<82>(GetPlayAreaEdge<eTop>);
  BindNative<83>(GetPlayAreaEdge<eLeft>);
  BindNative<95>(IsTrain);
  BindNative<96>(IsPassive);
  BindNative<97>(IsFlyingUnit);
  BindNative<98>(IsGroundUnit);
  BindNative<99>(IsGroundObject);
  BindNative<100>(IsBuilding);
  BindNative<101>(GetPlayerNumber);
  BindNative<102>(GetPlayerSideMask);
}
