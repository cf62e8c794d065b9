// Host tests and order posting shared by the unit-class natives.
#include "scriptapi/unit_hosts.h"

#include "world/class_registry.h"
#include "world/map_object.h"
#include "world/order.h"
#include "world/unit_base.h"

CUnitBase* AsUnitBaseHost(CGameObject* host) {
  if (!host || !IsKindOf(host->GetClassId(), kClassIdUnitBase)) return nullptr;
  return dynamic_cast<CUnitBase*>(host);
}

CMapObject* AsFlaggedHost(CGameObject* host) {
  if (!host || !IsKindOf(host->GetClassId(), kClassIdMapObject) || !(host->GetFlags() & kObjectAlive))
    return nullptr;
  return dynamic_cast<CMapObject*>(host);
}

void PostNewOrder(CUnitBase& unit, uint16_t code, std::initializer_list<int32_t> bytes, CGameObject* target) {
  auto* order = new COrder;
  order->InitWithCode(code);
  int i = 0;
  for (int32_t value : bytes) {
    // Values past the sixth are dropped, and each one keeps only its low byte, so 300 is stored as
    // 44 and -1 as 255.
    if (i < 6) order->params[i++] = static_cast<uint8_t>(value);
  }
  order->SetTarget(target);
  unit.PostOrder(order);
  // Gives up the reference held since creation, and only after PostOrder, so the order stays alive
  // throughout that call.
  ReleasePersistentRef(order);
}
