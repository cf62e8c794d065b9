// The stored form of a world's map signs.
#include "world/map_signs.h"

#include "world/stored_arrays.h"

namespace {

// Save and Load both walk this table, so its order is the stored order; reordering, adding or
// dropping a field makes signs already saved read back wrongly.
constexpr int32_t CMapSign::*kFields[] = {&CMapSign::x,    &CMapSign::y,    &CMapSign::z,
                                          &CMapSign::kind, &CMapSign::time, &CMapSign::counter};

}  // namespace

int CSignArray::Save(CStream& stream) {
  return SaveStoredArray(stream, *this, [](CStream& s, CMapSign sign) {
    // The cast keeps the bits, so -1 goes out as 0xFFFFFFFF.
    for (auto field : kFields) s.WriteDword(static_cast<uint32_t>(sign.*field));
  });
}

int CSignArray::Load(CStream& stream) {
  return LoadStoredArray(stream, *this, [](CStream& s, CMapSign& sign) {
    for (auto field : kFields) s.ReadDword(sign.*field);
    return 1;
  });
}
