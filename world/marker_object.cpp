// The cell marker's placement, owner and stored form.
#include "world/marker_object.h"

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/level_grid.h"
#include "world/map_object.h"

int CMarkerObject::SetOwner(CGameObject* owner) {
  if (!Init(static_cast<int32_t>(kClassIdMarkerObject))) return 0;
  parent = owner;
  return 1;
}

int CMarkerObject::PlaceAtCell(int cellX, int cellY, int level, uint8_t angle, int flags) {
  CPosition position{static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128),
                     static_cast<uint16_t>(level << 13)};
  CGameObject::SetPosition(position, CAngles(), 1);
  if (flags & 1) AddToCellList(this, -1, -1);
  return 0;
}

void CMarkerObject::Unlist() {
  if (!IsActive()) return;
  // The list's reference may be the last; inactive by then, the marker is only deleted.
  AddRef();
  RemoveFromCellList(this, -1, -1);
  m_flags &= ~kObjectActive;
  ReleasePersistentRef(this);
}

void CMarkerObject::Deactivate() {
  if (auto* owner = dynamic_cast<CMapObject*>(parent)) {
    // The owner releases the reference its slot holds; the marker must outlive that here.
    AddRef();
    owner->RemoveMarker(this, -1);
    --m_refCount;
  }
  parent = nullptr;
  CGameObject::Deactivate();
}

int CMarkerObject::Load(CStream& stream) {
  if (!CPersistentObject::Load(stream)) return 0;
  typeId = static_cast<int32_t>(kClassIdMarkerObject);  // not stored: every marker is of it
  uint16_t position[3] = {x, y, z};
  if (!ReadThreeShorts(stream, position)) stream.SetError(eStreamMisuse);
  x = position[0], y = position[1], z = position[2];
  ReadObjectRef(stream, parent);
  return stream.GetError() == eStreamOk ? 1 : 0;
}

int CMarkerObject::Save(CStream& stream) {
  if (!CPersistentObject::Save(stream)) return 0;
  const uint16_t position[3] = {x, y, z};
  WriteThreeShorts(stream, position);
  WriteObjectRef(stream, parent);
  return stream.GetError() == eStreamOk ? 1 : 0;
}
