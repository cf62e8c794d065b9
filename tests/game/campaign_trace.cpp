// The trace of a campaign played in process, and the neighbours that write into it.
#include "tests/game/campaign_trace.h"

#include <cstdio>
#include <regex>
#include <unordered_set>

#include "core/console.h"
#include "core/debug_screen.h"
#include "core/file_system.h"
#include "core/object_base.h"
#include "objects/order_kinds.h"
#include "objects/units/unit.h"
#include "objects/weapons/weapon.h"
#include "script/script_instance.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/mission_host.h"
#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/order.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace vt_test {
namespace {

// Turns a running campaign into text lines that two runs can be compared by. Some lines are pushed
// as things happen: the script entry observer, the console output and the tracing neighbours all
// end in Add. The rest come from comparing two looks at the worlds, the stored m_last and a fresh
// one, after which the fresh one is stored. Static callbacks carry no trace of their own, so this
// pointer, set by Start and cleared by Stop, leads them to the listening one. The tracing game
// flow also forwards its calls to the inner one, while the sound, scene and GUI tracers only write
// lines.
CCampaignTrace* g_listening = nullptr;

// Null gives an empty string. Each UTF-16 unit from 0x80 up becomes one '?', so a character stored
// as a surrogate pair shows as two.
std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; text && *text; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
  return narrow;
}

// A std::string must not be built from a null pointer, so null gets a visible word of its own.
std::string Text(const char* text) { return text ? text : "(null)"; }

std::string WorldName(const CWorld* world) {
  int slot = FindWorldSlot(world);
  // The slot number stands for the world because its address would differ from run to run.
  return slot >= 0 ? "slot " + std::to_string(slot) : world ? "a world in no slot" : "no world";
}

const CMissionHost* MissionHostOf(const CWorld* world) {
  CMissionHostBase* host = world ? world->GetMissionHost() : nullptr;
  // The class id is checked before the downcast; a host of another class counts as no mission
  // host.
  return host && host->GetClassId() == kClassIdMissionHost ? static_cast<const CMissionHost*>(host) : nullptr;
}

// Whose instance it is: the campaign's, a mission's (by its world's slot), or a unit's.
std::string InstanceName(const CScriptInstance* instance) {
  // The campaign's instance is recognised by its pointer, before its host is looked at.
  if (instance == Campaign().instance) return "campaign";
  auto* host = static_cast<CSerializable*>(instance->host);
  if (!host) return "script";
  if (host->GetClassId() == kClassIdMissionHost) {
    const CWorld* world = static_cast<const CMissionHost*>(host)->world;
    int slot = FindWorldSlot(world);
    // A mission whose world is not in a slot yet has no number to show.
    return slot >= 0 ? "mission " + std::to_string(slot) : "new mission";
  }
  if (IsKindOf(host->GetClassId(), kClassIdMapObject))
    return "unit " + CCampaignTrace::Describe(static_cast<CGameObject*>(static_cast<CPersistentObject*>(host)));
  return "script";
}

// The arguments that are objects (a mission's unit and building events) described, the rest as
// numbers.
std::string Arguments(bool objectFirst, const int32_t* arguments, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    text += i ? "," : " ";
    // Such a first argument is an object's address carried as a number, which would differ between
    // runs, so the object is described instead. Plain arguments 3 and 7 give " 3,7"; a count of
    // zero gives an empty string.
    if (i == 0 && objectFirst)
      text += CCampaignTrace::Describe(reinterpret_cast<const CGameObject*>(static_cast<uintptr_t>(arguments[0])));
    else
      text += std::to_string(arguments[i]);
  }
  return text;
}

}  // namespace

void CCampaignTrace::Start() {
  g_listening = this;
  m_listening = true;
  SetScriptEntryObserver(OnEntry);
  if (GetConsole()) GetConsole()->SetOutput(OnConsole, nullptr);
  // Text printed before the start is dropped, and the look below becomes the baseline, so only
  // later changes are written. Lines of an earlier listening are kept.
  ClearDebugScreen();
  m_last = Look();
}

void CCampaignTrace::Stop() {
  // A trace that is not listening must leave the observer and the console alone; this also makes a
  // second Stop, or the destructor's after an explicit one, do nothing.
  if (!m_listening) return;
  // Takes the last printed text while it can still be read. The worlds are not looked at again, so
  // changes since the last look stay unwritten.
  FlushScreen();
  SetScriptEntryObserver(nullptr);
  if (GetConsole()) GetConsole()->SetOutput(nullptr, nullptr);
  if (g_listening == this) g_listening = nullptr;
  m_listening = false;
}

void CCampaignTrace::Add(const std::string& line) {
  // Printed text waits on the debug screen until something asks for it; flushing first puts it
  // ahead of the line being added.
  FlushScreen();
  m_lines.push_back(std::to_string(GameTick) + " " + line);
}

void CCampaignTrace::AfterFrame() { LookNow(); }

void CCampaignTrace::LookNow() {
  // Compare flushes only when it has a line to add, so without this call the prints of a frame
  // with no changes would wait for a later tick.
  FlushScreen();
  CLook now = Look();
  Compare(m_last, now);
  m_last = std::move(now);
}

void CCampaignTrace::Resync() {
  // Whatever was printed or changed since the last look is forgotten, not written.
  ClearDebugScreen();
  m_last = Look();
}

std::string CCampaignTrace::Text() const {
  std::string text;
  for (const std::string& line : m_lines) text += line + "\n";
  return text;
}

std::vector<std::string> CCampaignTrace::LinesAfter(const std::vector<std::string>& lines, uint32_t tick) {
  std::vector<std::string> after;
  for (const std::string& line : lines) {
    // std::stoul reads the leading digits and stops at the space: "120 print x" gives 120, which
    // is kept for tick 119 and left out for tick 120. A line with no leading number would throw.
    if (std::stoul(line) > tick) after.push_back(line);
  }
  return after;
}

std::string CCampaignTrace::Describe(const CGameObject* object) {
  if (!object) return "nothing";
  const CParamRecord* record = GetParamRecord(object->typeId);
  const CPlayerGroup* group = object->GetPlayer();
  // Positions have 256 units to a cell, so the shift by 8 gives the cell: x 1300 shows as 5. A
  // missing parameter record shows as "?", a missing owner as -1.
  return std::string(record ? record->GetName() : "?") + " of " +
         std::to_string(group ? group->GetPlayerNumber() : -1) + " at " + std::to_string(object->x >> 8) + "," +
         std::to_string(object->y >> 8);
}

// What the scripts printed since the last look, as one line: the screen's cells up to its cursor
// in order (where a row wraps depends on where the cursor stood, so rows are not lines).
void CCampaignTrace::FlushScreen() {
  std::string text;
  const int cursor = GetDebugCursor();
  // The position counts along the rows: its remainder by the column count is the column, its
  // quotient the row. The second bound keeps a cursor past the last cell from reading outside the
  // screen. Zero cells are skipped.
  for (int at = 0; at < cursor && at < kDebugColumns * kDebugRows; ++at) {
    if (uint8_t cell = GetDebugCell(at % kDebugColumns, at / kDebugColumns)) text += static_cast<char>(cell);
  }
  if (text.empty()) return;
  // Clearing after the read keeps the same text from being written again by the next flush.
  ClearDebugScreen();
  // An error line names its host by address, which differs from run to run.
  static const std::regex host(R"(Error in script -> \([0-9A-F]{8}\))");
  // Only exactly eight upper-case hex digits in parentheses match: "Error in script -> (0012AB34)"
  // becomes "Error in script -> (host)".
  m_lines.push_back(std::to_string(GameTick) + " print " + std::regex_replace(text, host, "Error in script -> (host)"));
}

// The worlds in their slots, their missions' goals and briefing, and every live unit read from
// the square lists without changing them (no dead entry is removed).
CCampaignTrace::CLook CCampaignTrace::Look() const {
  CLook look;
  for (int i = 0; i < kCampaignWorldSlots; ++i) {
    look.slots[i] = WorldSlots.slots[i];
    const CMissionHost* host = MissionHostOf(WorldSlots.slots[i]);
    if (!host) continue;
    look.missions[i].host = host;
    for (int g = 0; g < host->goals.GetSize(); ++g) {
      const CTextEntry& goal = host->goals[g];
      // The text is copied, so a script changing the goal later cannot alter the stored look it is
      // compared with.
      look.missions[i].goals.push_back({goal.text.c_str(), goal.state, goal.enabled});
    }
    // Only the number of briefing lines is kept; CompareMission reads their text from the live
    // host.
    look.missions[i].briefingLines = host->briefing.GetSize();
  }
  std::unordered_set<const CGameObject*> seen;
  for (int sy = 0; sy < kGridSquares; ++sy) {
    for (int sx = 0; sx < kGridSquares; ++sx) {
      const CSquareObjectList* list = SquareObjectLists[sy][sx];
      for (int i = 0; list && i < list->GetSize(); ++i) {
        const CGameObject* object = (*list)[i];
        // The dead entry test must come first, before the object's fields are read. Objects with a
        // parent are left out, as is everything that is not a unit.
        if (IsDeadEntry(object) || object->parent || !IsKindOf(object->GetClassId(), kClassIdUnit)) continue;
        // A unit listed in several squares is taken once, at the first square met going row by
        // row, which also fixes the order of the written lines.
        if (!seen.insert(object).second) continue;
        const auto* unit = static_cast<const CUnit*>(object);
        CUnitLook unitLook;
        unitLook.type = object->typeId;
        const CPlayerGroup* group = object->GetPlayer();
        unitLook.owner = group ? group->GetPlayerNumber() : -1;
        unitLook.x = object->x >> 8;
        unitLook.y = object->y >> 8;
        unitLook.moving = (unit->GetFlags() & kUnitMoving) != 0;  // as the scripts' IsMoving reads it
        for (int w = 0; w < unit->CountWeapons(); ++w) {
          const auto* weapon = dynamic_cast<const CWeapon*>(GetWeapon(unit, w));
          // A weapon that is missing or not a CWeapon still takes a place, so the index in targets
          // stays the weapon's number.
          unitLook.targets.push_back(weapon ? weapon->target : nullptr);
        }
        // Described now because the object may no longer exist when its "gone" line is written.
        unitLook.text = Describe(object);
        look.units.emplace_back(object, std::move(unitLook));
      }
    }
  }
  return look;
}

void CCampaignTrace::Compare(const CLook& before, const CLook& now) {
  for (int i = 0; i < kCampaignWorldSlots; ++i) {
    // Worlds are compared by address, so one world replaced by another between looks writes "holds
    // a world" with no "emptied" before it.
    if (before.slots[i] != now.slots[i])
      Add("slot " + std::to_string(i) + (now.slots[i] ? " holds a world" : " emptied"));
    CompareMission(i, before.missions[i], now.missions[i]);
  }
  std::unordered_map<const CGameObject*, const CUnitLook*> was;
  // The map points into before.units, which must stay unchanged while it is used. The old object
  // pointers serve only as keys and are not followed.
  for (const auto& [object, look] : before.units) was[object] = &look;
  std::unordered_set<const CGameObject*> still;
  for (const auto& [object, look] : now.units) {
    auto found = was.find(object);
    // A known address with another type or owner counts as a different unit. One passing from
    // player 0 to player 1 is written as appearing for 1 and, as it never enters `still`, as gone
    // with its old text for 0.
    if (found == was.end() || found->second->type != look.type || found->second->owner != look.owner) {
      std::string line = "unit " + look.text + " appears" + (look.moving ? " moving" : "");
      for (size_t w = 0; w < look.targets.size(); ++w) {
        if (look.targets[w]) line += ", weapon " + std::to_string(w) + " aiming at " + Describe(look.targets[w]);
      }
      Add(line);
      continue;
    }
    still.insert(object);
    const CUnitLook& old = *found->second;
    if (old.moving != look.moving) Add("unit " + look.text + (look.moving ? " moves" : " stops"));
    for (size_t w = 0; w < look.targets.size(); ++w) {
      const CGameObject* target = look.targets[w];
      // A weapon the unit did not have at the last look is written even when it aims at nothing.
      if (w < old.targets.size() && old.targets[w] == target) continue;
      Add("unit " + look.text + " weapon " + std::to_string(w) + (target ? " aims at " + Describe(target) : " aims at nothing"));
    }
  }
  for (const auto& [object, look] : before.units) {
    if (!still.count(object)) Add("unit " + look.text + " gone");
  }
}

void CCampaignTrace::CompareMission(int slot, const CMissionLook& before, const CMissionLook& now) {
  // An emptied slot has its own line from Compare; its goals and briefing add nothing.
  if (!now.host) return;
  const std::string mission = "mission " + std::to_string(slot);
  // With another host in the slot nothing old applies, so its goals and briefing are written from
  // the start.
  const bool same = before.host == now.host;
  for (size_t g = 0; g < now.goals.size(); ++g) {
    if (same && g < before.goals.size() && before.goals[g] == now.goals[g]) continue;
    const CGoalLook& goal = now.goals[g];
    // Blank goals are passed over, including one that has just become blank.
    if (goal.text.empty() && !goal.state && !goal.enabled) continue;
    Add(mission + " goal " + std::to_string(g) + " \"" + Narrow(goal.text.c_str()) + "\" state " +
        std::to_string(goal.state) + (goal.enabled ? " shown" : " hidden"));
  }
  const auto* host = static_cast<const CMissionHost*>(now.host);
  // Only added lines are written: with 2 before and 4 now, entries 2 and 3. Rewording an old line
  // or shortening the briefing writes nothing.
  for (int b = same ? before.briefingLines : 0; b < now.briefingLines; ++b)
    Add(mission + " briefing \"" + Narrow(host->briefing[b].c_str()) + "\"");
}

void CCampaignTrace::OnEntry(CScriptInstance* instance, EScriptEntryKind kind, int32_t n, const int32_t* arguments,
                             int32_t count) {
  if (!g_listening) return;
  const std::string who = InstanceName(instance);
  const bool event = kind == EScriptEntryKind::eEvent;
  // Units' events (their weapons' target choices) come every step; their functions are orders.
  // Function 1 writes and reads the stored form: a save's or a load's, not the game's doing.
  if ((event && who.rfind("unit ", 0) == 0) || (!event && n == 1)) return;
  // Objects are told by what they are: a mission's unit and building events, a unit's orders of
  // an object (an attack's target).
  const OrderKindEntry* order = !event && who.rfind("unit ", 0) == 0 ? OrderParameterKind(n) : nullptr;
  // "mission" is searched for anywhere in the name so that "new mission" matches as well as
  // "mission 2". Unit events have already returned above, so a unit's description cannot match
  // here.
  const bool objectFirst = (event && who.find("mission") != std::string::npos &&
                            (n == eMissionEventUnitLeft || n == eMissionEventBuildingLeft)) ||
                           (order && order->kind == eOrderKindObject);
  g_listening->Add(who + (event ? " event " : " function ") + std::to_string(n) +
                   Arguments(objectFirst, arguments, count));
}

void CCampaignTrace::OnConsole(const char16_t* text) {
  if (!g_listening) return;
  // Trailing line ends are cut so that one output makes one trace line, and output of nothing but
  // line ends makes none.
  std::string line = Narrow(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) g_listening->Add("console " + line);
}

int CTracingScriptGameFlow::AddConsoleText(CWorld* world, int x, int y, int a, int b) {
  // The inner call goes first here because the line shows the index it returns.
  int index = m_inner->AddConsoleText(world, x, y, a, b);
  m_trace->Add("console text display " + WorldName(world) + " " + std::to_string(x) + "," + std::to_string(y) +
               " is " + std::to_string(index));
  return index;
}

void CTracingScriptGameFlow::RemoveConsoleText(CWorld* world, int index) {
  m_trace->Add("console text display " + WorldName(world) + " " + std::to_string(index) + " removed");
  m_inner->RemoveConsoleText(world, index);
}

void CTracingScriptGameFlow::SetConsoleTextHandle(CWorld* world, int index, const CWideStr& text) {
  m_trace->Add("console text " + WorldName(world) + " " + std::to_string(index) + " \"" + Narrow(text.c_str()) + "\"");
  m_inner->SetConsoleTextHandle(world, index, text);
}

void CTracingScriptGameFlow::SetConsoleText(CWorld* world, int entry, const char16_t* text) {
  // Has the same form as the line of SetConsoleTextHandle, so the trace does not tell which of the
  // two calls set the text.
  m_trace->Add("console text " + WorldName(world) + " " + std::to_string(entry) + " \"" + Narrow(text) + "\"");
  m_inner->SetConsoleText(world, entry, text);
}

void CTracingScriptGameFlow::SetConsoleTextParts(CWorld* world, int entry, int player, const char16_t* text) {
  m_trace->Add("console text " + WorldName(world) + " " + std::to_string(entry) + " player " + std::to_string(player) +
               " \"" + Narrow(text) + "\"");
  m_inner->SetConsoleTextParts(world, entry, player, text);
}

int CTracingScriptGameFlow::OpenBriefingWindow(const char* key) {
  // Written before forwarding, so lines caused by the inner call follow the call that caused them.
  m_trace->Add("briefing window " + Text(key));
  return m_inner->OpenBriefingWindow(key);
}

int CTracingScriptGameFlow::LoadMissionIntoWorld(const CFileLocation& location, CScriptInstance* instance,
                                                 int loadFlags, int slot, int mode) {
  m_trace->Add("load " + std::string(location.name.IsEmpty() ? "(no file)" : location.name.c_str()) + " into slot " +
               std::to_string(slot) + (instance ? " with its script" : " without a script"));
  // Script entries and prints during the load fall between the "load" line and the "loaded" or
  // "not loaded" line.
  int loaded = m_inner->LoadMissionIntoWorld(location, instance, loadFlags, slot, mode);
  m_trace->Add(loaded ? "loaded" : "not loaded");
  // Writes the new world's units and goals directly after the load instead of at the end of the
  // frame.
  m_trace->LookNow();
  return loaded;
}

void CTracingScriptGameFlow::RemoveWorlds(CWorld* world, int value) {
  m_trace->Add("remove " + (world ? WorldName(world) : std::string("every world")));
  // The first look writes changes still pending while the world's objects exist. The one after the
  // removal writes the emptied slot and the units gone, from their stored texts.
  m_trace->LookNow();
  m_inner->RemoveWorlds(world, value);
  m_trace->LookNow();
}

void CTracingScriptGameFlow::MakeStartAutosave() {
  m_trace->Add("autosave");
  m_inner->MakeStartAutosave();
}

void CTracingScriptGameFlow::SaveAtMissionEnd(int mission) {
  m_trace->Add("save at the end of mission " + std::to_string(mission));
  m_inner->SaveAtMissionEnd(mission);
}

void CTracingScriptGameFlow::PauseSimulation(int pause) {
  m_trace->Add(pause ? "pause" : "resume");
  m_inner->PauseSimulation(pause);
}

void CTracingScriptGameFlow::AddEnabledCampaign(const char* name) {
  m_trace->Add("campaign enabled " + Text(name));
  m_inner->AddEnabledCampaign(name);
}

void CTracingScriptGameFlow::RemoveEnabledCampaign(const char* name) {
  m_trace->Add("campaign no longer enabled " + Text(name));
  m_inner->RemoveEnabledCampaign(name);
}

void CTracingScriptGameFlow::AddDisabledCampaign(const char* name) {
  m_trace->Add("campaign disabled " + Text(name));
  m_inner->AddDisabledCampaign(name);
}

void CTracingScriptGameFlow::RemoveDisabledCampaign(const char* name) {
  m_trace->Add("campaign no longer disabled " + Text(name));
  m_inner->RemoveDisabledCampaign(name);
}

void CTracingScriptGameFlow::RequestQuitOnMenu(int spare) {
  m_trace->Add("quit on menu");
  m_inner->RequestQuitOnMenu(spare);
}

void CTracingScriptGameFlow::SetPendingCutscene(const char* video, const char* subtitleKey, int value) {
  // The value is passed on but not shown; PlayCutscene likewise leaves its numbers out of the
  // line.
  m_trace->Add("pending cutscene " + Text(video) + " " + Text(subtitleKey));
  m_inner->SetPendingCutscene(video, subtitleKey, value);
}

void CTracingScriptGameFlow::PlayCutscene(const char* video, const char* subtitleKey, int value, int a, int b, int c) {
  m_trace->Add("cutscene " + Text(video) + " " + Text(subtitleKey));
  m_inner->PlayCutscene(video, subtitleKey, value, a, b, c);
}

void CTracingScriptGameFlow::ShowMissionEndMessage(const char16_t* text) {
  // Null has its own wording because Narrow would turn it into the same empty text as an empty
  // message.
  m_trace->Add(text ? "end message \"" + Narrow(text) + "\"" : "end message (answered yes)");
  m_inner->ShowMissionEndMessage(text);
}

// The sample is known only by its pointer, so the line does not say which sound it was. Nothing is
// played or forwarded.
void CTracingScriptSound::PlayInterfaceSound(CSoundSample*) { m_trace->Add("interface sound"); }

void CTracingScriptSound::PlaySoundAtCategoryVolume(CSoundSample*, int category) {
  m_trace->Add("sound of category " + std::to_string(category));
}

// Only the track's name is written; the three numbers are ignored.
void CTracingScriptSound::PlayMusicTrack(const char* name, int, int, int) { m_trace->Add("music " + Text(name)); }

void CTracingScriptScene::SetScriptCameraName(const char* name) { m_trace->Add("camera name " + Text(name)); }

void CTracingScriptGui::MessageBoxGui(const char16_t* text, uint32_t type, int raise) {
  // The message is only written down, so a run does not stop for an answer.
  m_trace->Add("message \"" + Narrow(text) + "\" type " + std::to_string(type) + (raise ? " raised" : ""));
}

}  // namespace vt_test
