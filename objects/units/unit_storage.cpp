// The unit's stored form after the movable's, field by field; the waypoint list and the give-way
// stamp are planned again and not stored.
#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/units/unit.h"

namespace {

void WriteQword(CStream& stream, uint64_t value) {
  stream.WriteDword(static_cast<uint32_t>(value));
  stream.WriteDword(static_cast<uint32_t>(value >> 32));
}

void ReadQword(CStream& stream, uint64_t& value) {
  uint32_t low = 0, high = 0;
  stream.ReadDword(low);
  stream.ReadDword(high);
  if (!stream.GetError()) value = uint64_t{high} << 32 | low;
}

template <class T>
void WriteWordOf(CStream& stream, T value) {
  WriteWord(stream, static_cast<uint16_t>(value));
}

template <class T>
void ReadWordInto(CStream& stream, T& value) {
  uint16_t word = static_cast<uint16_t>(value);
  ReadWord(stream, word);
  value = static_cast<T>(word);
}

template <class T>
void WriteByteOf(CStream& stream, T value) {
  WriteByte(stream, static_cast<uint8_t>(value));
}

template <class T>
void ReadByteInto(CStream& stream, T& value) {
  uint8_t byte = static_cast<uint8_t>(value);
  ReadByte(stream, byte);
  value = static_cast<T>(byte);
}

// A counted reference read in place of the one held; the read one carries its own count.
void ReadCountedRef(CStream& stream, CGameObject*& slot) {
  ReleasePersistentRef(slot);
  ReadObjectRef(stream, slot);
}

}  // namespace

int CUnit::Save(CStream& stream) {
  if (!CMovable::Save(stream)) return 0;
  WriteByte(stream, targetSquareX);
  WriteByte(stream, targetSquareY);
  WriteWord(stream, targetOptions);
  WriteWord(stream, landingHeight);
  WriteQword(stream, routeQueue);
  WriteQword(stream, heightBand);
  WriteQword(stream, savedRouteQueue);
  WriteByte(stream, stopSquareX);
  WriteByte(stream, stopSquareY);
  WriteWordOf(stream, giveWayCost);
  WriteByte(stream, linkByte);
  for (uint16_t word : {giveWayTimer, stepDuration, stepCountdown, static_cast<uint16_t>(stepTargetX),
                        static_cast<uint16_t>(stepTargetY), stepTargetZ})
    WriteWord(stream, word);
  for (uint8_t byte : {curveCode, targetHeading, curveStartIndex, targetFrame}) WriteByte(stream, byte);
  for (int16_t word : {stepDx, stepDy, stepDz}) WriteWordOf(stream, word);
  for (int8_t byte : {dHeading, curveRate, dFrame, lean}) WriteByteOf(stream, byte);
  WriteByte(stream, targetPitch);
  WriteByteOf(stream, dPitch);
  WriteByte(stream, rotorSpeed);
  WriteByte(stream, rotorAngle);
  for (CGameObject* effect : {effectSlotA[0], effectSlotA[1], effectSlotB[0], effectSlotB[1]})
    WriteObjectRef(stream, effect);
  WriteWordOf(stream, ownHeight);
  WriteByte(stream, extraByte);
  stream.WriteDword(static_cast<uint32_t>(extraValue));
  WriteObjectRef(stream, heldObject);
  return stream.GetError() ? 0 : 1;
}

int CUnit::Load(CStream& stream) {
  if (!CMovable::Load(stream)) return 0;
  ReadByte(stream, targetSquareX);
  ReadByte(stream, targetSquareY);
  ReadWord(stream, targetOptions);
  ReadWord(stream, landingHeight);
  ReadQword(stream, routeQueue);
  ReadQword(stream, heightBand);
  ReadQword(stream, savedRouteQueue);
  ReadByte(stream, stopSquareX);
  ReadByte(stream, stopSquareY);
  ReadWordInto(stream, giveWayCost);
  ReadByte(stream, linkByte);
  for (uint16_t* word : {&giveWayTimer, &stepDuration, &stepCountdown}) ReadWord(stream, *word);
  ReadWordInto(stream, stepTargetX);
  ReadWordInto(stream, stepTargetY);
  ReadWord(stream, stepTargetZ);
  for (uint8_t* byte : {&curveCode, &targetHeading, &curveStartIndex, &targetFrame}) ReadByte(stream, *byte);
  for (int16_t* word : {&stepDx, &stepDy, &stepDz}) ReadWordInto(stream, *word);
  for (int8_t* byte : {&dHeading, &curveRate, &dFrame, &lean}) ReadByteInto(stream, *byte);
  ReadByte(stream, targetPitch);
  ReadByteInto(stream, dPitch);
  ReadByte(stream, rotorSpeed);
  ReadByte(stream, rotorAngle);
  for (CGameObject** effect : {&effectSlotA[0], &effectSlotA[1], &effectSlotB[0], &effectSlotB[1]})
    ReadCountedRef(stream, *effect);
  ReadWordInto(stream, ownHeight);
  ReadByte(stream, extraByte);
  stream.ReadDword(extraValue);
  ReadCountedRef(stream, heldObject);
  giveWayStamp = 0;
  waypoints.SetSize(0, -1, 1);
  return stream.GetError() ? 0 : 1;
}
