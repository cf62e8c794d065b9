// A player's research state: the research entries it has invented and may invent next, and per
// type of the object kinds the record (level) of the type available to it.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"

class CRequiredResearch;
class CParamType;

// An int array kept in ascending order.
class CSortedIntArray : public CGrowableArray<int32_t> {
 public:
  // Inserts before the first element not less than the value; returns the position.
  int Insert(int32_t value);
  // The position of an element equal to the value, or -1.
  int Find(int32_t value) const;
  // The first position whose element is not less than the value (the size when none).
  int LowerBound(int32_t value) const;
};

class CResearchState : public CSerializable {
 public:
  // Owner and race; available: the entries of the race that require nothing; per type of the
  // race whose record 0 requires nothing, that record in the list of the type's kind.
  void Init(CSerializable* owner, int32_t race);
  // Invents the entry and unlocks what it completes; an entry invented already, or an index
  // outside the research table, changes nothing.
  void AddResearch(int32_t index);

  // The owner as an object reference, the race, the invented and available entries by name,
  // then the kind 1, 2, 6 and 3 lists by record name.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;

  // The entry of the handle's type in the kind 3 list (the available level of an ammunition
  // or weapon type), or -1.
  int32_t FindTypeInSortedListA(int32_t handle) const;
  // The same in the kind 2 list, then in the kind 6 list (a building's default equipment).
  int32_t FindTypeInSortedListB(int32_t handle) const;

  CSerializable* GetOwner() const { return m_owner; }
  int32_t GetRace() const { return m_race; }
  const CSortedIntArray& GetInvented() const { return m_invented; }
  const CSortedIntArray& GetAvailable() const { return m_available; }
  // The list of kind 1, 2, 3 or 6; null for any other kind.
  const CSortedIntArray* GetKindList(int32_t kind) const;

 private:
  CSortedIntArray* KindList(int32_t kind);
  bool BelongsToRace(const CParamType& type) const;
  bool AllInvented(const CRequiredResearch& required) const;
  void SetInvented(int32_t index);
  void UnlockTypes(int32_t index);

  CSerializable* m_owner = nullptr;  // the player, which holds this state
  int32_t m_race = 0;
  CSortedIntArray m_invented;
  CSortedIntArray m_available;
  CSortedIntArray m_kind1;
  CSortedIntArray m_kind2;
  CSortedIntArray m_kind6;
  CSortedIntArray m_kind3;
};

// 0 when a and b differ in bit 0; else 1 when a AND b has any other bit set.
int FlagsOverlap(uint32_t a, uint32_t b);
