// The natives of campaign scripts (class 7): the mission table, mission loads, timers, players,
// parameter files and research. All are static and report nothing; out-of-range arguments leave
// everything as it is and reading natives answer 0 (GetMissionLink -1).
#include "scriptapi/script_natives.h"

#include <initializer_list>

#include "core/str_array.h"
#include "core/text_map.h"
#include "script/builtin_natives.h"
#include "script/native_table.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/host_constants.h"
#include "scriptapi/script_neighbours.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/param_database.h"
#include "world/player.h"
#include "world/race_table.h"

namespace {

// Gives campaign scripts their hold on the one campaign state. Natives that take a mission number
// go through Mission, which answers null outside the table, and the group natives go through
// ForGroup, which picks records by their group bits. Mission loads are not carried out here:
// QueueLoad appends a request to the campaign's loadQueue, and the host starts it later. Player,
// research and parameter-file natives check their arguments and pass them on to the world code.
// BindCampaignNatives ties the functions to the numbers scripts call them by. The natives are
// noexcept, so an exception that escapes one of them ends the program.
constexpr int32_t kLastStyle = 255;
// Equals kMissionStateMask, so an accepted state fits into bits 0-3 and cannot spill into the
// shown and enabled bits above them.
constexpr int32_t kLastState = 15;
// CreatePlayer takes numbers 0 to 14; 15 is refused there although it is a valid side colour.
constexpr int32_t kLastCreatedPlayer = 14;
constexpr int32_t kLastSideColour = 15;
constexpr int kComputerKindCode = 16;

// Hands out the live table by reference, so writes through it change the campaign state directly.
CMissionTable& Table() { return Campaign().missionTable; }

// Mission n, or null outside the table.
CMissionRecord* Mission(int32_t n) { return n >= 0 && n < Table().GetSize() ? &Table()[n] : nullptr; }

// Any non-zero value counts as on. With flags 0x30 and bit 0x10, on = 0 leaves 0x20, and the other
// bits stay untouched.
void SetBit(uint32_t& flags, uint32_t bit, int32_t on) { flags = on ? flags | bit : flags & ~bit; }

// Every mission whose group bits under the mask equal the value (or, with value -1, meet the
// mask at all).
template <class Visit>
void ForGroup(int32_t mask, int64_t value, Visit visit) {
  for (int i = 0; i < Table().GetSize(); ++i) {
    // Example: groupMask 0x35 under mask 0x0F leaves bits 5, so value 5 matches, value 4 does not,
    // and kInMask matches because something is left.
    uint32_t bits = Table()[i].groupMask & static_cast<uint32_t>(mask);
    // A value with bits outside the mask matches no mission. With mask 0, value 0 matches all
    // missions and kInMask matches none.
    if (value < 0 ? bits != 0 : bits == static_cast<uint32_t>(value)) visit(Table()[i]);
  }
}
// The value is 64 bits wide so that this marker stays apart from script values: callers widen
// those through uint32_t, which makes a script's -1 into 4294967295, compared exactly like any
// other number.
constexpr int64_t kInMask = -1;

// Answers 1 or 0 whatever the bit is, unlike IsMissionEnabled and IsMissionShown. It visits the
// whole table even after a hit, and an empty table gives 0.
int32_t AnyInGroup(int32_t mask, int64_t value, uint32_t bit) {
  int32_t found = 0;
  ForGroup(mask, value, [&](CMissionRecord& r) { found |= (r.flags & bit) ? 1 : 0; });
  return found;
}

// The links not given are -1; value 0 is not written; the flags are cleared. The table never
// grows past kMaxMissions records, whatever index a script asks for.
void AddMission(int32_t n, const char* level, const char* script, const char* key, int32_t groupMask,
                int32_t longitude, int32_t latitude, int32_t v1, int32_t v2, int32_t v3, int32_t l0, int32_t l1,
                int32_t l2, int32_t l3) {
  // Must come before the record is touched, because it creates index n. Calling with n = 5 on a
  // table of 2 also creates records 2 to 4, empty and with links -1, so numbers may be added in
  // any order.
  if (!GrowMissionTable(n)) return;
  CMissionRecord& r = Table()[n];
  // Adding a number that already exists overwrites its record and drops its state, shown and
  // enabled bits, so a script has to show and enable a mission after adding it.
  r.flags = 0;
  // A null name is stored as an empty one, and a mission with an empty script name cannot be
  // started.
  r.scriptName = script ? script : "";
  r.levelName = level ? level : "";
  // The key is translated now, so the record and its stored form hold the text and not the key.
  r.description = TranslateKey(key);
  r.groupMask = static_cast<uint32_t>(groupMask);
  r.longitude = longitude;
  r.latitude = latitude;
  // The values start at index 1. A record that is added again keeps whatever its values[0] held
  // before.
  r.values[1] = v1;
  r.values[2] = v2;
  r.values[3] = v3;
  // Links are stored unchecked, so a mission may point to one that is added later. GetMissionLink
  // hands them back as they are.
  r.links[0] = l0;
  r.links[1] = l1;
  r.links[2] = l2;
  r.links[3] = l3;
}

// The five AddMission natives differ in how many links the script passes, and the number in each
// name is the one it is bound to. This one takes all four; the shorter ones fill the rest with -1.
void VT_NATIVE AddMission805(int32_t n, const char* level, const char* script, const char* key, int32_t mask,
                             int32_t lon, int32_t lat, int32_t v1, int32_t v2, int32_t v3, int32_t l0, int32_t l1,
                             int32_t l2, int32_t l3) noexcept {
  AddMission(n, level, script, key, mask, lon, lat, v1, v2, v3, l0, l1, l2, l3);
}
void VT_NATIVE AddMission804(int32_t n, const char* level, const char* script, const char* key, int32_t mask,
                             int32_t lon, int32_t lat, int32_t v1, int32_t v2, int32_t v3, int32_t l0, int32_t l1,
                             int32_t l2) noexcept {
  AddMission(n, level, script, key, mask, lon, lat, v1, v2, v3, l0, l1, l2, -1);
}
void VT_NATIVE AddMission803(int32_t n, const char* level, const char* script, const char* key, int32_t mask,
                             int32_t lon, int32_t lat, int32_t v1, int32_t v2, int32_t v3, int32_t l0,
                             int32_t l1) noexcept {
  AddMission(n, level, script, key, mask, lon, lat, v1, v2, v3, l0, l1, -1, -1);
}
void VT_NATIVE AddMission802(int32_t n, const char* level, const char* script, const char* key, int32_t mask,
                             int32_t lon, int32_t lat, int32_t v1, int32_t v2, int32_t v3, int32_t l0) noexcept {
  AddMission(n, level, script, key, mask, lon, lat, v1, v2, v3, l0, -1, -1, -1);
}
void VT_NATIVE AddMission801(int32_t n, const char* level, const char* script, const char* key, int32_t mask,
                             int32_t lon, int32_t lat, int32_t v1, int32_t v2, int32_t v3) noexcept {
  AddMission(n, level, script, key, mask, lon, lat, v1, v2, v3, -1, -1, -1, -1);
}

void VT_NATIVE EnableMission(int32_t n, int32_t on) noexcept {
  if (CMissionRecord* r = Mission(n)) SetBit(r->flags, kMissionEnabled, on);
}
void VT_NATIVE ShowMission(int32_t n, int32_t on) noexcept {
  if (CMissionRecord* r = Mission(n)) SetBit(r->flags, kMissionShown, on);
}
void VT_NATIVE EnableMissionGroup(int32_t mask, int32_t value, int32_t on) noexcept {
  // The value goes through uint32_t before it widens to 64 bits. Passing it straight on would turn
  // a script's -1 into kInMask and change the test from equality to overlap.
  ForGroup(mask, static_cast<uint32_t>(value), [&](CMissionRecord& r) { SetBit(r.flags, kMissionEnabled, on); });
}
void VT_NATIVE EnableMissionsInMask(int32_t mask, int32_t on) noexcept {
  // One shared bit is enough here, whereas EnableMissionGroup wants the masked bits to equal the
  // value.
  ForGroup(mask, kInMask, [&](CMissionRecord& r) { SetBit(r.flags, kMissionEnabled, on); });
}
void VT_NATIVE ShowMissionGroup(int32_t mask, int32_t value, int32_t on) noexcept {
  ForGroup(mask, static_cast<uint32_t>(value), [&](CMissionRecord& r) { SetBit(r.flags, kMissionShown, on); });
}
void VT_NATIVE ShowMissionsInMask(int32_t mask, int32_t on) noexcept {
  ForGroup(mask, kInMask, [&](CMissionRecord& r) { SetBit(r.flags, kMissionShown, on); });
}
// The bits themselves, not 1.
int32_t VT_NATIVE IsMissionEnabled(int32_t n) noexcept {
  CMissionRecord* r = Mission(n);
  // An enabled mission answers 32, so a script must test for non-zero and not compare with 1.
  return r ? static_cast<int32_t>(r->flags & kMissionEnabled) : 0;
}
int32_t VT_NATIVE IsMissionShown(int32_t n) noexcept {
  CMissionRecord* r = Mission(n);
  // A shown mission answers 16. A mission outside the table cannot be told apart from a hidden
  // one, since both give 0.
  return r ? static_cast<int32_t>(r->flags & kMissionShown) : 0;
}
int32_t VT_NATIVE IsAnyMissionEnabled(int32_t mask) noexcept { return AnyInGroup(mask, kInMask, kMissionEnabled); }
int32_t VT_NATIVE IsAnyMissionShown(int32_t mask) noexcept { return AnyInGroup(mask, kInMask, kMissionShown); }
int32_t VT_NATIVE IsMissionGroupEnabled(int32_t mask, int32_t value) noexcept {
  return AnyInGroup(mask, static_cast<uint32_t>(value), kMissionEnabled);
}
int32_t VT_NATIVE IsMissionGroupShown(int32_t mask, int32_t value) noexcept {
  return AnyInGroup(mask, static_cast<uint32_t>(value), kMissionShown);
}
int32_t VT_NATIVE GetMissionLink(int32_t n, int32_t k) noexcept {
  CMissionRecord* r = Mission(n);
  // The answer -1 stands for an unused link, a k outside 0..3 and an unknown mission alike.
  return r && k >= 0 && k < 4 ? r->links[k] : -1;
}
void VT_NATIVE SetMissionState(int32_t n, int32_t state) noexcept {
  CMissionRecord* r = Mission(n);
  // The range check matters because the state is merged without masking: 16 would switch on
  // kMissionShown. Example: flags 0x35 with state 2 become 0x30 and then 0x32, so shown and
  // enabled survive.
  if (r && state >= 0 && state <= kLastState) r->flags = (r->flags & ~kMissionStateMask) | static_cast<uint32_t>(state);
}
int32_t VT_NATIVE GetMissionState(int32_t n) noexcept {
  CMissionRecord* r = Mission(n);
  return r ? static_cast<int32_t>(r->flags & kMissionStateMask) : 0;
}
void VT_NATIVE SetMissionScreenStyle(int32_t style) noexcept {
  // Styles outside 0..255 leave the earlier style in place.
  if (style >= 0 && style <= kLastStyle) Campaign().screenStyle = style;
}
int32_t VT_NATIVE GetMissionScreenStyle() noexcept { return Campaign().screenStyle; }
int32_t VT_NATIVE GetCurrentMissionNative() noexcept { return GetCurrentMission(); }
int32_t VT_NATIVE GetGameTime() noexcept { return static_cast<int32_t>(GameTick); }

// Common end of LoadMission and QueueMissionLoad. Nothing is loaded here, and repeated requests
// are not merged, so two equal calls queue two loads.
void QueueLoad(int32_t slot, int32_t n, int32_t mode) {
  if (slot < 0 || slot >= kCampaignWorldSlots) return;
  // Slot 0 decides the current mission at the moment of the request, so GetCurrentMission gives
  // the new number before the load has started.
  if (slot == 0) Campaign().currentMission = n;  // even when n is refused next
  if (!Mission(n)) return;
  // The request carries the mission's index and not a pointer, so it does not depend on where the
  // record lies when the load is started.
  Campaign().loadQueue.Add({slot, n, mode});
}

void VT_NATIVE LoadMission(int32_t slot, int32_t n) noexcept {
  // Runs before the arguments are checked, so the texture images are released even when the slot
  // or the mission is then refused. QueueMissionLoad leaves them alone.
  ScriptGraphics().ReleaseTextureImages();
  QueueLoad(slot, n, -1);
  EmptyCallback();  // the trace point "LoadMission-end"
}
void VT_NATIVE QueueMissionLoad(int32_t slot, int32_t n) noexcept { QueueLoad(slot, n, 0); }

void VT_NATIVE SetStartDelay(int32_t count) noexcept { ScriptGameFlow().SetLoadingSteps(count); }

// Searches from the top, so gaps do not matter: with players 0 and 3 the answer is 3. It is -1
// when the table holds no player.
int32_t LastPlayerNumber() {
  for (int n = kPlayerTableSlots - 1; n >= 0; --n) {
    if (GetTablePlayer(n)) return n;
  }
  return -1;
}

// Uses world slot w when a world is there and player p exists, and otherwise falls back to slot 0.
// Numbers outside their tables do nothing at all, since they would index past the arrays.
void VT_NATIVE StartArcadeMode(int32_t p, int32_t w) noexcept {
  if (p < 0 || p >= kPlayerTableSlots || w < 0 || w >= kCampaignWorldSlots) return;
  if (WorldSlots.slots[w] && p <= LastPlayerNumber() && GetTablePlayer(p)) {
    ScriptArcade().CreateArcadeMode(GetTablePlayer(p), w);
    return;
  }
  // Fallback: player p is kept if he exists, else player 0 stands in. With p = 3 and no world in
  // slot 2, player 3 gets his arcade mode in slot 0.
  CPlayer* player = GetTablePlayer(p) ? GetTablePlayer(p) : GetTablePlayer(0);
  ScriptArcade().CreateArcadeMode(player, 0);
}

void VT_NATIVE SetCampaignTimer(int32_t i, int32_t period) noexcept {
  // Period 0 is stored as kTimerNever, which lets a script stop a timer by setting it to 0.
  if (i >= 0 && i < kCampaignTimers) Campaign().timerPeriods[i] = period ? static_cast<uint32_t>(period) : kTimerNever;
}
void VT_NATIVE SetCampaignOption(int32_t value) noexcept { Campaign().optionWord = value; }

// The name is accepted and not used; a human takes the profile's name.
void VT_NATIVE CreatePlayer(int32_t n, int32_t race, int32_t computer, const char* name) noexcept {
  // A race number can lie inside the table and still have no record, so both are tested before a
  // player is made.
  if (race < 0 || race >= GetRaceTableSize() || !GetRaceRecord(race)) return;
  if (n < 0 || n > kLastCreatedPlayer) return;
  // The player number is passed twice. The computer argument selects the next pair after the race:
  // 16 and 0 for a computer player, 0 and 1 for a human.
  CreateSessionPlayer(n, n, race, computer ? kComputerKindCode : 0, computer ? 0 : 1, 1, 0);
}

int32_t VT_NATIVE GetPlayerSideColor(int32_t n) noexcept {
  CPlayer* player = GetTablePlayer(n);
  // The answer 0 means either colour 0 or no such player.
  return player ? player->GetSideColour() : 0;
}
void VT_NATIVE SetPlayerSideColor(int32_t n, int32_t colour) noexcept {
  CPlayer* player = GetTablePlayer(n);
  if (player && colour >= 0 && colour <= kLastSideColour) player->SetSideColour(colour);
}

// Only while the campaign's start functions run (the front end's state).
void AddParameterFiles(std::initializer_list<const char*> names) {
  // In other game states the call is dropped, not kept for later.
  if (GameState != kGameStateFrontEnd) return;
  CStrArray<CNarrowStr> list;
  // A null name becomes an empty entry instead of being left out, so the list is as long as the
  // argument list.
  for (const char* name : names) list.Add(CNarrowStr(name ? name : ""));
  // The names go over as one list in a single call, in the order the script gave them.
  LoadParameterFiles(list);
}
// The five variants exist per argument count and just pack their arguments. The pointers are
// needed during the call alone, because AddParameterFiles copies the names into strings.
void VT_NATIVE AddParameterFiles5(const char* a, const char* b, const char* c, const char* d, const char* e) noexcept {
  AddParameterFiles({a, b, c, d, e});
}
void VT_NATIVE AddParameterFiles4(const char* a, const char* b, const char* c, const char* d) noexcept {
  AddParameterFiles({a, b, c, d});
}
void VT_NATIVE AddParameterFiles3(const char* a, const char* b, const char* c) noexcept { AddParameterFiles({a, b, c}); }
void VT_NATIVE AddParameterFiles2(const char* a, const char* b) noexcept { AddParameterFiles({a, b}); }
void VT_NATIVE AddParameterFiles1(const char* a) noexcept { AddParameterFiles({a}); }

void VT_NATIVE AddPlayerResearch(int32_t n, const char* entryName) noexcept {
  CPlayer* player = GetTablePlayer(n);
  // A null name is given the same -1 that stands for no entry, so one test on the sign covers it
  // together with a negative search result.
  int32_t entry = entryName ? FindParamEntry(entryName) : -1;
  if (player && entry >= 0) player->AddResearch(entry);
}

}  // namespace

// Uses the numbers 768 to 806 once each, clear of the ranges of BindMapObjectNatives (0 to 102)
// and BindGameNatives (138 to 162). A number is a template argument and so must be a compile-time
// constant.
void BindCampaignNatives() {
  BindNative<768>(AddPlayerResearch);
  BindNative<769>(AddParameterFiles5);
  BindNative<770>(AddParameterFiles4);
  BindNative<771>(AddParameterFiles3);
  BindNative<772>(AddParameterFiles2);
  BindNative<773>(AddParameterFiles1);
  BindNative<774>(GetMissionState);
  BindNative<775>(SetMissionState);
  BindNative<776>(SetMissionScreenStyle);
  BindNative<777>(GetMissionScreenStyle);
  BindNative<778>(SetPlayerSideColor);
  BindNative<779>(GetPlayerSideColor);
  BindNative<780>(CreatePlayer);
  BindNative<781>(SetCampaignOption);
  BindNative<782>(SetCampaignTimer);
  BindNative<783>(StartArcadeMode);
  BindNative<784>(SetStartDelay);
  BindNative<785>(QueueMissionLoad);
  BindNative<786>(LoadMission);
  BindNative<787>(GetCurrentMissionNative);
  BindNative<788>(GetMissionLink);
  BindNative<789>(IsMissionGroupShown);
  BindNative<790>(IsMissionGroupEnabled);
  BindNative<791>(IsAnyMissionShown);
  BindNative<792>(IsAnyMissionEnabled);
  BindNative<793>(IsMissionShown);
  BindNative<794>(IsMissionEnabled);
  BindNative<795>(ShowMissionsInMask);
  BindNative<796>(ShowMissionGroup);
  BindNative<797>(EnableMissionsInMask);
  BindNative<798>(EnableMissionGroup);
  BindNative<799>(ShowMission);
  BindNative<800>(EnableMission);
  BindNative<801>(AddMission801);
  BindNative<802>(AddMission802);
  BindNative<803>(AddMission803);
  BindNative<804>(AddMission804);
  BindNative<805>(AddMission805);
  BindNative<806>(GetGameTime);
}
