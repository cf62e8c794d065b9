// The natives of player scripts' class (163 to 205) on a player's part in one world: identity,
// colour, race and research, victory, defeat and enemies, counting its units and buildings,
// creating units and buildings for it, script data and script units, saved units and the
// viewing player's camera. A refused call writes its line, answers 0 (null) and changes nothing.
#include "core/file_services.h"
#include "core/format_text.h"
#include "core/text_map.h"
#include "script/native_table.h"
#include "script/script_errors.h"
#include "script/script_program.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/placement_search.h"
#include "scriptapi/script_camera.h"
#include "scriptapi/script_natives.h"
#include "scriptapi/script_neighbours.h"
#include "world/area_queries.h"
#include "world/class_registry.h"
#include "world/object_creation.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/placement_hooks.h"
#include "world/placement_record.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/research_state.h"
#include "world/unit_base.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

using Host = CPlayerGroup*;

constexpr uint32_t kUnitScriptPath = 6145;  // "Scripts" and "Units\%s.eco"
// Colours run from 0 to 15. SetSideColor drops a number outside that range without writing a line.
constexpr int kLastColour = 15;
// Passed as the index n to SetScriptData, this clears the player's whole script data instead of
// setting one entry, and the value given with it is ignored.
constexpr int32_t kClearScriptData = -1;
// The armed and unarmed bits sit above the four category bits (0x1 to 0x8), so one mask from a
// script can carry both choices.
constexpr uint32_t kArmedUnits = 0x2000;
constexpr uint32_t kUnarmedUnits = 0x1000;
constexpr uint8_t kStartPointSet = 0x1;
// Item record cells: its own flags, and the flags of its own slot 0 (the sub-slot).
constexpr int kCellItemFlags = 18;
constexpr int kCellSubSlotFlags = 19;
// Bits 6 and 7 of a direction hold its quarter turn, 0 to 3. CreateBuilding drops the other bits.
constexpr uint32_t kRotationBits = 0xC0;

// Null both for a null host and for a part without a player. The natives that must tell the two
// apart test the host first: a null host gets an error line, while a missing player quietly gives
// the default answer.
CPlayer* PlayerOf(Host host) { return host ? host->GetPlayer() : nullptr; }

// Identity, colour, race and research.

int32_t VT_NATIVE GetNumber(Host host) noexcept {
  // The comma operator writes the line first and then yields the 0 that is returned. The same form
  // is used for the refusals below.
  if (!host) return ScriptError("GetNumber", host), 0;
  return host->GetPlayerNumber();
}

int32_t VT_NATIVE GetIFF(Host host) noexcept {
  if (!host) return ScriptError("GetIFF", host), 0;
  return host->GetSideBit();
}

const char16_t* VT_NATIVE GetName(Host host) noexcept {
  if (!host) return ScriptError("GetName", host), nullptr;
  CPlayer* player = PlayerOf(host);
  // The script gets the address the player hands out, with no copy made here.
  return player ? player->GetNameAddress() : nullptr;
}

void VT_NATIVE SetName(Host host, const char* key) noexcept {
  if (!host || !key) {
    ScriptErrorStr("SetName", host, key);
    return;
  }
  // The script passes a text key, and the player is given its translation.
  if (CPlayer* player = PlayerOf(host)) player->SetName(TranslateKey(key));
}

int32_t VT_NATIVE GetSideColor(Host host) noexcept {
  if (!host) return ScriptError("GetSideColor", host), 0;
  CPlayer* player = PlayerOf(host);
  return player ? player->GetSideColour() : 0;
}

void VT_NATIVE SetSideColor(Host host, int32_t colour) noexcept {
  if (!host) {
    ScriptError("SetSideColor", host);
    return;
  }
  CPlayer* player = PlayerOf(host);
  // Only a null host is reported. A missing player or a colour such as 16 leaves everything as it
  // was, without a line.
  if (player && colour >= 0 && colour <= kLastColour) player->SetSideColour(colour);
}

int32_t VT_NATIVE GetRace(Host host) noexcept {
  if (!host) return ScriptError("GetRace", host), 0;
  CPlayer* player = PlayerOf(host);
  return player ? player->GetRace() : 0;
}

void VT_NATIVE AddResearch(Host host, const char* name) noexcept {
  if (!host) {
    ScriptErrorStr("AddResearch", host, name);
    return;
  }
  CPlayer* player = PlayerOf(host);
  // A null name takes the same path as an unknown one: the entry is negative and nothing is added.
  int32_t entry = name ? FindParamEntry(name) : -1;
  if (player && entry >= 0) player->AddResearch(entry);
}

int32_t VT_NATIVE IsResearchInvented(Host host, const char* name) noexcept {
  if (!host) return ScriptErrorStr("IsResearchInvented", host, name), 0;
  // The conditional covers the whole "and", so a null name answers 0 before the host is asked. The
  // question goes to the host itself, so it works for a part without a player too.
  return name && host->IsResearchInvented(name) ? 1 : 0;
}

// Answers the inPlay value that Defeat clears, so a defeated part reads 0. A null host also reads
// 0, with no error line.
int32_t VT_NATIVE GetPlayerFlags(Host host) noexcept { return host ? host->inPlay : 0; }

// Victory, defeat and enemies.

void SetMissionResult(Host host, int32_t result) {
  CWorld* world = host->GetWorld();
  // The cast gives null when the world has no mission host or one of another class. The result is
  // then dropped, and the callers still show their message.
  if (auto* mission = world ? dynamic_cast<CMissionHost*>(world->GetMissionHost()) : nullptr)
    mission->result = result;
}

// Any nonzero player flags count as local. Victory and Defeat use this to decide who gets the
// mission end message.
bool IsLocal(const CPlayer* player) { return player && player->GetPlayerFlags() != 0; }

// Refused with a line once the part is out of play, so a victory cannot follow a defeat. For a
// player who is not local it does nothing, and inPlay stays set in either case.
void VT_NATIVE Victory(Host host) noexcept {
  if (!host || !host->inPlay) {
    ScriptError("Victory", host);
    return;
  }
  if (!IsLocal(PlayerOf(host))) return;
  SetMissionResult(host, 1);
  ScriptGameFlow().ShowMissionEndMessage(TranslateKey("translateVictoryMessage"));
}

void VT_NATIVE Defeat(Host host) noexcept {
  if (!host || !host->inPlay) {
    ScriptError("Defeat", host);
    return;
  }
  // Cleared before the player is looked up, so it holds for parts without a player too. A second
  // Defeat, or a later Victory, then stops at the check above and shows no second message.
  host->inPlay = 0;
  CPlayer* player = PlayerOf(host);
  if (IsLocal(player)) {
    SetMissionResult(host, 0);
    ScriptGameFlow().ShowMissionEndMessage(TranslateKey("translateDefeatMessage"));
    return;
  }
  // For a part that is not local the mission result stays untouched, and the viewer is only told
  // who was eliminated. A part without a player gets an empty name in the text.
  CWideStr text;
  FormatText(text, "translateEliminatedMessage", player ? player->GetNameAddress() : u"", nullptr);
  ScriptGui().MessageBoxGui(text.c_str(), 0, 1);
}

// Works on the players, not the parts, so both parts must have one. Without two players it returns
// quietly.
void VT_NATIVE SetEnemy(Host host, Host other) noexcept {
  if (!host || !other) {
    ScriptErrorPtr("SetEnemy", host, other);
    return;
  }
  CPlayer* a = PlayerOf(host);
  CPlayer* b = PlayerOf(other);
  if (!a || !b) return;
  int na = host->GetPlayerNumber(), nb = other->GetPlayerNumber();
  // Players are named in the masks by one bit each: number 3 gives 0x0008.
  uint16_t bitB = static_cast<uint16_t>(1u << nb);
  // The two mask changes are made only where the bit is set, so the setters are not called for
  // nothing. BreakAlliance below runs in every case.
  if (a->GetMaskA() & bitB) a->SetMaskA(static_cast<uint16_t>(a->GetMaskA() & ~bitB));
  if (b->GetEnemyMask() & (1u << na)) b->SetEnemy(na, 0);
  a->BreakAlliance(bitB);
}

// Answers -1 when there is no world, the number has no start point entry, or the entry is not
// marked as set. The natives answer 0 for a null host, so a script sees two different failure
// values.
int32_t StartPointCoordinate(Host host, bool x) {
  CWorld* world = host->GetWorld();
  int n = host->GetPlayerNumber();
  if (!world || n < 0 || n >= kStartPoints) return -1;
  const CLevelInfo::StartPoint& point = world->levelInfo.startPoints[n];
  if (!(point.flags & kStartPointSet)) return -1;
  // Start points are stored relative to the area's corner: with the area's left edge at 32 and
  // point.x at 10, the answer is 42.
  return x ? world->GetArea().left + point.x : world->GetArea().top + point.y;
}

int32_t VT_NATIVE GetStartingPointX(Host host) noexcept {
  if (!host) return ScriptError("GetStartingPointX", host), 0;
  return StartPointCoordinate(host, true);
}

int32_t VT_NATIVE GetStartingPointY(Host host) noexcept {
  if (!host) return ScriptError("GetStartingPointY", host), 0;
  return StartPointCoordinate(host, false);
}

// Counting.

// The area count's class; the count of the query running.
uint32_t g_countedClass = 0;
// The query callback gets only a list and an int it ignores, so the wanted class and the running
// total travel through these two globals. One area count must finish before another begins.
int32_t g_counted = 0;

// Adds to the total and never resets it, so a query that hands over its objects in several lists
// still gives one sum. Null entries are passed over.
int CountOfClass(CQueryList& list, int) {
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i] && IsKindOf(list[i]->GetClassId(), g_countedClass)) ++g_counted;
  }
  return 1;
}

int32_t CountInArea(Host host, uint32_t classId, int32_t x, int32_t y, int32_t layer, int32_t radius) {
  // Both globals must be set before the query starts, or the callback would test for the previous
  // class and add to the previous total.
  g_countedClass = classId;
  g_counted = 0;
  QueryObjectsInArea(host->GetWorld(), host->GetSideBit(), x, y, layer, radius, 0, CountOfClass);
  return g_counted;
}

int32_t VT_NATIVE GetNumberOfBuildings(Host host) noexcept {
  if (!host) return ScriptError("GetNumberOfBuildings", host), 0;
  // The host gives the address of its list pointer, and that pointer can itself be null, which
  // counts as no buildings.
  CGroupObjectList* list = *host->GetBuildingListAddress();
  return list ? list->GetSize() : 0;
}

int32_t VT_NATIVE GetNumberOfBuildingsInArea(Host host, int32_t x, int32_t y, int32_t layer, int32_t radius) noexcept {
  if (!host) return ScriptError4Int("GetNumberOfBuildings", host, x, y, layer, radius), 0;
  return CountInArea(host, kClassIdBuilding, x, y, layer, radius);
}

// The unit's category bit (0 for categories 6 and 7) and its armed or unarmed bit.
uint32_t UnitKindBits(const CUnitBase& unit) {
  static const uint32_t kCategoryBits[8] = {0x1, 0x2, 0x4, 0x8, 0x8, 0x8, 0, 0};
  // The mask with 7 keeps the index inside the eight entries, and a unit without a record is
  // treated as category 0. Categories 3, 4 and 5 share bit 0x8, so an armed unit of category 4
  // gives 0x2008.
  uint32_t category = unit.record ? kCategoryBits[GetMovementKind(*unit.record) & 7] : kCategoryBits[0];
  return category | (unit.CountWeapons() ? kArmedUnits : kUnarmedUnits);
}

// The live units of the list that the test admits; dead entries leave the list.
template <class Test>
int32_t CountUnits(Host host, Test admits) {
  CRefArray<CGameObject> units;
  host->CollectLiveUnits(&units);
  int32_t count = 0;
  for (int i = 0; i < units.GetSize(); ++i) {
    // Null entries and objects without the alive flag are tested for again here, so the admission
    // test only ever sees a live object.
    if (units[i] && (units[i]->GetFlags() & kObjectAlive) && admits(*units[i])) ++count;
  }
  return count;
}

int32_t VT_NATIVE GetNumberOfUnits(Host host) noexcept {
  if (!host) return ScriptError("GetNumberOfUnits", host), 0;
  return CountUnits(host, [](const CGameObject&) { return true; });
}

// The mask must match in both groups. 0x2008 counts armed units of categories 3 to 5, and 0x3001
// counts category 0 whether armed or not. 0x2000 alone counts nothing, as it names no category,
// and units of categories 6 and 7 never match because they have no category bit.
int32_t VT_NATIVE GetNumberOfUnitsOfKinds(Host host, int32_t mask) noexcept {
  if (!host) return ScriptErrorInt("GetNumberOfUnits", host, mask), 0;
  return CountUnits(host, [mask](const CGameObject& object) {
    // The list may hold objects that are not units. Their class is tested first, and they are left
    // out of the count.
    auto* unit = IsKindOf(object.GetClassId(), kClassIdUnit) ? dynamic_cast<const CUnitBase*>(&object) : nullptr;
    if (!unit) return false;
    uint32_t bits = UnitKindBits(*unit);
    uint32_t wanted = static_cast<uint32_t>(mask);
    return (bits & wanted & (kArmedUnits | kUnarmedUnits)) && (bits & wanted & 0xF);
  });
}

int32_t VT_NATIVE GetNumberOfUnitsInArea(Host host, int32_t x, int32_t y, int32_t layer, int32_t radius) noexcept {
  if (!host) return ScriptError4Int("GetNumberOfUnits", host, x, y, layer, radius), 0;
  return CountInArea(host, kClassIdUnit, x, y, layer, radius);
}

// Creation.

struct CUnitNames {
  // A null script asks for the default script of the finished description. Equipment and sub-items
  // are paired by index, and a null entry means that nothing was named there.
  const char* script;
  const char* type;
  const char* equipment[4];
  const char* sub[4];
};

// A null name and an unknown name both give null, so callers need one test for the two.
const CParamRecord* KnownRecord(const char* name) {
  int32_t type = name ? FindParamType(name) : -1;
  return type == -1 ? nullptr : GetParamRecord(type);
}

// The item in slot n of the unit type, with its sub-item; false for a bad template.
bool FillSlot(const CParamRecord& unit, int n, const CUnitNames& names, CEquipmentPair* pair) {
  // The unit's cell for slot n holds flags of what the slot takes, and 0 means the type has no
  // such slot. A missing slot must have no names, and an existing slot must have an item: a null
  // name there finds no record and fails the template.
  uint32_t slotFlags = static_cast<uint32_t>(unit.GetCell(eCellEquipmentSlot0 + n));
  if (slotFlags == 0) return !names.equipment[n] && !names.sub[n];
  const CParamRecord* item = KnownRecord(names.equipment[n]);
  // The item's own flags must share something with the slot's flags, or it does not belong there.
  if (!item || !FlagsOverlap(slotFlags, static_cast<uint32_t>(item->GetCell(kCellItemFlags)))) return false;
  pair->main = FindParamType(names.equipment[n]);
  if (!names.sub[n]) return true;
  // An item is a record laid out like a unit, so its own slot 0 cell tells whether it can carry a
  // sub-item. A sub-item is optional, but naming one for an item without that slot fails the
  // template.
  if (item->GetCell(eCellEquipmentSlot0) == 0) return false;  // no sub-slot to take it
  const CParamRecord* sub = KnownRecord(names.sub[n]);
  if (!sub || !FlagsOverlap(static_cast<uint32_t>(item->GetCell(kCellSubSlotFlags)),
                            static_cast<uint32_t>(sub->GetCell(kCellItemFlags))))
    return false;
  pair->sub = FindParamType(names.sub[n]);
  return true;
}

// Can answer false with the record partly filled, so a caller must discard the record then.
// CreateUnitFor does so, as its record is a local.
bool BuildPlacementFromNames(const CUnitNames& names, CPlacementRecord* record) {
  const CParamRecord* unit = KnownRecord(names.type);
  if (!unit) return false;
  // Looked up a second time because KnownRecord gives the record and not its type number.
  record->type = FindParamType(names.type);
  if (names.script)
    record->scriptIdentity = ResolveScriptIdentity(FormatResourcePath(kUnitScriptPath, nullptr, names.script).c_str());
  if (!IsKindOf(unit->GetClassId(), kClassIdUnit)) return false;
  record->placementNumber = -1;
  for (int n = 0; n < CPlacementRecord::kSlots; ++n) {
    // One bad slot fails the whole template, so no unit is made with part of its equipment.
    if (!FillSlot(*unit, n, names, &record->equipment[n])) return false;
  }
  // Done last because the lookup is given the record itself, which by now carries its type and
  // equipment.
  if (!names.script) GetDefaultScriptIdentity(*record, &record->scriptIdentity);
  return true;
}

bool IsPlaced(const CGameObject& object) { return (object.GetFlags() & kObjectOnMap) != 0; }

// The unit of the description placed near the cell (exactly at it when `exact`), owned by its
// world; null when it cannot be made or placed.
CGameObject* CreateUnitFor(Host host, int32_t x, int32_t y, int32_t layer, const CUnitNames& names, bool exact) {
  // A null host is refused without a line here, unlike a bad template.
  if (!host) return nullptr;
  CPlacementRecord record;
  if (!BuildPlacementFromNames(names, &record)) return ScriptError("CreateUnit - Bad template", host), nullptr;
  CGameObject* unit = CreateObjectFromPlacement(record, host);
  if (!unit) return nullptr;
  if (exact) {
    unit->PlaceAtCell(x, y, layer, 0, 1);
    // Only the exact form reports a position that cannot be used. When the search finds no cell,
    // the script just gets null.
    if (!IsPlaced(*unit)) ScriptError("CreateUnit - Bad position", host);
  } else {
    // The search overwrites these copies with the cell it found. Neither they nor its return value
    // are used afterwards, since the unit's on-map flag tells the outcome for both forms.
    int cellX = x, cellY = y;
    FindPlacementNear(host->GetWorld(), unit, layer, &cellX, &cellY);
  }
  // Read while the reference from creation is still held. After the release a unit that was not
  // placed may be gone, so the pointer must not be followed below this point.
  bool placed = IsPlaced(*unit);
  ReleasePersistentRef(unit);  // a placed unit is the world's
  return placed ? unit : nullptr;
}

// The trailing integer of the long forms has no effect.
CGameObject* VT_NATIVE CreateUnitOfFourSlots(Host host, int32_t x, int32_t y, int32_t layer, const char* script,
                                             const char* type, const char* e1, const char* e2, const char* e3,
                                             const char* e4, const char* s1, const char* s2, const char* s3,
                                             const char* s4, int32_t) noexcept {
  // The last argument is false, so the given cell is where the search starts and not a demand.
  return CreateUnitFor(host, x, y, layer, {script, type, {e1, e2, e3, e4}, {s1, s2, s3, s4}}, false);
}

// Only two items and two sub-items are named, and the braces leave entries 2 and 3 null. A unit
// type that has a third or fourth slot therefore fails as a bad template here and needs the
// four-slot form.
CGameObject* VT_NATIVE CreateUnitWithValue(Host host, int32_t x, int32_t y, int32_t layer, const char* script,
                                           const char* type, const char* e1, const char* e2, const char* s1,
                                           const char* s2, int32_t) noexcept {
  return CreateUnitFor(host, x, y, layer, {script, type, {e1, e2}, {s1, s2}}, false);
}

CGameObject* VT_NATIVE CreateUnit(Host host, int32_t x, int32_t y, int32_t layer, const char* script,
                                  const char* type, const char* e1, const char* e2, const char* s1,
                                  const char* s2) noexcept {
  return CreateUnitFor(host, x, y, layer, {script, type, {e1, e2}, {s1, s2}}, false);
}

CGameObject* VT_NATIVE CreateUnitAt(Host host, int32_t x, int32_t y, int32_t layer, const char* script,
                                    const char* type, const char* e1, const char* e2, const char* s1,
                                    const char* s2) noexcept {
  // The true makes the cell binding: the unit stands exactly there or is not created.
  return CreateUnitFor(host, x, y, layer, {script, type, {e1, e2}, {s1, s2}}, true);
}

CGameObject* VT_NATIVE CreateBuilding(Host host, int32_t x, int32_t y, int32_t layer, int32_t direction,
                                      const char* name) noexcept {
  // A null host, an unknown name and a type that is no building all answer null without a line.
  const CParamRecord* record = host ? KnownRecord(name) : nullptr;
  if (!record || !IsKindOf(record->GetClassId(), kClassIdBuilding)) return nullptr;
  CGameObject* building = CreateObjectOfType(FindParamType(name), host, 1);
  if (!building) return nullptr;
  // The hook may be unset. The building is then never placed, and the native answers null.
  auto fits = PlacementHooks().testBuildingPlacement;
  // The test takes the turn as 0 to 3, while PlaceAtCell takes the bits in place. Direction 0x80
  // gives rotation 2 for the test and 0x80 for the placing, and 0x5F is cut to 0x40, which is
  // rotation 1.
  int rotation = (direction & kRotationBits) >> 6;
  if (fits && fits(building, x, y, layer, rotation, 0)) building->PlaceAtCell(x, y, layer, direction & kRotationBits, 1);
  // The same order as for units: read the flag, release the reference, and return the pointer only
  // when the map holds the building.
  bool placed = IsPlaced(*building);
  ReleasePersistentRef(building);
  return placed ? building : nullptr;
}

// Script data and script units.

void VT_NATIVE SetScriptData(Host host, int32_t n, int32_t value) noexcept {
  if (!host) {
    ScriptError2Int("SetScriptData", host, n, value);
    return;
  }
  CPlayer* player = PlayerOf(host);
  if (!player) return;
  if (n == kClearScriptData)
    player->ClearScriptData();
  else
    player->SetScriptData(n, value);
}

int32_t VT_NATIVE GetScriptData(Host host, int32_t n) noexcept {
  if (!host) return ScriptErrorInt("GetScriptData", host, n), 0;
  CPlayer* player = PlayerOf(host);
  return player ? player->GetScriptData(n) : 0;
}

// A null host is ignored without a line here and in SetScriptUnit, while GetScriptUnit reports it.
void VT_NATIVE SetScriptUnitKept(Host host, int32_t n, CGameObject* unit, int32_t keep) noexcept {
  if (CPlayer* player = PlayerOf(host)) player->SetScriptUnit(n, unit, keep);
}

void VT_NATIVE SetScriptUnit(Host host, int32_t n, CGameObject* unit) noexcept {
  // The short form is the long one with keep at 0.
  if (CPlayer* player = PlayerOf(host)) player->SetScriptUnit(n, unit, 0);
}

CGameObject* VT_NATIVE GetScriptUnit(Host host, int32_t n) noexcept {
  if (!host) return ScriptErrorInt("GetScriptUnit", host, n), nullptr;
  CPlayer* player = PlayerOf(host);
  return player ? player->GetScriptUnit(n) : nullptr;
}

// Saved units: a null host reports in the "()" form; a part without a player saves nothing.

template <class Work>
int32_t WithPlayer(Host host, const char* name, Work work) {
  // The work runs at most once, before this returns, and only with a player. That is why the
  // callers' lambdas can capture their arguments by reference and need no null test.
  if (!host) return ScriptError(name, host), 0;
  CPlayer* player = PlayerOf(host);
  return player ? work(*player) : 0;
}

int32_t VT_NATIVE SaveUnits(Host host, int32_t key) noexcept {
  return WithPlayer(host, "SaveUnits", [&](CPlayer& p) { return p.SaveUnitsAll(host, key); });
}

int32_t VT_NATIVE SaveUnitsOfKinds(Host host, int32_t key, int32_t mask) noexcept {
  // The error line carries the name of the form without a mask, so a log does not tell the two
  // apart.
  return WithPlayer(host, "SaveUnits", [&](CPlayer& p) { return p.SaveUnitsOfKind(host, key, static_cast<uint32_t>(mask)); });
}

int32_t VT_NATIVE SaveUnitsFromArea(Host host, int32_t key, int32_t x, int32_t y, int32_t layer, int32_t radius) noexcept {
  return WithPlayer(host, "SaveUnitsFromArea", [&](CPlayer& p) { return p.SaveUnitsFromArea(host, key, x, y, layer, radius); });
}

int32_t VT_NATIVE SaveUnitsOfKindsFromArea(Host host, int32_t key, int32_t mask, int32_t x, int32_t y, int32_t layer,
                                           int32_t radius) noexcept {
  return WithPlayer(host, "SaveUnitsFromArea", [&](CPlayer& p) {
    return p.SaveUnitsEx(host, key, static_cast<uint32_t>(mask), x, y, layer, radius);
  });
}

int32_t VT_NATIVE SaveUnit(Host host, int32_t key, CGameObject* unit) noexcept {
  // The unit is checked before the player is looked up: a null unit or an object of another class
  // is reported even for a part without a player. The host is known to be set by the time
  // WithPlayer tests it.
  if (!host || !unit || !IsKindOf(unit->GetClassId(), kClassIdUnit)) return ScriptError("SaveUnit", host), 0;
  return WithPlayer(host, "SaveUnit", [&](CPlayer& p) { return p.SaveUnit(host, key, unit); });
}

// Answers what the player's RestoreUnitsAll returns for the key. Unlike RestoreUnitsAt it passes
// no host and no cell. A null host gives 0 without a line.
int32_t VT_NATIVE CountSavedUnits(Host host, int32_t key) noexcept {
  CPlayer* player = PlayerOf(host);
  return player ? player->RestoreUnitsAll(key) : 0;
}

int32_t VT_NATIVE CountSavedUnitsOfKinds(Host host, int32_t key, int32_t mask) noexcept {
  CPlayer* player = PlayerOf(host);
  return player ? player->RestoreUnits(key, static_cast<uint32_t>(mask)) : 0;
}

int32_t VT_NATIVE RestoreUnitsAt(Host host, int32_t key, int32_t x, int32_t y, int32_t layer) noexcept {
  return WithPlayer(host, "RestoreUnitsAt", [&](CPlayer& p) { return p.RestoreUnitsAt(host, key, x, y, layer); });
}

int32_t VT_NATIVE RestoreUnitsOfKindsAt(Host host, int32_t key, int32_t mask, int32_t x, int32_t y,
                                        int32_t layer) noexcept {
  return WithPlayer(host, "RestoreUnitsAt", [&](CPlayer& p) {
    return p.RestoreUnitsAtEx(host, key, static_cast<uint32_t>(mask), x, y, layer);
  });
}

void VT_NATIVE ResetSavedUnits(Host host, int32_t key) noexcept {
  WithPlayer(host, "ResetSavedUnits", [&](CPlayer& p) {
    p.ResetSavedUnits(key);
    // WithPlayer needs a number from its work. This one is discarded, as the native answers
    // nothing.
    return 0;
  });
}

int32_t VT_NATIVE AppendSavedUnitsBuffer(Host host, int32_t key, int32_t source) noexcept {
  return WithPlayer(host, "AppendSavedUnitsBuffer", [&](CPlayer& p) { return p.AppendSavedUnitsBuffer(key, source); });
}

// The viewing player's camera.

bool IsViewingPlayer(Host host) {
  CPlayer* player = PlayerOf(host);
  // The player is tested for null first, so a part without a player does not match when there is
  // no current player either. A true answer also means the host is not null, which both camera
  // natives rely on when they ask it for its world.
  return player && player == ScriptGameFlow().GetCurrentPlayer();
}

// Scripts of other players may call this freely: unless the host's player is the one viewing,
// nothing happens and no line is written.
void VT_NATIVE SetViewCamera(Host host, int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch,
                             int32_t aboveGround) noexcept {
  if (IsViewingPlayer(host))
    SetScriptCamera({x, y, z, heading, pitch, aboveGround}, FindWorldSlot(host->GetWorld()), -1);
}

void VT_NATIVE MoveViewCamera(Host host, int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch,
                              int32_t aboveGround, int32_t steps, int32_t direction) noexcept {
  if (IsViewingPlayer(host))
    MoveScriptCamera({x, y, z, heading, pitch, aboveGround}, FindWorldSlot(host->GetWorld()), steps, direction, -1);
}

}  // namespace

// Binds each number from 163 to 205 once. Several neighbours have the same signature, such as
// CreateUnit and CreateUnitAt or the two starting point natives, so their types cannot reveal a
// swapped pair. The starting point for Y comes before the one for X.
void BindPlayerNatives() {
  BindNative<163>(CreateBuilding);
  BindNative<164>(CreateUnitOfFourSlots);
  BindNative<165>(CreateUnitWithValue);
  BindNative<166>(CreateUnit);
  BindNative<167>(CreateUnitAt);
  BindNative<168>(GetPlayerFlags);
  BindNative<169>(IsResearchInvented);
  BindNative<170>(AddResearch);
  BindNative<171>(SetSideColor);
  BindNative<172>(GetSideColor);
  BindNative<173>(GetRace);
  BindNative<174>(GetNumber);
  BindNative<175>(GetIFF);
  BindNative<176>(GetName);
  BindNative<177>(SetName);
  BindNative<178>(MoveViewCamera);
  BindNative<179>(SetViewCamera);
  BindNative<180>(Victory);
  BindNative<181>(Defeat);
  BindNative<182>(GetStartingPointY);
  BindNative<183>(GetStartingPointX);
  BindNative<184>(GetNumberOfBuildingsInArea);
  BindNative<185>(GetNumberOfBuildings);
  BindNative<186>(GetNumberOfUnitsInArea);
  BindNative<187>(GetNumberOfUnitsOfKinds);
  BindNative<188>(GetNumberOfUnits);
  BindNative<189>(AppendSavedUnitsBuffer);
  BindNative<190>(ResetSavedUnits);
  BindNative<191>(RestoreUnitsOfKindsAt);
  BindNative<192>(RestoreUnitsAt);
  BindNative<193>(CountSavedUnitsOfKinds);
  BindNative<194>(CountSavedUnits);
  BindNative<195>(SaveUnit);
  BindNative<196>(SaveUnitsOfKindsFromArea);
  BindNative<197>(SaveUnitsFromArea);
  BindNative<198>(SaveUnitsOfKinds);
  BindNative<199>(SaveUnits);
  BindNative<200>(GetScriptUnit);
  BindNative<201>(SetScriptUnitKept);
  BindNative<202>(SetScriptUnit);
  BindNative<203>(GetScriptData);
  BindNative<204>(SetScriptData);
  BindNative<205>(SetEnemy);
}
