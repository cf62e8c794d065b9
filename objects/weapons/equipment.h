// Equipment: the parts units and buildings carry (turrets, radar dishes, rotors, weapons), each
// with one child part and four sub-parts, mounted on its parent within an arc.
#pragma once

#include <cstdint>

#include "world/game_object.h"
#include "world/object_pool.h"

class CEquipment : public CGameObject {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CEquipment>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CEquipment>().Free(slot); }

  CEquipment() = default;
  ~CEquipment() override;

  // Root operations in slot order.
  uint32_t GetClassId() const override { return kClassIdEquipment; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  void Deactivate() override;
  int Init(int32_t type) override;
  int Init2(int32_t value) override;
  void ReleaseLinks(int mode) override;
  void DropWorldReferences(CWorld* world) override;
  uint8_t OnIncomingProjectile(CGameObject* projectile, int value) override;
  void RandomizeVariant() override;
  void SetLights(uint8_t value) override;
  CGameObject* GetEquipment(int slot) const override { return child; }
  int AttachEquipment(CGameObject* part, int slot, int onPart) override;
  int DetachEquipment(int slot) override;
  int RemoveEquipment(CGameObject* part, int slot) override { return DetachEquipment(slot); }
  void GetMountPosition(const CGameObject* part, CPosition* offset) const override;
  void GetMountAngles(const CGameObject* part, uint8_t* centre, uint8_t* halfArc) const override;
  CGameObject* GetSubPart(int slot) const override;
  int AttachSubPart(CGameObject* part, int slot) override;
  int DetachSubPart(int slot) override;
  int RemoveSubPart(CGameObject* part, int slot) override;
  uint8_t GetSideColour() const override;
  int GetDetectionRange() const override;
  int Tick(int step) override;
  uint16_t GetRounds() const override { return child ? child->GetRounds() : 0; }
  uint16_t GetMaxRounds() const override { return child ? child->GetMaxRounds() : 0; }
  void OnKilled() override;
  void SpawnExplosion() override;
  CGameObject* SpawnRemains(int damage, uint32_t damageFlags) override;

  // The equipment's own operations.
  virtual CPlayerGroup* GetOwnerPlayer() const;
  // One turning step from a toward b; 1 when aligned.
  virtual int TurnTowards(uint8_t a, uint8_t b);
  // One step back to the rest heading; 1 when at rest.
  virtual int TurnToRest();

  // The carrier, the mount offset, the arc and the rest heading from the parent.
  void ComputeMount();
  // The headings of the parent chain to the root, wrapping; or with the root's replaced.
  uint8_t SumParentHeadings() const;
  uint8_t SumParentHeadingsWithRoot(uint8_t rootHeading) const;
  // The heading relative to the carrier.
  uint8_t ParentRelativeHeading() const;

  CGameObject* child = nullptr;            // counted
  CGameObject* subParts[4] = {};           // counted
  CGameObject* carrier = nullptr;          // not counted
  uint8_t turnStep = 0;
  uint8_t pitchStep = 0;
  int8_t mountCenter = 0;
  int8_t restHeading = 0;
  uint8_t mountLimit = 0;
  int32_t fullCircle = 0;
  int8_t pitchMax = 0;
  int8_t pitchMin = 0;
  int16_t mountOffset[3] = {};

 protected:
  // Heading limited to the mount's arc.
  uint8_t ClampToArc(int h) const;

 private:
  // Clears the part's parent when it is this one, then releases it and empties the slot.
  void ReleasePart(CGameObject*& slot);
  void ReleaseParts();
};
