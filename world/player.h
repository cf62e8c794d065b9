// Players: the sides of a game with their names, colours, races and alliances, research, script
// data and script units, the saved units scripts carry from one mission to the next, and the
// explored masks of the squares.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "core/str.h"
#include "world/class_ids.h"
#include "world/level_grid.h"
#include "world/placement_record.h"
#include "world/research_state.h"
#include "world/stored_arrays.h"

class CGameObject;
class CPlayerGroup;
class CWorld;

// Per level and square, bit n set while player slot n has not explored the square.
extern uint16_t SquareExploredMasks[2][kGridSquares][kGridSquares];

// Script data and script unit indices come from scripts; one beyond this is ignored rather than
// growing the arrays to its size.
constexpr int kMaxScriptIndex = 4095;

// A player's part in each of the four world slots.
constexpr int kWorldSlots = 4;

// Unit kind masks: three groups of four bits. The mask matches when each of its groups is 0 or
// shares a bit with the kinds' group; 4095 matches everything, kinds with empty groups too.
constexpr uint32_t kAllUnitKinds = 4095;
bool UnitKindsMatch(uint32_t mask, uint32_t kinds);

// A saved unit: the record it is made from (its class flags the kind bits) and nine dwords of
// state that the unit itself fills and reads.
class CUnitDescription : public CRefCounted {
 public:
  static constexpr int kStateWords = 9;

  // A copy of every field of the other, record and state.
  void Assign(const CUnitDescription& other);
  int Load(CStream& stream);
  int Save(CStream& stream);

  CPlacementRecord record;
  int32_t state[kStateWords] = {};
};

// The descriptions saved under one key.
class CSavedUnitsBuffer : public CRefCounted {
 public:
  int32_t key = 0;
  CRefArray<CUnitDescription> descriptions;
};

// The buffers of a player; stored with their keys and descriptions.
class CSavedUnitsArray : public CRefArray<CSavedUnitsBuffer> {
 public:
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
};

class CPlayer : public CFlagObject {
 public:
  CPlayer();
  ~CPlayer() override;  // deletes its parts and releases what it holds

  // Operations in slot order; 4 and 5 are the base's activation and deactivation.
  uint32_t GetClassId() const override { return kClassIdPlayer; }
  // A stored player whose number, side bit or alliances do not fit together, or whose enemies,
  // script slots or references are out of range, is refused (error 2); its parts and the
  // explored masks change only when the whole player was read.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  // Side, colour, race, kind and flags; the name, or without one the profile's name for kind 1;
  // the first alliances, research, hidden squares and a part in every occupied world slot. 1.
  virtual int Init(uint16_t sideBit, int32_t sideColour, int32_t race, int32_t kind, int32_t playerFlags,
                   const char16_t* name);
  // Delivers each part's queued orders with its world current, then forgets script units that
  // left the world unless kept. 1.
  virtual int Tick(int step);
  // The part of world slot n releases its lists.
  virtual void NotifyPart(int n);
  // A new part for the world's slot; the inside of its area becomes explored.
  virtual void AddToWorld(CWorld* world);
  // The world leaves the game: unless kept, its squares are hidden again and the other parts
  // drop their references into it; script units of the world are forgotten and its part goes.
  virtual void RemoveFromWorld(CWorld* world, int keep);

  // The part of world slot n (0..3), or null.
  CPlayerGroup* GetPart(int n) const;
  // Every part binds its speech throttle to the player's race.
  void BindRaceSpeech();

  void SetName(const char16_t* text) { m_name = text ? text : u""; }
  const char16_t* GetNameAddress() const { return m_name.c_str(); }
  const CWideStr& GetName() const { return m_name; }

  // Bit n of the enemy mask; setting appends n to the enemy list once, clearing removes it.
  // Player numbers outside 0..15 are ignored.
  void SetEnemy(int n, int on);
  // Both refuse a mask holding the player's own side bit. DropAllies ends this player's side of
  // the alliances in the mask; BreakAlliance also makes every allied player in it drop this one.
  void DropAllies(uint16_t mask);
  void BreakAlliance(uint16_t mask);
  void AddResearch(int32_t index) { m_research.AddResearch(index); }

  // Indices below 0 or above kMaxScriptIndex are ignored; reads beyond the array give 0.
  void SetScriptData(int n, int32_t value);
  int32_t GetScriptData(int n) const;
  void ClearScriptData() { m_scriptData.SetSize(0); }
  // A unit (class CUnit) that is in a world or is kept takes slot n; anything else clears it.
  void SetScriptUnit(int n, CGameObject* unit, int keep);
  // The slot's unit (no new reference), or null; a unit that left the world unkept is forgotten.
  CGameObject* GetScriptUnit(int n);

  // Saved units (world/player_saved_units.cpp). The part's units in a world that match the mask
  // and, unless x is -1, stand on the level within the radius of cell (x, y) replace the key's
  // buffer; the index of the last one added (0 when none).
  int SaveUnitsEx(CPlayerGroup* part, int32_t key, uint32_t mask, int x, int y, int level, int radius);
  int SaveUnitsAll(CPlayerGroup* part, int32_t key);
  int SaveUnitsOfKind(CPlayerGroup* part, int32_t key, uint32_t mask);
  int SaveUnitsFromArea(CPlayerGroup* part, int32_t key, int x, int y, int level, int radius);
  // The key's buffer holds this unit only; its index (0 also when the unit is none or not in a world).
  int SaveUnit(CPlayerGroup* part, int32_t key, CGameObject* unit);
  // Appends the unit's description to the key's buffer (emptied first with `replace`).
  int AddSavedUnit(CPlayerGroup* part, int32_t key, CGameObject* unit, int replace);
  int CountSavedUnits(int32_t key, uint32_t mask) const;
  // Despite their names these only count the key's descriptions (all kinds, or the mask's); the
  // script natives of those names create nothing.
  int RestoreUnitsAll(int32_t key) const { return CountSavedUnits(key, kAllUnitKinds); }
  int RestoreUnits(int32_t key, uint32_t mask) const { return CountSavedUnits(key, mask); }
  // Makes the key's matching units for the part's player and places each near cell (x, y) on the
  // level of the part's world; the number placed. The buffer stays.
  int RestoreUnitsAtEx(CPlayerGroup* part, int32_t key, uint32_t mask, int x, int y, int level);
  int RestoreUnitsAt(CPlayerGroup* part, int32_t key, int x, int y, int level);
  void ResetSavedUnits(int32_t key);
  // Copies of the source's descriptions appended to the key's buffer; its count afterwards.
  int AppendSavedUnitsBuffer(int32_t key, int32_t source);
  // The key's buffer, or null.
  CSavedUnitsBuffer* FindSavedUnits(int32_t key) const;

  // Hides and reveals the player's squares when it enters or leaves a world (null: all squares).
  void UpdateVisibility(CWorld* world, int entering, int keepInside);

  uint16_t GetSideBit() const { return m_sideBit; }
  int32_t GetNumber() const { return m_number; }
  int32_t GetRace() const { return m_race; }
  int32_t GetSideColour() const { return m_sideColour; }
  void SetSideColour(int32_t colour) { m_sideColour = colour; }
  uint16_t GetAllies() const { return m_allies; }
  uint16_t GetFriends() const { return m_friends; }
  uint16_t GetFoes() const { return m_foes; }
  uint16_t GetMaskB() const { return m_maskB; }
  uint16_t GetBroken() const { return m_broken; }
  uint16_t GetMaskA() const { return m_maskA; }
  void SetMaskA(uint16_t mask) { m_maskA = mask; }
  uint16_t GetEnemyMask() const { return m_enemyMask; }
  const CGrowableArray<int32_t>& GetEnemyList() const { return m_enemyList; }
  int32_t GetKind() const { return m_kind; }
  int32_t GetCreatorValue() const { return m_creatorValue; }
  void SetCreatorValue(int32_t value) { m_creatorValue = value; }
  int32_t GetPlayerFlags() const { return m_playerFlags; }
  void SetPlayerFlags(int32_t flags) { m_playerFlags = flags; }
  int32_t IsFirstTick() const { return m_firstTick; }
  const CResearchState& GetResearch() const { return m_research; }
  int GetScriptDataSize() const { return m_scriptData.GetSize(); }
  int GetScriptUnitSlots() const { return m_scriptUnits.GetSize(); }
  int GetSavedUnitsBufferCount() const { return m_savedUnits.GetSize(); }

 private:
  // Copies the friends mask into every part.
  void RefreshParts();
  int32_t KeepFlag(int n) const;
  // Releases slot n of the script units and clears its keep flag.
  void ClearScriptUnit(int n);
  CSavedUnitsBuffer* FindOrAddSavedUnits(int32_t key);

  CIntArray m_enemyList;
  uint16_t m_maskA = 0;
  uint16_t m_enemyMask = 0;
  CPlayerGroup* m_parts[kWorldSlots] = {};  // counted
  CResearchState m_research;
  CWideStr m_name;
  int32_t m_race = 0;
  uint16_t m_sideBit = 1;
  int32_t m_number = 0;
  int32_t m_sideColour = 0;
  uint16_t m_allies = 0;
  uint16_t m_friends = 1;
  uint16_t m_foes = 0xFFFE;
  uint16_t m_maskB = 0;
  uint16_t m_broken = 0xFFFE;
  int32_t m_kind = 2;
  int32_t m_creatorValue = 0;
  int32_t m_playerFlags = 0;
  int32_t m_firstTick = 1;
  CIntArray m_scriptData;
  CPersistentRefArray<CGameObject> m_scriptUnits;
  CIntArray m_keepFlags;
  CSavedUnitsArray m_savedUnits;
};
