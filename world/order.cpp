// Orders and their stored form.
#include "world/order.h"

#include "core/object_stream.h"
#include "core/stream.h"
#include "world/game_object.h"
#include "world/param_names.h"

namespace {

bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

}  // namespace

COrder::~COrder() { ReleasePersistentRef(target); }

void COrder::InitWithCode(uint16_t orderCode) {
  code = orderCode;
  for (uint8_t& p : params) p = 0;
  value = 0;
  typeA = typeB = -1;
  SetTarget(nullptr);
}

void COrder::SetTarget(CGameObject* object) {
  if (object) object->AddRef();
  ReleasePersistentRef(target);
  target = object;
}

int COrder::Load(CStream& stream) {
  if (!CPersistentObject::Load(stream)) return 0;
  uint8_t codeBytes[2] = {};
  stream.Read(codeBytes, 2);
  if (Good(stream)) code = static_cast<uint16_t>(codeBytes[0] | codeBytes[1] << 8);
  stream.Read(params, sizeof params);
  stream.ReadDword(value);
  ReadTypeName(stream, &typeA);
  ReadTypeName(stream, &typeB);
  // The stored counts already hold this order's reference to its target.
  ReleasePersistentRef(target);
  target = nullptr;
  ReadObjectRef(stream, target);
  // Failing here lets the object stream free the order it made for this read.
  return Good(stream) ? 1 : 0;
}

int COrder::Save(CStream& stream) {
  if (!CPersistentObject::Save(stream)) return 0;
  const uint8_t codeBytes[2] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
  stream.Write(codeBytes, 2);
  stream.Write(params, sizeof params);
  stream.WriteDword(static_cast<uint32_t>(value));
  WriteTypeName(stream, typeA);
  WriteTypeName(stream, typeB);
  WriteObjectRef(stream, target);
  return 1;
}
