// The natives of mission scripts (class 8): world slot, timers, mission end, players, goals,
// briefing, weather, area effects, map points, artefacts, passive pieces, console texts, map
// signs, the game rectangle, interface buttons and sounds, the arcade counter and the campaign
// notification. All but NotifyCampaign take the mission host first; a refused call writes its
// script error line, answers 0 (null) and changes nothing.
#include "scriptapi/script_natives.h"

#include <cstdio>

#include "core/text_map.h"
#include "script/native_table.h"
#include "script/script_errors.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/mission_lists.h"
#include "scriptapi/script_neighbours.h"
#include "scriptapi/world_words.h"
#include "world/area_queries.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/map_object.h"
#include "world/object_creation.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/terrain_state.h"
#include "world/track_network.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_slots.h"

namespace {

using Host = CMissionHost*;

// Turns script calls into changes of the mission host or into calls on its world, the game flow
// and the arcade mode. A native checks its arguments first and acts afterwards, so a refusal
// leaves the host untouched; small helpers share the checks for areas, goals and map points. What
// is written to the host, such as timers, goals, flags and the result, is what the host's Tick and
// Save later read. BindMissionNatives at the end ties the functions to their numbers. The constant
// here is a timer period so long that the first multiple after tick 0 is tick 2147483647.
constexpr uint32_t kNeverFires = 0x7FFFFFFF;
constexpr uint32_t kEndMissionButton = 0x1;
constexpr uint32_t kGoalsButton = 0x2;
constexpr uint32_t kUnitSoundsOff = 0x4;
constexpr uint32_t kBuildingSoundsOff = 0x8;
constexpr int32_t kLargestSideMask = 0xFFFF;
constexpr int32_t kLastPlayer = 15;

// Console texts, the arcade mission end and IsPlayerActive depend on a game mode being present, so
// they test this before they reach for the game flow or the arcade.
bool HasGameMode() { return PlayerTable.gameMode != nullptr; }

// Changes one bit and keeps the others: with flags 0x5, switching bit 0x1 off gives 0x4.
void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

bool IsLayer(int32_t layer) { return layer == 0 || layer == 1; }

// Left and top inclusive, right and bottom exclusive.
bool InWorld(const CMissionHost* host, int32_t x, int32_t y) {
  // A host without a world contains no cell, so a native that passed this test may use host->world
  // without testing it again.
  if (!host->world) return false;
  return host->world->GetArea().Contains(x, y);
}

// World, time and players.

int32_t VT_NATIVE GetWorldNum(Host host) noexcept {
  // The comma operator writes the error line first and then yields the 0 that is returned. The
  // other natives with a result use the same form.
  if (!host) return ScriptError("GetWorldNum", host), 0;
  return host->world ? FindWorldSlot(host->world) : 0;
}

void VT_NATIVE SetTimer(Host host, int32_t i, int32_t period) noexcept {
  // A negative period has to be refused before the cast below, which would turn -1 into
  // 4294967295.
  if (!host || i < 0 || i >= kMissionTimers || period < 0) {
    ScriptError2Int("SetTimer", host, i, period);
    return;
  }
  // A period of 0 from the script means off and is stored as the long period. SetTimer(2, 20)
  // makes Tick raise event 2 at tick counts divisible by 20.
  host->timerPeriods[i] = period == 0 ? kNeverFires : static_cast<uint32_t>(period);
}

void VT_NATIVE EndMission(Host host, int32_t result) noexcept {
  if (!host) {
    ScriptErrorInt("EndMission", host, result);
    return;
  }
  // The result is stored before the pause and the arcade end are started, so whatever they lead to
  // already finds it in the host.
  host->result = result;
  ScriptGameFlow().PauseSimulation(1);
  if (HasGameMode()) ScriptArcade().ArcadeBeginMissionEnd(0);
}

int32_t VT_NATIVE GetMissionTime(Host host) noexcept {
  if (!host) return ScriptError("GetMissionTime", host), 0;
  return host->world ? host->world->tickCount : 0;
}

CPlayerGroup* VT_NATIVE GetPlayer(Host host, int32_t n) noexcept {
  if (!host) return ScriptErrorInt("GetPlayer", host, n), nullptr;
  // A number outside 0 to 15 answers null without an error line; only a missing host is reported.
  // An unused slot answers null too.
  return n >= 0 && n < kMissionPlayerSlots ? host->playerSlots[n] : nullptr;
}

// Takes no host, so there is nothing to check and the two values go straight to the campaign
// event.
void VT_NATIVE NotifyCampaign(int32_t a, int32_t b) noexcept { SendCampaignEvent3(a, b); }

int32_t VT_NATIVE IsPlayerActive(Host host, int32_t n) noexcept {
  if (!host || !HasGameMode() || n < 0 || n > 1) return ScriptErrorInt("IsPlayerActive", host, n), 0;
  CScriptArcade& arcade = ScriptArcade();
  // The condition groups as (two players or n is the active one) ? 1 : 0. With two arcade players
  // both 0 and 1 are active; otherwise only the number of the active player is.
  return arcade.GetArcadePlayerCount() == 2 || arcade.GetActiveArcadePlayer() == n ? 1 : 0;
}

int32_t VT_NATIVE GetTerrainType(Host host) noexcept {
  if (!host) return ScriptError("GetTerrainType", host), 0;
  // Read from a global and not from the host's world, so a host without a world gets an answer as
  // well.
  return TerrainSurfaceType;
}

// Goals and briefing.

void VT_NATIVE RegisterGoal(Host host, int32_t n, const char* key) noexcept {
  // One null covers both refusals: no host, or a number outside 0 to 1023. RegisterGoal for goal 5
  // on an empty list makes six entries, of which 0 to 4 have empty text.
  CTextEntry* goal = host ? GrowGoalsTo(*host, n) : nullptr;
  if (!goal) {
    ScriptErrorIntStr("RegisterGoal", host, n, key);
    return;
  }
  // The goal keeps the translated text and not the key, so a saved game brings back the wording
  // that was chosen when the goal was registered.
  goal->text = TranslateKey(key);
}

void VT_NATIVE EnableGoal(Host host, int32_t n, int32_t on) noexcept {
  CTextEntry* goal = host ? GrowGoalsTo(*host, n) : nullptr;
  if (!goal) {
    ScriptError2Int("EnableGoal", host, n, on);
    return;
  }
  // The value is kept as given and not reduced to 0 or 1: after EnableGoal(n, 5), IsGoalEnabled(n)
  // answers 5.
  goal->enabled = on;
}

void VT_NATIVE SetGoalState(Host host, int32_t n, int32_t state) noexcept {
  // The state is checked before the list may grow, so SetGoalState(9, 3) is refused without
  // leaving ten entries behind.
  CTextEntry* goal = host && state >= 0 && state <= 2 ? GrowGoalsTo(*host, n) : nullptr;
  if (!goal) {
    ScriptError2Int("SetGoalState", host, n, state);
    return;
  }
  goal->state = state;
}

int32_t VT_NATIVE GetGoalState(Host host, int32_t n) noexcept {
  // Even a question grows the list: asking for goal 7 on an empty list leaves eight entries and
  // answers state 0. A script may therefore ask about a goal it has not registered, and the new
  // entries are saved with the rest.
  CTextEntry* goal = host ? GrowGoalsTo(*host, n) : nullptr;
  if (!goal) return ScriptErrorInt("GetGoalState", host, n), 0;
  return goal->state;
}

int32_t VT_NATIVE IsGoalEnabled(Host host, int32_t n) noexcept {
  CTextEntry* goal = host ? GrowGoalsTo(*host, n) : nullptr;
  if (!goal) return ScriptErrorInt("IsGoalEnabled", host, n), 0;
  return goal->enabled;
}

void VT_NATIVE AddBriefing(Host host, const char* key) noexcept {
  if (!host || !key) {
    ScriptErrorStr("AddBriefing", host, key);
    return;
  }
  // Translated here because AddBriefingLine takes finished text; it also brings up the host's
  // world and the briefing window.
  AddBriefingLine(*host, TranslateKey(key));
}

void VT_NATIVE EnableMissionGoalsButton(Host host, int32_t on) noexcept {
  if (!host) {
    ScriptErrorInt("EnableMissionGoalsButton", host, on);
    return;
  }
  SetBit(host->buttonFlags, kGoalsButton, on != 0);
}

void VT_NATIVE EnableEndMissionButton(Host host, int32_t on) noexcept {
  if (!host) {
    ScriptErrorInt("EnableEndMissionButton", host, on);
    return;
  }
  SetBit(host->buttonFlags, kEndMissionButton, on != 0);
}

void VT_NATIVE EnableEndMissionButtonWithResult(Host host, int32_t on, int32_t result) noexcept {
  if (!host) {
    ScriptErrorInt("EnableEndMissionButton", host, on);
    return;
  }
  // The result is stored whether the button is switched on or off. Unlike EndMission, this neither
  // pauses the simulation nor starts the arcade end.
  host->result = result;
  SetBit(host->buttonFlags, kEndMissionButton, on != 0);
}

// Weather: the integers forwarded in order; a world without a weather does nothing.

void VT_NATIVE Rain(Host host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                    int32_t g) noexcept {
  if (!host) {
    ScriptError7Int("Rain", host, a, b, c, d, e, f, g);
    return;
  }
  // A host without a world is no error: the call does nothing and writes no error line. The other
  // weather natives behave the same way.
  if (host->world) host->world->Rain(a, b, c, d, e, f, g);
}

void VT_NATIVE Snow(Host host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                    int32_t g) noexcept {
  if (!host) {
    ScriptError7Int("Snow", host, a, b, c, d, e, f, g);
    return;
  }
  if (host->world) host->world->Snow(a, b, c, d, e, f, g);
}

void VT_NATIVE Storm(Host host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                     int32_t h, int32_t i) noexcept {
  if (!host) {
    ScriptError9Int("Storm", host, a, b, c, d, e, f, g, h, i);
    return;
  }
  if (host->world) host->world->Storm(a, b, c, d, e, f, g, h, i, nullptr);
}

void VT_NATIVE MeteorRain(Host host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                          int32_t h) noexcept {
  if (!host) {
    ScriptError8Int("MeteorRain", host, a, b, c, d, e, f, g, h);
    return;
  }
  // The script sets the first eight values; the two -1 and the null are fixed here and cannot be
  // chosen by a script.
  if (host->world) host->world->MeteorRain(a, b, c, d, e, f, g, h, -1, -1, nullptr);
}

void VT_NATIVE Wind(Host host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) noexcept {
  if (!host) {
    ScriptError5Int("Wind", host, a, b, c, d, e);
    return;
  }
  if (host->world) host->world->Wind(a, b, c, d, e);
}

void VT_NATIVE RemoveCloud(Host host, int32_t x, int32_t y) noexcept {
  if (!host) {
    ScriptError2Int("RemoveCloud", host, x, y);
    return;
  }
  if (host->world) host->world->RemoveCloud(x, y);
}

void VT_NATIVE Lighting(Host host, int32_t x, int32_t y, int32_t strength) noexcept {
  if (!host) {
    ScriptError3Int("Lighting", host, x, y, strength);
    return;
  }
  if (host->world) host->world->Lighting(x, y, strength, nullptr);
}

void VT_NATIVE Meteor(Host host, int32_t x, int32_t y, int32_t strength) noexcept {
  if (!host) {
    ScriptError3Int("Meteor", host, x, y, strength);
    return;
  }
  if (host->world) host->world->Meteor(x, y, strength, nullptr);
}

// Area effects and object lookup. The mask is signed: -1 is every side and the passive pieces.

bool AreaIsValid(const CMissionHost* host, int32_t mask, int32_t x, int32_t y, int32_t layer) {
  // The host is tested first because InWorld reads through it. Masks above 65535 are refused since
  // the callers cut the mask to 16 bits: 65536 would become 0. Negative masks pass, and the radius
  // is not looked at here.
  return host && mask <= kLargestSideMask && InWorld(host, x, y) && IsLayer(layer);
}

void VT_NATIVE KillArea(Host host, int32_t mask, int32_t x, int32_t y, int32_t layer, int32_t radius) noexcept {
  if (!AreaIsValid(host, mask, x, y, layer)) {
    ScriptError5Int("KillArea", host, mask, x, y, layer, radius);
    return;
  }
  // The cast turns -1 into 0xFFFF, the same 16 bits as a mask of 65535. ClearArea and DamageArea
  // pass the mask on in the same way.
  KillObjectsInArea(host->world, static_cast<uint16_t>(mask), x, y, layer, radius);
}

void VT_NATIVE ClearArea(Host host, int32_t mask, int32_t x, int32_t y, int32_t layer, int32_t radius) noexcept {
  if (!AreaIsValid(host, mask, x, y, layer)) {
    ScriptError5Int("ClearArea", host, mask, x, y, layer, radius);
    return;
  }
  ClearObjectsInArea(host->world, static_cast<uint16_t>(mask), x, y, layer, radius);
}

void VT_NATIVE DamageArea(Host host, int32_t mask, int32_t x, int32_t y, int32_t layer, int32_t radius,
                          int32_t percent) noexcept {
  // Both ends are allowed, so 0 and 100 percent pass while -1 and 101 are refused before any
  // object is touched.
  if (!AreaIsValid(host, mask, x, y, layer) || percent < 0 || percent > 100) {
    ScriptError6Int("DamageArea", host, mask, x, y, layer, radius, percent);
    return;
  }
  DamageObjectsInArea(host->world, static_cast<uint16_t>(mask), x, y, layer, radius, percent);
}

// The world owns the object: the lookup's reference goes before the plain pointer is handed on.
CMapObject* ObjectAt(int32_t x, int32_t y, int32_t layer) {
  CMapObject* object = FindMapObjectAt(x, y, layer);
  // The lookup hands over a counted reference that must be given back here, or each GetUnit call
  // would leave one count behind on the object.
  if (object) ReleasePersistentRef(object);
  return object;
}

CMapObject* VT_NATIVE GetUnitInLayer(Host host, int32_t x, int32_t y, int32_t layer) noexcept {
  if (!host || !InWorld(host, x, y) || !IsLayer(layer)) return ScriptError3Int("GetUnit", host, x, y, layer), nullptr;
  return ObjectAt(x, y, layer);
}

CMapObject* VT_NATIVE GetUnit(Host host, int32_t x, int32_t y) noexcept {
  if (!host || !InWorld(host, x, y)) return ScriptError2Int("GetUnit", host, x, y), nullptr;
  // Looks in layer 0 only; a script that wants layer 1 has to use GetUnitInLayer.
  return ObjectAt(x, y, 0);
}

// The world's rectangle; a host without a world answers 0.
CGridRect WorldArea(const CMissionHost* host) { return host->world ? host->world->GetArea() : CGridRect{}; }

int32_t VT_NATIVE GetLeft(Host host) noexcept {
  if (!host) return ScriptError("GetLeft", host), 0;
  return WorldArea(host).left;
}
// The right edge is exclusive: with a right edge of 128, column 127 is the last one that InWorld
// accepts.
int32_t VT_NATIVE GetRight(Host host) noexcept {
  if (!host) return ScriptError("GetRight", host), 0;
  return WorldArea(host).right;
}
int32_t VT_NATIVE GetTop(Host host) noexcept {
  if (!host) return ScriptError("GetTop", host), 0;
  return WorldArea(host).top;
}
// Exclusive like the right edge, so the last row inside the world is this value minus 1.
int32_t VT_NATIVE GetBottom(Host host) noexcept {
  if (!host) return ScriptError("GetBottom", host), 0;
  return WorldArea(host).bottom;
}

void VT_NATIVE SetGameRect(Host host, int32_t left, int32_t top, int32_t right, int32_t bottom) noexcept {
  // All four sides are checked before the first is stored, so a refused call leaves the old
  // rectangle whole.
  if (!host || left < 0 || top < 0 || right < 0 || bottom < 0) {
    ScriptError4Int("SetGameRect", host, left, top, right, bottom);
    return;
  }
  // Left, top, right, bottom is also the order in which the host saves and loads the four words.
  host->gameRect[0] = left;
  host->gameRect[1] = top;
  host->gameRect[2] = right;
  host->gameRect[3] = bottom;
}

// Map points, artefacts, passive pieces and the track.

struct CPointFound {
  // The places FindMapPoint writes its results to. The lookup delivers value together with the
  // coordinates, though the point natives here answer only x, y and level.
  int x = 0, y = 0, level = 0;
  int32_t value = 0;
};

bool FindPoint(const CMissionHost* host, int32_t n, CPointFound* point) {
  // The world is tested first, so a host without one simply has no points. A negative number is
  // not refused here: the cast turns -1 into 4294967295 for the lookup.
  return host->world &&
         host->world->FindMapPoint(static_cast<uint32_t>(n), &point->x, &point->y, &point->level, &point->value);
}

int32_t VT_NATIVE PointExist(Host host, int32_t n) noexcept {
  if (!host) return ScriptErrorInt("PointExist", host, n), 0;
  CPointFound point;
  // A missing point is a normal answer here and writes no error line, so a script can ask this
  // before GetPointX, GetPointY or GetPointZ, which do report it.
  return FindPoint(host, n, &point) ? 1 : 0;
}

// The coordinate of point n picked, or with the row's report the one of the world's area.
template <class Pick>
int32_t PointValue(Host host, int32_t n, const char* name, Pick pick) {
  CPointFound point;
  // The host test must stand first, as FindPoint reads through the pointer. The coordinates are
  // used only when the lookup succeeded.
  bool found = host && FindPoint(host, n, &point);
  if (!found) ScriptErrorInt(name, host, n);
  if (!host) return 0;
  // A missing point is reported, yet the script still gets a usable number: pick receives null and
  // falls back on the world's area. Only a missing host ends with a plain 0.
  return pick(found ? &point : nullptr, WorldArea(host));
}

int32_t VT_NATIVE GetPointX(Host host, int32_t n) noexcept {
  return PointValue(host, n, "GetPointX", [](const CPointFound* p, const CGridRect& area) {
    // The fallback is the middle of the world: an area from 0 to 128 gives 64. Without a world the
    // rectangle is empty and the answer is 0.
    return p ? p->x : (area.left + area.right) / 2;
  });
}

int32_t VT_NATIVE GetPointY(Host host, int32_t n) noexcept {
  return PointValue(host, n, "GetPointY", [](const CPointFound* p, const CGridRect& area) {
    return p ? p->y : (area.top + area.bottom) / 2;
  });
}

int32_t VT_NATIVE GetPointZ(Host host, int32_t n) noexcept {
  // There is no middle for the level, so a missing point answers 0.
  return PointValue(host, n, "GetPointZ", [](const CPointFound* p, const CGridRect&) { return p ? p->level : 0; });
}

void CreateArtefactFor(const char* name, int32_t x, int32_t y, int32_t layer, int32_t value1, int32_t value2,
                       int32_t player) {
  auto create = WorldHooks().createArtefactByName;
  // The artefact code is reached through a hook that may not be set. Without the hook, or without
  // a name, nothing is created and no error line is written.
  if (name && create) create(name, x, y, layer, value1, value2, player);
}

void VT_NATIVE CreateArtefact(Host host, const char* name, int32_t x, int32_t y, int32_t layer, int32_t value1,
                              int32_t value2) noexcept {
  if (!host || !IsLayer(layer)) {
    ScriptErrorStr5Int("CreateArtefact", host, name, x, y, layer, value1, value2);
    return;
  }
  // The script names no player in this form, so -1 is passed in its place.
  CreateArtefactFor(name, x, y, layer, value1, value2, -1);
}

void VT_NATIVE CreateArtefact2(Host host, const char* name, int32_t x, int32_t y, int32_t layer, int32_t value1,
                               int32_t value2, int32_t player) noexcept {
  if (!host || !IsLayer(layer)) {
    ScriptErrorStr5Int("CreateArtefact2", host, name, x, y, layer, value1, value2);
    return;
  }
  // A number without a player in the table is replaced by -1, so the call then acts exactly like
  // CreateArtefact and is not refused.
  CreateArtefactFor(name, x, y, layer, value1, value2, GetTablePlayer(player) ? player : -1);
}

// Keeps the top two bits of a heading byte, which leaves 0, 64, 128 or 192. The value is rounded
// down and not to the nearest: 100 becomes 64 and 200 becomes 192.
constexpr uint8_t kHeadingQuarters = 0xC0;

CGameObject* VT_NATIVE CreatePassive(Host host, int32_t x, int32_t y, int32_t z, int32_t direction,
                                     const char* name) noexcept {
  // Only a missing host or name is reported. The refusals further down, such as a wrong layer or
  // an unsuitable type, answer null without an error line.
  if (!host || !name) return ScriptErrorStr("CreatePassive", host, name), nullptr;
  if (!IsLayer(z)) return nullptr;  // the grid's tables hold two object layers only
  int32_t type = FindParamType(name);
  const CParamRecord* record = GetParamRecord(type);
  // The type is checked before anything is created, so a script cannot use this native to make a
  // unit or a building. IsKindOf also lets classes derived from the passive class through.
  if (!record || !IsKindOf(record->GetClassId(), kClassIdPassiveObject)) return nullptr;
  CGameObject* object = CreateObjectOfType(type, nullptr, 0);
  if (!object) return nullptr;
  object->PlaceAtCell(x, y, z, static_cast<uint8_t>(direction & kHeadingQuarters), 1);
  // The placing gives no answer of its own, so success is read from the object's flag. This has to
  // happen before the release below: an object that did not reach the map may have no other
  // reference and be gone afterwards.
  bool placed = (object->GetFlags() & kObjectOnMap) != 0;
  ReleasePersistentRef(object);
  // The pointer is handed on only when the object stands on the map; otherwise the script gets
  // null and holds nothing.
  return placed ? object : nullptr;
}

void VT_NATIVE EnableTrackNode(Host host, int32_t k, int32_t on) noexcept {
  CTrackNetwork* network = host && host->world ? host->world->trackNetwork : nullptr;
  // Segment numbers run from 0 to the count minus 1. A number outside that range, a missing host
  // or a world without a network is passed over without an error line.
  if (network && k >= 0 && k < network->GetSegmentCount()) network->EnableSegment(k, on != 0);
}

// Interface, console texts, signs, sounds and the arcade counter.

void VT_NATIVE CallCamera(Host host) noexcept {
  if (!host) {
    ScriptError("CallCamera", host);
    return;
  }
  CScriptGameFlow& flow = ScriptGameFlow();
  // Index -1 asks for the active pane; when there is none, the call ends without effect.
  if (CWorldView* pane = flow.GetWorldView(-1)) flow.ShowWorldInView(host->world, pane, 0);
}

int32_t VT_NATIVE AddConsoleTextDisplay(Host host, int32_t x, int32_t y, int32_t a, int32_t b) noexcept {
  if (!host) return ScriptError("AddConsoleTextDisplay", host), -1;
  // Failure is -1 and not 0, both here and for a missing host. The number returned is what the
  // other console text natives take as k.
  return HasGameMode() ? ScriptGameFlow().AddConsoleText(host->world, x, y, a, b) : -1;
}

void VT_NATIVE RemoveConsoleTextDisplay(Host host, int32_t k) noexcept {
  if (!host) {
    ScriptError("AddConsoleTextDisplay", host);
    return;
  }
  if (HasGameMode()) ScriptGameFlow().RemoveConsoleText(host->world, k);
}

void VT_NATIVE SetConsoleText(Host host, int32_t k, const char* key) noexcept {
  if (!host) {
    ScriptError("SetConsoleText", host);
    return;
  }
  // The key is translated first, so the game flow receives finished text. Without a game mode the
  // call is dropped silently.
  if (HasGameMode()) ScriptGameFlow().SetConsoleTextHandle(host->world, k, CWideStr(TranslateKey(key)));
}

void VT_NATIVE SetConsoleTextCol(Host host, int32_t k, int32_t player, const char* key) noexcept {
  if (!host) {
    ScriptError("SetConsoleTextCol", host);
    return;
  }
  if (HasGameMode()) ScriptGameFlow().SetConsoleTextParts(host->world, k, player, TranslateKey(key));
}

void VT_NATIVE AddWorldMapSign(Host host, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t time) noexcept {
  if (!host) {
    ScriptError("AddWorldMapSign", host);
    return;
  }
  if (host->world) host->world->AddMapSign(x, y, z, kind, time);
}

void VT_NATIVE RemoveWorldMapSign(Host host, int32_t x, int32_t y, int32_t z) noexcept {
  if (!host) {
    ScriptError("RemoveWorldMapSign", host);
    return;
  }
  if (host->world) host->world->RemoveMapSign(x, y, z);
}

// On clears the bit that keeps them silent.
void VT_NATIVE EnableUnitSounds(Host host, int32_t on) noexcept {
  if (!host) {
    ScriptErrorInt("EnableUnitSounds", host, on);
    return;
  }
  // The stored bit means silent, so the switch is inverted: with flags 0x3, switching the sounds
  // off gives 0x7 and switching them on again gives 0x3.
  SetBit(host->buttonFlags, kUnitSoundsOff, on == 0);
}

void VT_NATIVE EnableBuildingSounds(Host host, int32_t on) noexcept {
  if (!host) {
    ScriptErrorInt("EnableBuildingSounds", host, on);
    return;
  }
  // Uses its own bit, so unit and building sounds can be silenced independently of each other.
  SetBit(host->buttonFlags, kBuildingSoundsOff, on == 0);
}

// The host is not looked at, so this works for a null host too and writes no error line.
// SetCounterIcon ignores it in the same way.
void VT_NATIVE SetCounter(Host, int32_t value) noexcept { ScriptArcade().SetArcadeHudCounter(value); }

// The rectangle is given in 1/255 of the screen.
void VT_NATIVE SetCounterIcon(Host, const char* name, int32_t left, int32_t top, int32_t right,
                              int32_t bottom) noexcept {
  if (!name) return;
  char path[300];
  // The name "coin" gives Interface\coin.tex. The buffer holds 299 characters and the end mark, so
  // names of up to 285 characters fit; snprintf cuts a longer path instead of writing past the
  // buffer.
  snprintf(path, sizeof path, "Interface\\%s.tex", name);
  // The division has to be done in float, as integer division would make every value from 0 to 254
  // zero. 0 gives 0.0, 51 gives 0.2 and 255 gives 1.0.
  auto fraction = [](int32_t v) { return static_cast<float>(v) / 255.0f; };
  ScriptArcade().LoadHudPicture(path, fraction(left), fraction(top), fraction(right), fraction(bottom));
}

}  // namespace

// The numbers run from 713 to 766 without a gap, and a script call is matched to its function by
// them. Number and function must stay paired: 745 and 746, for example, look alike but take
// different parameters.
void BindMissionNatives() {
  BindNative<713>(IsPlayerActive);
  BindNative<714>(SetCounterIcon);
  BindNative<715>(SetCounter);
  BindNative<716>(EnableTrackNode);
  BindNative<717>(SetGameRect);
  BindNative<718>(RemoveWorldMapSign);
  BindNative<719>(AddWorldMapSign);
  BindNative<720>(GetTerrainType);
  BindNative<721>(EnableBuildingSounds);
  BindNative<722>(EnableUnitSounds);
  BindNative<723>(RemoveConsoleTextDisplay);
  BindNative<724>(AddConsoleTextDisplay);
  BindNative<725>(SetConsoleTextCol);
  BindNative<726>(SetConsoleText);
  BindNative<727>(AddBriefing);
  BindNative<728>(RegisterGoal);
  BindNative<729>(CreatePassive);
  BindNative<730>(CreateArtefact2);
  BindNative<731>(CreateArtefact);
  BindNative<732>(GetPointZ);
  BindNative<733>(GetPointY);
  BindNative<734>(GetPointX);
  BindNative<735>(PointExist);
  BindNative<736>(CallCamera);
  BindNative<737>(IsGoalEnabled);
  BindNative<738>(EnableMissionGoalsButton);
  BindNative<739>(EnableEndMissionButtonWithResult);
  BindNative<740>(EnableEndMissionButton);
  BindNative<741>(GetBottom);
  BindNative<742>(GetTop);
  BindNative<743>(GetRight);
  BindNative<744>(GetLeft);
  BindNative<745>(GetUnitInLayer);
  BindNative<746>(GetUnit);
  BindNative<747>(DamageArea);
  BindNative<748>(ClearArea);
  BindNative<749>(KillArea);
  BindNative<750>(Meteor);
  BindNative<751>(Lighting);
  BindNative<752>(RemoveCloud);
  BindNative<753>(Wind);
  BindNative<754>(MeteorRain);
  BindNative<755>(Storm);
  BindNative<756>(Snow);
  BindNative<757>(Rain);
  BindNative<758>(GetGoalState);
  BindNative<759>(SetGoalState);
  BindNative<760>(EnableGoal);
  BindNative<761>(GetPlayer);
  BindNative<762>(GetMissionTime);
  BindNative<763>(EndMission);
  BindNative<764>(SetTimer);
  BindNative<765>(NotifyCampaign);
  BindNative<766>(GetWorldNum);
}
