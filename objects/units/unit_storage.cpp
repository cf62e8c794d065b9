// The unit's stored form after the movable's, field by field; the waypoint list and the give-way
// stamp are planned again and not stored.
#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/units/unit.h"

namespace {

// Writes and reads a unit as an untagged run of fields that follows the CMovable part. Save and
// Load must therefore name the same fields in the same order and widths, or every later field
// shifts. Signed and 64-bit fields pass through the helpers here, which turn them into the
// unsigned words and bytes written to the stream. Both methods stop at once if the base part
// fails; after that they run to the end and check the stream's error once.
void WriteQword(CStream& stream, uint64_t value) {
  stream.WriteDword(static_cast<uint32_t>(value));
  stream.WriteDword(static_cast<uint32_t>(value >> 32));
}

void ReadQword(CStream& stream, uint64_t& value) {
  uint32_t low = 0, high = 0;
  stream.ReadDword(low);
  stream.ReadDword(high);
  // The value is assigned only after both halves arrive, so a failed read leaves the old one. The
  // high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  if (!stream.GetError()) value = uint64_t{high} << 32 | low;
}

// A signed field by the unsigned width it is stored with (uint16_t or uint8_t).
template <class Raw, class T>
void WriteAs(CStream& stream, T value) {
  // The cast keeps the bit pattern: -2 goes out as 65534 in a word, or as 254 in a byte.
  if constexpr (sizeof(Raw) == 2)
    WriteWord(stream, static_cast<uint16_t>(value));
  else
    WriteByte(stream, static_cast<uint8_t>(value));
}

template <class Raw, class T>
void ReadAs(CStream& stream, T& value) {
  // Seeded with the present value, so the field keeps it if the read leaves raw untouched.
  Raw raw = static_cast<Raw>(value);
  if constexpr (sizeof(Raw) == 2)
    ReadWord(stream, raw);
  else
    ReadByte(stream, raw);
  // Casting back restores the sign: 65534 read into an int16_t is -2 again.
  value = static_cast<T>(raw);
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
  WriteAs<uint16_t>(stream, giveWayCost);
  WriteByte(stream, linkByte);
  // The braced list needs a single element type, hence the casts. Load takes these six words back
  // in three pieces, in this same order.
  for (uint16_t word : {giveWayTimer, stepDuration, stepCountdown, static_cast<uint16_t>(stepTargetX),
                        static_cast<uint16_t>(stepTargetY), stepTargetZ})
    WriteWord(stream, word);
  for (uint8_t byte : {curveCode, targetHeading, curveStartIndex, targetFrame}) WriteByte(stream, byte);
  for (int16_t word : {stepDx, stepDy, stepDz}) WriteAs<uint16_t>(stream, word);
  for (int8_t byte : {dHeading, curveRate, dFrame, lean}) WriteAs<uint8_t>(stream, byte);
  WriteByte(stream, targetPitch);
  WriteAs<uint8_t>(stream, dPitch);
  WriteByte(stream, rotorSpeed);
  WriteByte(stream, rotorAngle);
  for (CGameObject* effect : {effectSlotA[0], effectSlotA[1], effectSlotB[0], effectSlotB[1]})
    WriteObjectRef(stream, effect);
  WriteAs<uint16_t>(stream, ownHeight);
  WriteByte(stream, extraByte);
  stream.WriteDword(static_cast<uint32_t>(extraValue));
  WriteObjectRef(stream, heldObject);
  return stream.GetError() ? 0 : 1;
}

// Fields are overwritten as they are read, so a result of 0 can leave the unit partly loaded.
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
  ReadAs<uint16_t>(stream, giveWayCost);
  ReadByte(stream, linkByte);
  for (uint16_t* word : {&giveWayTimer, &stepDuration, &stepCountdown}) ReadWord(stream, *word);
  ReadAs<uint16_t>(stream, stepTargetX);
  ReadAs<uint16_t>(stream, stepTargetY);
  ReadWord(stream, stepTargetZ);
  for (uint8_t* byte : {&curveCode, &targetHeading, &curveStartIndex, &targetFrame}) ReadByte(stream, *byte);
  for (int16_t* word : {&stepDx, &stepDy, &stepDz}) ReadAs<uint16_t>(stream, *word);
  for (int8_t* byte : {&dHeading, &curveRate, &dFrame, &lean}) ReadAs<uint8_t>(stream, *byte);
  ReadByte(stream, targetPitch);
  ReadAs<uint8_t>(stream, dPitch);
  ReadByte(stream, rotorSpeed);
  ReadByte(stream, rotorAngle);
  // The slots need counted references, because StopEffect later releases whatever they hold. The
  // order A0, A1, B0, B1 is that of Save.
  for (CGameObject** effect : {&effectSlotA[0], &effectSlotA[1], &effectSlotB[0], &effectSlotB[1]})
    ReadCountedRef(stream, *effect);
  ReadAs<uint16_t>(stream, ownHeight);
  ReadByte(stream, extraByte);
  stream.ReadDword(extraValue);
  ReadCountedRef(stream, heldObject);
  // Neither value is in the stream, so both are reset here; otherwise a loaded unit would keep the
  // stamp and waypoints it had before.
  giveWayStamp = 0;
  waypoints.SetSize(0, -1, 1);
  return stream.GetError() ? 0 : 1;
}
