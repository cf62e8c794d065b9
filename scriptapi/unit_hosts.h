// The host tests of the unit-class natives and the one way they post an order to a unit or
// building, with the routine of every native that posts a fixed code and takes nothing else.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "script/native_table.h"
#include "script/script_errors.h"

class CGameObject;
class CMapObject;
class CUnitBase;

// The host as a unit or building (class test 0x101), else null.
CUnitBase* AsUnitBaseHost(CGameObject* host);
// The host as a map object (class id bit 0) that is alive (flag value 2), else null.
CMapObject* AsFlaggedHost(CGameObject* host);

// A new order of the code from the pool, the values' low bytes as its parameter bytes and the
// target (null allowed) with a reference of its own, posted to the unit; the poster's reference
// is released after the post.
void PostNewOrder(CUnitBase& unit, uint16_t code, std::initializer_list<int32_t> bytes = {},
                  CGameObject* target = nullptr);

// Native kNative posts order kCode to a unit or building; any other host gets the error line
// with the native's name.
template <int32_t kNative, uint16_t kCode>
void VT_NATIVE PostCodeNative(CGameObject* host) noexcept {
  CUnitBase* unit = AsUnitBaseHost(host);
  if (!unit) {
    ScriptError(kNativeList[kNative].name, host);
    return;
  }
  PostNewOrder(*unit, kCode);
}
