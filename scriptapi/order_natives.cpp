// The order natives of the unit class (808 to 876): the eight named commands, the fifty user
// commands in five families of ten and the building switch. Each posts one order to a unit or
// building; its values go unchecked as the low bytes of the order's parameters, and the unit's
// script decides what they mean.
#include <utility>

#include "scriptapi/script_natives.h"
#include "scriptapi/unit_hosts.h"
#include "world/order.h"
#include "world/unit_base.h"

namespace {

// The order routines by the arguments they take after the host.
struct NoArguments {
  template <int32_t kNative, uint16_t kCode>
  static void VT_NATIVE Native(CGameObject* host) noexcept {
    PostCodeNative<kNative, kCode>(host);
  }
};

struct AnObject {
  template <int32_t kNative, uint16_t kCode>
  static void VT_NATIVE Native(CGameObject* host, CGameObject* target) noexcept {
    CUnitBase* unit = AsUnitBaseHost(host);
    if (!unit) {
      ScriptErrorPtr(kNativeList[kNative].name, host, target);
      return;
    }
    PostNewOrder(*unit, kCode, {}, target);
  }
};

struct APoint {
  template <int32_t kNative, uint16_t kCode>
  static void VT_NATIVE Native(CGameObject* host, int32_t x, int32_t y, int32_t z) noexcept {
    CUnitBase* unit = AsUnitBaseHost(host);
    if (!unit) {
      ScriptError3Int(kNativeList[kNative].name, host, x, y, z);
      return;
    }
    PostNewOrder(*unit, kCode, {x, y, z});
  }
};

// Lines, double lines and areas: two points.
struct TwoPoints {
  template <int32_t kNative, uint16_t kCode>
  static void VT_NATIVE Native(CGameObject* host, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                               int32_t z2) noexcept {
    CUnitBase* unit = AsUnitBaseHost(host);
    if (!unit) {
      ScriptError6Int(kNativeList[kNative].name, host, x1, y1, z1, x2, y2, z2);
      return;
    }
    PostNewOrder(*unit, kCode, {x1, y1, z1, x2, y2, z2});
  }
};

// Order 121 is carried out at once, whatever the unit records.
void VT_NATIVE BuildingTurnOnOff(CGameObject* host, int32_t mode) noexcept {
  CUnitBase* unit = AsUnitBaseHost(host);
  if (!unit) {
    ScriptErrorInt("BuildingTurnOnOff", host, mode);
    return;
  }
  PostNewOrder(*unit, eOrderBuildingTurnOnOff, {mode});
}

template <class Shape, int32_t kNative, uint16_t kCode>
void Bind() {
  BindNative<kNative>(&Shape::template Native<kNative, kCode>);
}

// A family of ten user commands: digit k is native kDigit0 - k and posts order kCode0 + k.
template <class Shape, int32_t kDigit0, uint16_t kCode0, size_t... k>
void BindFamily(std::index_sequence<k...>) {
  static_assert(((kNativeList[kDigit0 - k].GetName().back() == '0' + k) && ...),
                "a user command's digit runs up as its native number runs down");
  (Bind<Shape, kDigit0 - static_cast<int32_t>(k), static_cast<uint16_t>(kCode0 + k)>(), ...);
}

template <class Shape, int32_t kDigit0, uint16_t kCode0>
void BindFamily() {
  BindFamily<Shape, kDigit0, kCode0>(std::make_index_sequence<10>());
}

}  // namespace

void BindOrderNatives() {
  BindNative<808>(BuildingTurnOnOff);
  BindFamily<TwoPoints, 818, eOrderUserArea0>();
  BindFamily<TwoPoints, 828, eOrderUserDoubleLine0>();
  BindFamily<TwoPoints, 838, eOrderUserLine0>();
  BindFamily<APoint, 848, eOrderUserPoint0>();
  BindFamily<AnObject, 858, eOrderUserObject0>();
  BindFamily<NoArguments, 868, eOrderUserNoParam0>();
  Bind<APoint, 869, eOrderPatrol>();
  Bind<NoArguments, 870, eOrderHoldPosition>();
  Bind<AnObject, 871, eOrderEscort>();
  Bind<APoint, 872, eOrderAttackOnPoint>();
  Bind<AnObject, 873, eOrderAttack>();
  Bind<APoint, 874, eOrderMove>();
  Bind<NoArguments, 875, eOrderLand>();
  Bind<NoArguments, 876, eOrderStop>();
}
