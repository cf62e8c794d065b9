// Placement lines: the text lines of mission streams and of the level editor that name a type
// with its position, heading, owner, state and equipment; the readers that make objects of the
// current world from them, and the writer of a live object's line.
#pragma once

#include <cstdint>

#include "core/str.h"

class CGameObject;
class CParamRecord;
class CPlacementRecord;

// Names in lines are record names of at most this many characters.
constexpr int kMaxLineName = 255;

enum EPlacementLineForm : int {
  eLineNone = 0,
  eLineBridge,
  eLineCornerOrEdge,
  eLineTrain,
  eLineRailroad,
  eLineFlyingUnit,    // "arcade", 11 numbers
  eLineBuilding,      // 13 numbers
  eLineObject,        // 9 numbers
  eLineEditorObject,  // 8 numbers, absolute cells
  eLineEditorShort,   // x, y and a heading or none
};

// The fields of one line as written: the numbers in line order, the type's record name and the
// equipment names (a name may be main@sub).
struct CPlacementLine {
  int form = eLineNone;
  int numberCount = 0;
  int32_t numbers[13] = {};
  char type[kMaxLineName + 1] = {};
  int equipmentCount = 0;
  char equipment[4][kMaxLineName + 1] = {};
};

// A line is matched by the first form that gives at least its count of fields; a number outside
// 32 bits or a name longer than kMaxLineName matches nothing, which ends the fields there. Each
// answers the form, or eLineNone with `out` empty.
// Mission lines: the piece, train and unit forms; a 9-number line reads numbers 10 to 13 as -1.
int ReadMissionLine(const char* line, CPlacementLine* out);
// The editor's 8-number form.
int ReadEditorLine(const char* line, CPlacementLine* out);
// The editor's short form: x, y, heading (numbers[2], 0 when the line has none).
int ReadShortLine(const char* line, CPlacementLine* out);

// The default item a building record gives equipment slot 0 to 3 (cells 29, 31, 33 and 35); -1
// for none and for records of other classes.
int32_t GetDefaultItem(const CParamRecord* record, int slot);

// The record of the type with the line's equipment in slot order. Whatever follows an unknown
// name is dropped; a building whose type gives a slot a default item ignores a plain name for
// that slot and drops everything from a main@sub name in it on.
void BuildPlacementRecord(int32_t type, const CPlacementLine& line, CPlacementRecord* record);

// The mission reader: the object the line makes in the current world at its cell plus the
// world's area origin, or null (no form, unknown type, player outside 0..15, a cell outside the
// world's area, a unit that cannot be owned, an object that did not enter the world). With
// `skipUnits` units and buildings are not made. The world holds what is returned.
CGameObject* ParseWorldObjectLine(const char* line, int skipUnits);
// The editor's reader of the 8-number form at absolute cells; it creates a missing player for a
// unit. The world holds what is returned.
CGameObject* ParsePlacementLineFull(const char* line);
// The editor's reader of the short form: 1 when an object was made, whether or not it entered
// the world.
int ParsePlacementLine(const char* line);

// The object's line with its cell less the origin: 1 when written, 0 (an empty line) for
// transients, static units, the editor's start markers and objects without a type.
int ExportObjectLine(CGameObject* object, int originX, int originY, CNarrowStr* line);
