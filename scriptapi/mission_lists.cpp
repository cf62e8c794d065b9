// The mission host's goal and briefing lists as the mission natives change them.
#include "scriptapi/mission_lists.h"

#include "scriptapi/mission_host.h"
#include "scriptapi/script_neighbours.h"

CTextEntry* GrowGoalsTo(CMissionHost& host, int32_t n) {
  if (n < 0 || n >= kMaxGoals) return nullptr;
  if (host.goals.GetSize() <= n) host.goals.SetSize(n + 1);
  return &host.goals[n];
}

void AddBriefingLine(CMissionHost& host, const char16_t* line) {
  host.briefing.Add(CWideStr(line));
  CScriptGameFlow& flow = ScriptGameFlow();
  CWorldView* pane = flow.GetWorldView(-1);
  // The switch answers at once when the pane shows the host's world already.
  if (pane && flow.GetViewCamera(pane, -1)) flow.ShowWorldInView(host.world, pane, 0);
  flow.OpenBriefingWindow(nullptr);
}
