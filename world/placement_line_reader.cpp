// The grammar of placement lines: the forms tried in order, their fields, and the placement
// record a line's type and equipment names give.
#include <cstring>

#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/param_database.h"
#include "world/placement_lines.h"
#include "world/placement_record.h"

namespace {

// Building records: the default item of equipment slot i is the handle in cell 29 + 2i.
constexpr int kCellDefaultItem = 29;

struct CLineForm {
  int form;
  const char* format;
  int fieldsNeeded;
};

#define VT_EQUIPMENT " # %s %s %s %s"
const CLineForm kMissionForms[] = {
    {eLineBridge, "bridge %s %d, %d, %d, %d, %d", 6},
    {eLineCornerOrEdge, "CornerOrEdge %s %d, %d, %d, %d, %d", 6},
    {eLineTrain, "train %s %d, %d, %d, %d, %d, %d, %d, %d", 9},
    {eLineRailroad, "railroad %s %d, %d, %d, %d, %d, %d, %d", 8},
    {eLineFlyingUnit, "arcade %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d %s" VT_EQUIPMENT, 12},
    {eLineBuilding, "%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d %s" VT_EQUIPMENT, 14},
    {eLineObject, "%d, %d, %d, %d, %d, %d, %d, %d, %d %s" VT_EQUIPMENT, 10},
};
const CLineForm kEditorForms[] = {
    {eLineEditorObject, "%d, %d, %d, %d, %d, %d, %d, %d %s" VT_EQUIPMENT, 9},
};
const CLineForm kShortForms[] = {
    {eLineEditorShort, "%d, %d, %d %s" VT_EQUIPMENT, 4},
    {eLineEditorShort, "%d, %d %s" VT_EQUIPMENT, 3},
};
#undef VT_EQUIPMENT

// The blanks of the C library's scanner.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void SkipBlanks(const char** in) {
  while (IsBlank(**in)) ++*in;
}

// A decimal number with an optional sign that fits in 32 bits.
bool ReadNumber(const char** in, int32_t* out) {
  const char* p = *in;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  *in = p;
  return true;
}

// A run of non-blanks of 1 to kMaxLineName characters.
bool ReadName(const char** in, char* out) {
  const char* p = *in;
  while (*p && !IsBlank(*p)) ++p;
  size_t length = static_cast<size_t>(p - *in);
  if (length == 0 || length > kMaxLineName) return false;
  memcpy(out, *in, length);
  out[length] = 0;
  *in = p;
  return true;
}

// Runs the format over the line as the C library's scanner runs one made of blanks, literal
// characters, %d and %s only: %d fills the next number, %s the type and then the equipment
// names. The count of fields filled.
int ScanFields(const char* line, const char* format, CPlacementLine* out) {
  const char* in = line;
  int fields = 0, names = 0;
  for (const char* f = format; *f; ++f) {
    if (IsBlank(*f)) {
      SkipBlanks(&in);
      continue;
    }
    if (*f != '%') {
      if (*in != *f) break;
      ++in;
      continue;
    }
    ++f;
    SkipBlanks(&in);
    if (*f == 'd') {
      if (out->numberCount == 13 || !ReadNumber(&in, &out->numbers[out->numberCount])) break;
      ++out->numberCount;
    } else {
      char* name = names == 0 ? out->type : names <= 4 ? out->equipment[names - 1] : nullptr;
      if (!name || !ReadName(&in, name)) break;
      ++names;
    }
    ++fields;
  }
  out->equipmentCount = names > 1 ? names - 1 : 0;
  return fields;
}

template <size_t N>
int ReadForms(const char* line, const CLineForm (&forms)[N], CPlacementLine* out) {
  for (const CLineForm& form : forms) {
    *out = CPlacementLine();
    if (line && ScanFields(line, form.format, out) >= form.fieldsNeeded) {
      out->form = form.form;
      return form.form;
    }
  }
  *out = CPlacementLine();
  return eLineNone;
}

bool HasDefaultItem(const CParamRecord* record, int slot) { return GetDefaultItem(record, slot) != -1; }

// Fills one slot from its name; false when the names after it are dropped.
bool FillSlot(const CParamRecord* typeRecord, int slot, const char* name, CEquipmentPair* pair) {
  const char* at = strchr(name, '@');
  if (!at) {
    int32_t item = FindParamType(name);
    if (item == -1) return false;
    if (!HasDefaultItem(typeRecord, slot)) pair->main = item;
    return true;
  }
  char main[kMaxLineName + 1];
  memcpy(main, name, static_cast<size_t>(at - name));
  main[at - name] = 0;
  int32_t item = FindParamType(main);
  if (item == -1 || HasDefaultItem(typeRecord, slot)) return false;
  pair->main = item;
  int32_t sub = FindParamType(at + 1);
  if (sub == -1) return false;
  pair->sub = sub;
  return true;
}

}  // namespace

int32_t GetDefaultItem(const CParamRecord* record, int slot) {
  if (!record || !IsKindOf(record->GetClassId(), kClassIdBuilding) || slot < 0 || slot > 3) return -1;
  return record->GetHandleCell(kCellDefaultItem + 2 * slot);
}

int ReadMissionLine(const char* line, CPlacementLine* out) {
  int form = ReadForms(line, kMissionForms, out);
  if (form == eLineObject) {
    for (int i = 9; i < 13; ++i) out->numbers[i] = -1;
  }
  return form;
}

int ReadEditorLine(const char* line, CPlacementLine* out) { return ReadForms(line, kEditorForms, out); }

int ReadShortLine(const char* line, CPlacementLine* out) {
  int form = ReadForms(line, kShortForms, out);
  if (form != eLineNone && out->numberCount == 2) out->numbers[2] = 0;
  return form;
}

void BuildPlacementRecord(int32_t type, const CPlacementLine& line, CPlacementRecord* record) {
  record->type = type;
  const CParamRecord* typeRecord = GetParamRecord(type);
  for (int i = 0; i < line.equipmentCount; ++i) {
    if (!FillSlot(typeRecord, i, line.equipment[i], &record->equipment[i])) return;
  }
}
