// The order-kind table and the key-binding index.
#include "objects/order_kinds.h"

#include "core/stream.h"
#include "objects/key_bindings.h"
#include "world/order.h"

// Answers two lookups at run time: the parameter kind of an order code and the key-binding row of
// a command. BuildOrderKindTable fills both, the key-binding index first, and must run before
// either is used. Until then the kind table is empty, so lookups give null, while the index holds
// zeros that look like row 0.
COrderKindTable OrderKindTable;
CKeyBindingRow KeyBindingTable[kKeyBindingRows] = {};
int32_t KeyBindingIndex[kKeyBindingCommands] = {};

namespace {

bool CodeBefore(const OrderKindEntry& a, const OrderKindEntry& b) { return a.code < b.code; }

// Both ends are included, so equal ends insert one entry, as the last call of BuildOrderKindTable
// does.
void InsertRange(int32_t first, int32_t last, uint8_t kind) {
  for (int32_t code = first; code <= last; ++code) OrderKindTable.InsertSorted({code, kind});
}

}  // namespace

void OrderKindEntry::Load(CStream& stream) {
  stream.ReadDword(code);
  stream.Read(&kind, 1);
}

void OrderKindEntry::Save(CStream& stream) const {
  stream.WriteDword(static_cast<uint32_t>(code));
  stream.Write(&kind, 1);
}

COrderKindTable::COrderKindTable() : CSortedArray(CodeBefore) {}

const OrderKindEntry* OrderParameterKind(int32_t code) {
  // The result points into the table's own storage, so it must not be kept across a rebuild.
  int at = OrderKindTable.IndexOf(code);
  return at < 0 ? nullptr : &OrderKindTable[at];
}

void BuildKeyBindingIndex() {
  // -1 means that no row carries the command; a left-over 0 would point at the first row.
  for (int32_t& row : KeyBindingIndex) row = -1;
  for (int i = 0; i < kKeyBindingRows; ++i) {
    int32_t command = KeyBindingTable[i].command;
    // The test keeps the write inside the index. When two rows carry one command, the later wins:
    // rows 3 and 7 with the same command leave 7.
    if (command >= 0 && command < kKeyBindingCommands) KeyBindingIndex[command] = i;
  }
}

void BuildOrderKindTable() {
  BuildKeyBindingIndex();
  // Emptied first, so a second build does not add the same codes again.
  OrderKindTable.RemoveAll();
  const OrderKindEntry single[] = {
      {eOrderStop, eOrderKindNone},
      {eOrderLand, eOrderKindNone},
      {eOrderMove, eOrderKindPoint},
      {eOrderAttack, eOrderKindObject},
      {eOrderAttackOnPoint, eOrderKindPoint},
      {eOrderEscort, eOrderKindObject},
      {eOrderHoldPosition, eOrderKindNone},
      {eOrderPatrol, eOrderKindPoint},
      {eOrderSetLights, eOrderKindSignedByte},
      {eOrderByte15, eOrderKindSignedByte},
      {eOrderByte16, eOrderKindSignedByte},
      {eOrderBuildingTurnOnOff, eOrderKindSignedByte},
  };
  for (const OrderKindEntry& entry : single) OrderKindTable.InsertSorted(entry);
  InsertRange(eOrderUserNoParam0, eOrderUserNoParam9, eOrderKindNone);
  InsertRange(eOrderUserByte0, eOrderUserByte9, eOrderKindSignedByte);
  InsertRange(eOrderUserObject0, eOrderUserObject9, eOrderKindObject);
  InsertRange(eOrderUserPoint0, eOrderUserPoint9, eOrderKindPoint);
  InsertRange(eOrderUserLine0, eOrderUserArea9, eOrderKindSixBytes);
  InsertRange(eOrderNoParam87, eOrderNoParam87, eOrderKindNone);
}
