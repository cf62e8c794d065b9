// The race table: per race number the race record of the parameter database, and the race's
// display texts.
#pragma once

#include "core/str.h"

class CParamRecord;

// Races are numbered 0..kMaxRace; a race type with any other number is left out of the table.
constexpr int kMaxRace = 255;

// Rebuilds the table from the types of the race kind, in table order: slot n is record 0 of the
// last such type of race n. Every load of the database ends with it.
void BuildRaceTable();
// Empties the table (before the records it points into go).
void ClearRaceTable();

// Slots up to the highest race number found.
int GetRaceTableSize();
// The race's record (cell 0 the race name, cell 3 the speech delays, cell 5 the music pack), or
// null for a number without one.
const CParamRecord* GetRaceRecord(int race);
// Race types found by the last build, those that share a number included.
int GetRaceTypeCount();

// The translations of "translateRace" and "translateRaceFull" followed by the race name; the
// empty text for a race without a record.
CWideStr GetRaceText(int race);
CWideStr GetRaceFullText(int race);
