// The race table and the race texts.
#include "world/race_table.h"

#include "core/array.h"
#include "core/translation_hook.h"
#include "world/param_database.h"

namespace {

// Keeps one borrowed pointer per race number into the parameter database, so the table has to be
// emptied or rebuilt when the records change. BuildRaceTable fills it, GetRaceRecord is the
// bounds-checked way in, and the text functions join a prefix to the record's cell 0 and pass that
// key to the translation hook.
CGrowableArray<const CParamRecord*> g_races;
int g_raceTypeCount = 0;

CWideStr TranslatedRaceKey(const char* prefix, int race) {
  CWideStr text;
  const CParamRecord* record = GetRaceRecord(race);
  if (!record) return text;
  CNarrowStr key = CNarrowStr::Concat(prefix, CNarrowStr(record->GetText(0)));
  TranslateThroughHook(text, key.c_str());
  return text;
}

}  // namespace

void BuildRaceTable() {
  ClearRaceTable();
  for (int t = 0; t < GetParamTypeCount(); ++t) {
    const CParamType& type = *GetParamType(t);
    int race = type.GetRace();
    if (type.GetKind() != eParamKindRace || race < 0 || race > kMaxRace || type.GetRecordCount() == 0)
      continue;
    // Grows only for a number past the end: race 5 in an empty table makes six slots, and a later
    // race 2 leaves the size alone.
    if (race >= g_races.GetSize()) g_races.SetSize(race + 1);
    g_races[race] = type.GetRecord(0);
    ++g_raceTypeCount;
  }
}

void ClearRaceTable() {
  g_races.SetSize(0, -1, 1);
  g_raceTypeCount = 0;
}

int GetRaceTableSize() { return g_races.GetSize(); }

const CParamRecord* GetRaceRecord(int race) {
  return race >= 0 && race < g_races.GetSize() ? g_races[race] : nullptr;
}

int GetRaceTypeCount() { return g_raceTypeCount; }

CWideStr GetRaceText(int race) { return TranslatedRaceKey("translateRace", race); }

CWideStr GetRaceFullText(int race) { return TranslatedRaceKey("translateRaceFull", race); }
