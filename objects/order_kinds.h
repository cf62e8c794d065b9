// The order-kind table, which tells a script how to unpack the parameters of each order code,
// and the index of the key-binding table by command code; both are built once at start-up.
#pragma once

#include <cstdint>

#include "world/sorted_array.h"

class CStream;

struct OrderKindEntry {
  int32_t code = 0;
  uint8_t kind = 4;

  // The 4-byte code, then the 1-byte kind.
  void Load(CStream& stream);
  void Save(CStream& stream) const;
};

// Entries in ascending order of code.
class COrderKindTable : public CSortedArray<OrderKindEntry, &OrderKindEntry::code> {
 public:
  COrderKindTable();
};

extern COrderKindTable OrderKindTable;

// The table's entry of the code, or null for a code that no script receives.
const OrderKindEntry* OrderParameterKind(int32_t code);

// The key-binding index, then the order-kind table: the 83 codes 5 to 12, 14 to 87 and 121.
void BuildOrderKindTable();
