// The name links of parameter records: cells that hold a record name as loaded and, after each
// load, the type handle of that name in a neighbouring cell.
#pragma once

#include <cstdint>

class CParamRecord;
class CParamType;

// One link: the name in cell `nameCell` resolves into cell `handleCell`.
struct CNameLink {
  int32_t nameCell;
  int32_t handleCell;
};

// A record layout with its links. A layout keyed by a class id applies to every record of an
// object kind (not 7 to 10) whose class id contains the key's bits, so a base class's links
// reach the records of all classes derived from it; one keyed by a kind applies to every record
// of exactly that kind.
struct CRecordLayout {
  static constexpr int kMaxLinks = 8;

  const char* name;
  bool byKind;
  uint32_t key;       // class id or kind
  int32_t cellCount;  // cells of a record of exactly this layout
  int linkCount;
  CNameLink links[kMaxLinks];
};

// The layouts in the order their links are resolved.
const CRecordLayout* GetRecordLayouts(int* count);

// True when the layout's links apply to the record of the type.
bool LayoutApplies(const CRecordLayout& layout, const CParamType& type, const CParamRecord& record);

// Stores every link's handle (-1 for a null, numeric or unknown name) in its handle cell; a
// record too short for the handle cell keeps its cells as they are.
void ResolveNameLinks();
