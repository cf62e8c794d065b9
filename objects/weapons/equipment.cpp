// Equipment: the part tree, the carrier and mount arc, the turning of parts and their stored form.
#include "objects/weapons/equipment.h"

#include <algorithm>
#include <cstdlib>

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/class_registry.h"
#include "world/object_creation.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/param_records.h"
#include "world/part_slots.h"
#include "world/unit_base.h"

namespace {

// Joins equipment into a tree hanging from a unit or building and turns each part within the arc
// its mount allows. A part holds counted references to one child and four sub-parts, while its
// parent and carrier links are plain pointers. Init reads the turning steps from the record; Init2
// then derives carrier, offset and arc from the parent, so the part must be attached before Init2.
// Headings are bytes that wrap at 256, and turning works on signed differences between them. Many
// calls are simply passed down to the child.
constexpr int kCellTurnStep = 20;
constexpr int kCellPitchStep = 21;
constexpr uint16_t kNoMountPoint = 0x8000;  // x of a mount point the parent does not have
constexpr uint8_t kFreeTurning = 128;

// Shortest way from b to a around the circle, from -128 to 127: for 10 and 250 it gives 16, not
// -240.
int SignedDiff(int a, int b) { return static_cast<int8_t>(static_cast<uint8_t>(a - b)); }

}  // namespace

CEquipment::~CEquipment() { ReleaseParts(); }

// A part may hang under another parent, because attaching keeps a parent it already has; that link
// is left alone. Clearing the slot makes repeated calls harmless, as when Deactivate is followed
// by the destructor.
void CEquipment::ReleasePart(CGameObject*& slot) {
  if (!slot) return;
  if (slot->parent == this) slot->parent = nullptr;  // no dangling link in a part kept elsewhere
  ReleasePersistentRef(slot);
  slot = nullptr;
}

void CEquipment::ReleaseParts() {
  for (CGameObject*& part : subParts) ReleasePart(part);
  ReleasePart(child);
}

void CEquipment::Deactivate() {
  ReleaseParts();
  CGameObject::Deactivate();
}

int CEquipment::Init(int32_t type) {
  if (!CGameObject::Init(type)) return 0;
  // Only the sub-parts go; the child stays attached through Init.
  for (CGameObject*& part : subParts) ReleasePart(part);
  turnStep = record ? static_cast<uint8_t>(record->GetCell(kCellTurnStep)) : 0;
  pitchStep = record ? static_cast<uint8_t>(record->GetCell(kCellPitchStep)) : 0;
  return 1;
}

int CEquipment::Init2(int32_t value) {
  ComputeMount();
  heading = static_cast<uint8_t>(restHeading);
  pitchMax = pitchMin = 0;
  return 1;
}

void CEquipment::ComputeMount() {
  carrier = nullptr;
  // Stops at the nearest unit above. If there is none, the direct parent serves as carrier, and
  // that may be null.
  for (CGameObject* up = parent; up && !carrier; up = up->parent) {
    if (IsKindOf(up->GetClassId(), kClassIdUnitBase)) carrier = up;
  }
  if (!carrier) carrier = parent;
  // These defaults stand if the parent does not answer: the x marker becomes a zero offset below,
  // and a half arc of 128 means free turning.
  CPosition offset{kNoMountPoint, 0, 0};
  uint8_t centre = 0, halfArc = kFreeTurning;
  if (parent) {
    // An equipment parent answers only for the part in its child slot, so the link from parent to
    // child must already be in place.
    parent->GetMountPosition(this, &offset);
    parent->GetMountAngles(this, &centre, &halfArc);
  }
  if (offset.x == kNoMountPoint) offset = CPosition();
  mountOffset[0] = static_cast<int16_t>(offset.x);
  mountOffset[1] = static_cast<int16_t>(offset.y);
  mountOffset[2] = static_cast<int16_t>(offset.z);
  mountCenter = static_cast<int8_t>(centre);
  mountLimit = halfArc;
  fullCircle = mountLimit == kFreeTurning ? 1 : 0;
  restHeading = mountCenter;
  bool onBuilding = carrier && IsKindOf(carrier->GetClassId(), kClassIdBuilding);
  // Off buildings, a part rests straight ahead if 0 lies within its arc: centre 20 with limit 32
  // rests at 0, but centre 64 with limit 32 rests at 64.
  if (!onBuilding && std::abs(mountCenter) - mountLimit <= 0) restHeading = 0;
}

void CEquipment::ReleaseLinks(int mode) {
  if (child) child->ReleaseLinks(mode);
  for (CGameObject* part : subParts) {
    if (part) part->ReleaseLinks(mode);
  }
}

void CEquipment::DropWorldReferences(CWorld* world) {
  if (child) child->DropWorldReferences(world);
}

uint8_t CEquipment::OnIncomingProjectile(CGameObject* projectile, int value) {
  return child ? child->OnIncomingProjectile(projectile, value) : 0;
}

void CEquipment::RandomizeVariant() {
  CGameObject::RandomizeVariant();
  if (child) child->RandomizeVariant();
  for (CGameObject* part : subParts) {
    if (part) part->RandomizeVariant();
  }
}

void CEquipment::SetLights(uint8_t value) {
  if (child) child->SetLights(value);
  CGameObject::SetLights(value);
}

int CEquipment::AttachEquipment(CGameObject* part, int slot, int onPart) {
  if (!part) return 0;
  // The new reference is taken before the old child is released, so attaching the present child
  // again cannot destroy it.
  part->AddRef();
  ReleasePart(child);
  child = part;
  if (!part->parent) part->parent = this;
  return 1;
}

int CEquipment::DetachEquipment(int slot) {
  if (!child) return 0;
  ReleasePart(child);
  return 1;
}

void CEquipment::GetMountPosition(const CGameObject* part, CPosition* offset) const {
  if (!part || part != child || !model) return;
  CPosition point;
  if (!ModelServices().RotateAttachPoint(model, 0, 0, &point)) return;
  // Adding this part's own offset makes offsets build up along the chain, each measured from the
  // carrier's side.
  offset->x = static_cast<uint16_t>(point.x + mountOffset[0]);
  offset->y = static_cast<uint16_t>(point.y + mountOffset[1]);
  offset->z = static_cast<uint16_t>(point.z + mountOffset[2]);
}

void CEquipment::GetMountAngles(const CGameObject* part, uint8_t* centre, uint8_t* halfArc) const {
  if (model) ModelServices().GetMountAngles(model, 0, centre, halfArc);
}

CGameObject* CEquipment::GetSubPart(int slot) const { return slot >= 0 && slot < 4 ? subParts[slot] : nullptr; }

int CEquipment::AttachSubPart(CGameObject* part, int slot) { return AttachToPartSlot(subParts, this, part, slot); }

// Slot -1 releases all four; other slots out of range are ignored, and the result is still 1.
int CEquipment::DetachSubPart(int slot) {
  if (slot == -1) {
    for (CGameObject*& part : subParts) ReleasePart(part);
  } else if (slot >= 0 && slot < 4) {
    ReleasePart(subParts[slot]);
  }
  return 1;
}

int CEquipment::RemoveSubPart(CGameObject* part, int slot) {
  // The slot is looked up from the part and the slot asked for; -1 means no match, and nothing is
  // released.
  slot = FindPartSlot(subParts, part, slot);
  if (slot == -1) return 0;
  ReleasePart(subParts[slot]);
  return 1;
}

uint8_t CEquipment::GetSideColour() const { return carrier ? carrier->GetSideColour() : 0; }

// The child answers in the same way for its own child, so the result is the greatest range down
// the chain.
int CEquipment::GetDetectionRange() const {
  int range = record ? record->GetCell(eCellDetectionRange) : 0;
  return child ? std::max(range, child->GetDetectionRange()) : range;
}

int CEquipment::Tick(int step) {
  // If the base tick returns 0, neither the child nor the heading advances.
  if (!CGameObject::Tick(step)) return 0;
  if (child) child->Tick(step);
  // Radar dishes and rotors turn for ever; weapons turn only when they aim.
  if (!IsKindOf(GetClassId(), kClassIdWeapon) && turnStep) heading = static_cast<uint8_t>(heading + turnStep);
  return 1;
}

void CEquipment::OnKilled() {
  if (child) child->OnKilled();
}

void CEquipment::SpawnExplosion() {
  CGameObject::SpawnExplosion();
  if (child) child->SpawnExplosion();
}

CGameObject* CEquipment::SpawnRemains(int damage, uint32_t damageFlags) {
  // A type of -1 means this part leaves nothing, but the child is still asked for its own remains
  // below.
  int32_t type = record ? record->GetHandleCell(eCellRemains) : -1;
  if (type != -1) {
    CPosition position = SumAttachmentOffsets();
    CAngles angles{GetTotalAngle(), 0, 0};
    if (CGameObject* remains = CreateObjectOfType(type, GetOwnerPlayer(), 1)) {
      uint32_t classId = remains->GetClassId();
      if (IsKindOf(classId, kClassIdPassiveObject)) {
        // Passive objects are placed by cell, so the position is shifted down to cell and level
        // numbers: an x of 0x1234 falls in cell 0x12.
        remains->PlaceAtCell(position.x >> 8, position.y >> 8, position.z >> 13, heading, 1);
      } else if (IsKindOf(classId, kClassIdDebris) && ObjectHooks().launchDebris) {
        ObjectHooks().launchDebris(remains, position, angles);
      } else {
        remains->SetPosition(position, angles, 1);
      }
      // Drops the reference held here once the remains are placed; the method returns null in
      // every case.
      ReleasePersistentRef(remains);
    }
  }
  if (child) child->SpawnRemains(damage, damageFlags);
  return nullptr;
}

CPlayerGroup* CEquipment::GetOwnerPlayer() const { return carrier ? carrier->GetPlayer() : nullptr; }

// Pulls a heading outside the arc to the nearer edge: with centre 64 and limit 32, 120 becomes 96.
// A limit of 128 never clamps, since no difference exceeds it.
uint8_t CEquipment::ClampToArc(int h) const {
  int relative = SignedDiff(h, mountCenter);
  if (std::abs(relative) > mountLimit) h = mountCenter + (relative > 0 ? mountLimit : -mountLimit);
  return static_cast<uint8_t>(h);
}

// Turns one step by the difference from a to b, not to b itself, so both may be given in another
// frame than heading, such as with the parents' headings added. Returns 1 once the difference fits
// in one step, and 0 while more turning is needed.
int CEquipment::TurnTowards(uint8_t a, uint8_t b) {
  int d = SignedDiff(a, b);
  int toward = d > 0 ? -turnStep : turnStep;
  if (fullCircle) {
    if (std::abs(d) <= turnStep) {
      // The last step covers the exact remainder, so the part does not swing to and fro around its
      // aim.
      heading = static_cast<uint8_t>(heading + b - a);
      return 1;
    }
    heading = static_cast<uint8_t>(heading + toward);
    return 0;
  }
  if (std::abs(d) <= turnStep) {
    heading = ClampToArc(heading + b - a);
    return 1;
  }
  // Toward the wanted side of the centre, so the part never swings through the back of its arc.
  int g = SignedDiff(heading, mountCenter);
  // Present and wanted headings as offsets from the centre. With g at 100 and b - a at 100, w
  // wraps to -56; the short way would lead up across 128, so the part turns down through the
  // centre instead.
  int w = static_cast<int8_t>(static_cast<uint8_t>(g + b - a));
  if (g >= 0 && w < 0) toward = -turnStep;
  else if (g < 0 && w >= 0) toward = turnStep;
  heading = ClampToArc(heading + toward);
  return 0;
}

int CEquipment::TurnToRest() {
  int d = SignedDiff(heading, restHeading);
  bool there = fullCircle ? std::abs(d) < turnStep : std::abs(d) <= turnStep;
  if (there) {
    // Snaps to the exact rest heading, so no remainder smaller than a step is left over.
    heading = static_cast<uint8_t>(restHeading);
    return 1;
  }
  int toward = d > 0 ? -turnStep : turnStep;
  if (!fullCircle) {
    // The same side test as in TurnTowards: if heading and rest lie on opposite sides of the
    // centre, the part goes through the centre.
    int g = SignedDiff(heading, mountCenter), r = SignedDiff(restHeading, mountCenter);
    if (g >= 0 && r < 0) toward = -turnStep;
    else if (g < 0 && r >= 0) toward = turnStep;
  }
  heading = static_cast<uint8_t>(heading + toward);
  return 0;
}

// Leaves out this part's own heading. The sum wraps as a byte, so 200 and 100 give 44.
uint8_t CEquipment::SumParentHeadings() const {
  uint8_t sum = 0;
  for (const CGameObject* up = parent; up; up = up->parent) sum = static_cast<uint8_t>(sum + up->heading);
  return sum;
}

uint8_t CEquipment::SumParentHeadingsWithRoot(uint8_t rootHeading) const {
  uint8_t sum = 0;
  for (const CGameObject* up = parent; up; up = up->parent)
    sum = static_cast<uint8_t>(sum + (up->parent ? up->heading : rootHeading));
  return sum;
}

// Adds at most one parent's heading, and none when that parent is a unit, so the result is
// relative to the unit for a part mounted on it directly or one level down.
uint8_t CEquipment::ParentRelativeHeading() const {
  if (!parent || IsKindOf(parent->GetClassId(), kClassIdUnitBase)) return heading;
  return static_cast<uint8_t>(parent->heading + heading);
}

int CEquipment::Load(CStream& stream) {
  // Old parts must be released first, because the reads below overwrite their slots.
  ReleaseParts();
  if (!CGameObject::Load(stream)) return 0;
  ReadObjectRef(stream, child);
  for (CGameObject*& part : subParts) ReadObjectRef(stream, part);
  // Uncounted, since the carrier stands above this part in the tree and is not released with it.
  ReadUncountedRef(stream, carrier);
  // The signed fields travel as raw bytes, in the order Save writes them; starting from present
  // values gives each read a defined byte to work on.
  uint8_t bytes[5] = {turnStep, pitchStep, static_cast<uint8_t>(mountCenter), static_cast<uint8_t>(restHeading),
                      mountLimit};
  for (uint8_t& value : bytes) ReadByte(stream, value);
  turnStep = bytes[0], pitchStep = bytes[1], mountLimit = bytes[4];
  mountCenter = static_cast<int8_t>(bytes[2]), restHeading = static_cast<int8_t>(bytes[3]);
  stream.ReadDword(fullCircle);
  uint8_t limits[2] = {static_cast<uint8_t>(pitchMax), static_cast<uint8_t>(pitchMin)};
  for (uint8_t& value : limits) ReadByte(stream, value);
  pitchMax = static_cast<int8_t>(limits[0]), pitchMin = static_cast<int8_t>(limits[1]);
  uint16_t offset[3];
  // The array starts unset, so it is used only after a successful read. Otherwise the old offset
  // stays and the failure is put on the stream; the return value is still 1.
  if (ReadThreeShorts(stream, offset)) {
    for (int i = 0; i < 3; ++i) mountOffset[i] = static_cast<int16_t>(offset[i]);
  } else {
    stream.SetError(eStreamMisuse);
  }
  return 1;
}

int CEquipment::Save(CStream& stream) {
  if (!CGameObject::Save(stream)) return 0;
  WriteObjectRef(stream, child);
  for (CGameObject* part : subParts) WriteObjectRef(stream, part);
  // The carrier is written as an object reference like the parts; only Load treats it as
  // uncounted.
  WriteObjectRef(stream, carrier);
  for (uint8_t value : {turnStep, pitchStep, static_cast<uint8_t>(mountCenter), static_cast<uint8_t>(restHeading),
                        mountLimit})
    WriteByte(stream, value);
  stream.WriteDword(static_cast<uint32_t>(fullCircle));
  WriteByte(stream, static_cast<uint8_t>(pitchMax));
  WriteByte(stream, static_cast<uint8_t>(pitchMin));
  const uint16_t offset[3] = {static_cast<uint16_t>(mountOffset[0]), static_cast<uint16_t>(mountOffset[1]),
                              static_cast<uint16_t>(mountOffset[2])};
  WriteThreeShorts(stream, offset);
  return 1;
}
