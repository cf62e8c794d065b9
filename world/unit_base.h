// The unit base: everything that belongs to a side and acts, with its equipment and sub-slots,
// target, orders with recorded sequences, lights by the time of day, speech and the searches,
// and the static unit that only stands on the map.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "world/map_object.h"
#include "world/unit_search.h"

class COrder;
class CPlayerGroup;
class CSoundBank;

// Record cells the unit base reads.
enum : int {
  eCellDetectionRange = 20,  // in squares
  eCellSpeechSound = 22,     // sound data type handle, -1 none
  eCellEquipmentSlot0 = 23,  // cells 23 to 26: non-zero when equipment slot 0 to 3 exists
};

// Attachment points of the sub-slots (equipment slots use points 0 to 3).
constexpr int kSubPartPoint = 8;

// `unitFlags` bits.
constexpr uint8_t kUnitInvisible = 0x1;
constexpr uint8_t kUnitSecondFlag = 0x2;
// `armedFlags` bit 0: a weapon is attached.
constexpr uint8_t kUnitArmed = 0x1;
// The object flag of highlighted units.
constexpr uint32_t kObjectHighlighted = 0x80;

// `recordFlags` bits.
constexpr uint32_t kRecording = 0x1;
constexpr uint32_t kQuickRecording = 0x2;
constexpr uint32_t kExecutingRecord = 0x4;
constexpr uint32_t kRepeatRecord = 0x8;

// `recordIndex` values besides positions in the sequence.
constexpr int32_t kRecordNone = -1;
constexpr int32_t kRecordWaiting = -2;

// `colourOverride` for the side colour of the unit's player.
constexpr uint8_t kSideColour = 255;

class CUnitBase : public CMapObject {
 public:
  CUnitBase();

  // Root operations in slot order.
  uint32_t GetClassId() const override { return kClassIdUnitBase; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  ~CUnitBase() override;
  void Deactivate() override;
  int Init(int32_t type) override;
  int Init2(int32_t value) override;
  void ReleaseLinks(int mode) override;
  void DropWorldReferences(CWorld* world) override;
  void RemoveFromWorld(int mode) override;
  uint8_t OnIncomingProjectile(CGameObject* projectile, int value) override;
  void RandomizeVariant() override;
  void SetLights(uint8_t bits) override;
  CGameObject* GetEquipment(int slot) const override;
  int AttachEquipment(CGameObject* part, int slot, int onPart) override;
  int DetachEquipment(int slot) override;
  int RemoveEquipment(CGameObject* part, int slot) override;
  void GetMountPosition(const CGameObject* part, CPosition* offset) const override;
  void GetMountAngles(const CGameObject* part, uint8_t* centre, uint8_t* halfArc) const override;
  CGameObject* GetSubPart(int slot) const override;
  int AttachSubPart(CGameObject* part, int slot) override;
  int DetachSubPart(int slot) override;
  int RemoveSubPart(CGameObject* part, int slot) override;
  CPlayerGroup* GetPlayer() const override { return player; }
  int SetPlayer(CPlayerGroup* group) override;
  uint8_t GetSideColour() const override;
  int GetDetectionRange() const override;
  int Tick(int step) override;
  uint16_t GetRounds() const override;
  uint16_t GetMaxRounds() const override;
  void OnKilled() override { NotifyEquipment(); }
  void SpawnExplosion() override;
  CGameObject* SpawnRemains(int damage, uint32_t damageFlags) override;

  // Map object operations.
  void RestoreAfterLoad() override;
  uint8_t GetArmedFlags() const override { return armedFlags; }
  int IsHighlighted() const override { return (m_flags & kObjectHighlighted) != 0; }
  int OnHit(CGameObject* source, const CPosition& from, int pointIndex, int damage, int spare,
            uint32_t damageFlags, int* out, int notify) override;
  int IsVisibleTo(uint16_t sideMask) const override { return (unitFlags & kUnitInvisible) ? 0 : 1; }
  int GetSecondFlag(int value) const override { return unitFlags & kUnitSecondFlag; }
  int GetLastHitTick() const override { return lastHitTick; }

  // The unit's own operations, in slot order from 88; every unit class shares them.
  virtual CGameObject* GetTarget() const { return target; }
  virtual void ClearTarget();
  virtual void ScoreKill(CGameObject* victim) {}
  virtual void GetFirePosition(CPosition* out, uint8_t* outHeading) const;
  virtual int OnAttacked() { return 0; }
  // Non-zero vetoes the candidate.
  virtual int OnWeaponTargetFound(CGameObject* weapon, CGameObject* candidate) { return 0; }
  virtual int OnWeaponStatus(CGameObject* weapon, int code) { return 0; }
  // The power-up receivers; non-zero when the power-up had an effect.
  virtual int AddHealth(int amount) { return 1; }
  virtual int AddFuel(int amount) { return 1; }
  virtual int AddShield(int amount) { return 1; }
  virtual int AddLife(int amount) { return 1; }
  virtual int AddScore(int amount) { return 1; }
  virtual int GiveWeapon(int amount) { return 1; }
  virtual int StartInvisibility(int amount, int flag) { return 1; }
  virtual int StartInvulnerability(int amount, int flag) { return 1; }
  virtual int StartSpeed(int amount, int flag) { return 1; }
  virtual int UpgradePrimaryWeapon(int amount, int flag) { return 1; }
  virtual int StartDoublePoints(int amount, int flag) { return 1; }
  virtual int ToggleSpecialEffect(int amount, int flag) { return 1; }
  // Carries out the order now: 1 handled, 0 not.
  virtual int ExecuteOrder(COrder* order) { return 0; }
  // Non-zero while an order is being carried out.
  virtual int IsBusy() const { return 0; }
  // Takes an order: executes it, records it or steers the recorded sequence by its code.
  virtual int PostOrder(COrder* order);
  // The order was carried out; with keep 1 it stays in a repeated sequence.
  virtual void AdvanceRecord(COrder* order, int keep);
  // The searches (unit_search.cpp). Results carry no new reference. The rule is the weapons'
  // unless a script asks (world/unit_search.h).
  virtual CGameObject* FindBestObject(int classFlags, int sideSelection, int mode, int kindFilter, int range,
                                      SearchRule rule = SearchRule::eWeapons);
  virtual void CollectObjectsAt(int classFlags, int sideSelection, int kindFilter, const CPosition& point,
                                int range, SearchRule rule = SearchRule::eWeapons);
  virtual void CollectTargets(int classFlags, int sideSelection, int kindFilter, int range,
                              SearchRule rule = SearchRule::eWeapons);
  virtual void SortCandidates();
  virtual int GetCandidateCount() const;
  virtual int FirstCandidate();
  virtual CGameObject* NextCandidate();
  virtual void ClearCandidates();
  virtual CGameObject* FindNearestEnemy(int range, SearchRule rule = SearchRule::eWeapons);
  virtual CGameObject* FindNearestTarget(int classFlags, int range, SearchRule rule = SearchRule::eWeapons);
  virtual CGameObject* FindPreferredEnemy(int classFlags, int range);
  virtual CGameObject* FindNearestArtefact(int kindMask, int range);
  virtual void SpeakAlso(int kind, int spare);
  virtual void Speak(int kind);
  virtual void SetHighlighted(int on);
  virtual void SetActivationBits(int bits) {}

  // Equipment slot code of an object: 2n in slot n, 2n + 1 on slot n's part; -1 none.
  int FindEquipmentSlot(const CGameObject* object) const;
  // Tells the part of the slot code that its target changed.
  void ForwardToEquipment(int slotCode, CGameObject* a, CGameObject* b);
  // OnKilled of every part in the equipment slots.
  void NotifyEquipment();
  // Holds the object as the target (a new reference), releasing the one held.
  void SetTarget(CGameObject* object);
  // Replaces the part of an equipment slot by new parts of the types (the arcade mode's
  // weapon changes): flag bits 0 and 1 choose what is replaced.
  void ReplaceEquipment(int flags, int slot, int32_t typeA, int32_t typeB);
  // Detaches the explosions that hang on the weapons' sub-slots.
  void RemoveMuzzleEffects();
  // The weapons: each slot's part when it is a weapon, then that part's slot-0 part when it is
  // one; null where there is none. Returns how many were found.
  int CollectWeapons(CGameObject* weapons[8]) const;
  // The weapon queries by weapon number; a negative selector means every weapon. The target
  // and fire-mode calls go to the weapons through the unit hooks.
  int CountWeapons() const;
  // Selector 0 and up with a null object does nothing.
  void SetWeaponsTarget(int selector, CGameObject* object, int mode);
  // Only for a point inside the world.
  void SetWeaponsTargetPoint(int selector, int cellX, int cellY, int level, int mode);
  // Modes 0 and 1 only.
  void SetWeaponsFireMode(int selector, int mode);
  void ClearWeaponsTarget(int selector);
  int CanWeaponHitAir(int selector) const;
  int CanWeaponHitGround(int selector) const;
  int HasReloadingWeapon() const;
  // Sums of the weapons' damage rates other than -1; -1 without any.
  int SumDamageRateA() const;
  int SumDamageRateB() const;
  // Ammunition top-ups of every weapon, of those that must be supplied and of the others; 1
  // when a weapon was given rounds.
  int RegenerateAmmo();
  int ReloadWeapons();
  int UpgradeWeapons();

  // The colour on the map; the map symbol is drawn again when the viewer sees the unit.
  int Repaint(uint8_t colour);
  // 1: the lights follow the time of day; 0: lights off; other values leave them alone.
  void SetActiveState(uint8_t state);
  uint8_t GetStateByte() const { return activeState; }
  void SetInvisible(int on);
  // Lights by the phase of the day clock; at dawn and dusk on a draw of the game generator.
  void UpdateLights();
  // Buildings call it in place of the full tick.
  int OnTimeOfDay(int spare);
  // The group's buildings near the unit's cell, with a new reference.
  CGameObject* FindNearestOwnBuilding(int spare);
  CGameObject* PickOwnBuildingNear(int spare);
  // 1 when the cell lies in the area of the group's world and the level is 0 or 1.
  int IsInsideWorld(int cellX, int cellY, int level) const;
  // The area of the group's world in cells; 0 and an empty area when there is none.
  int GetOwnWorldArea(CGridRect* area) const;

  CPlayerGroup* player = nullptr;
  CGameObject* equipment[4] = {};  // counted
  CGameObject* subParts[4] = {};   // counted
  CSoundBank* speechBank = nullptr;
  uint8_t colourOverride = kSideColour;
  uint8_t unitFlags = 0;
  uint8_t armedFlags = 0;
  uint8_t activeState = 1;
  CGameObject* target = nullptr;  // counted
  int32_t lastHitTick = 0;
  COrder* currentOrder = nullptr;  // counted
  uint32_t recordFlags = 0;
  CRefArray<COrder> recordedOrders;
  int32_t recordIndex = kRecordNone;
  int8_t editorSlot = -1;

 private:
  // Clears the part's parent link when it is this unit, releases it and empties the slot.
  void ReleasePart(CGameObject*& slot);
  // The same, the parent link cleared whatever it is.
  void UnlinkPart(CGameObject*& slot);
  void UnlinkAllParts();
  // Detach and remove over the equipment slots or the sub-slots.
  int DetachFrom(CGameObject* (&slots)[4], int slot);
  int RemoveFrom(CGameObject* (&slots)[4], CGameObject* part, int slot);
  // The speech bank of record cell 22 when the player's flags are not 0; 0 when it cannot be had.
  int TakeSpeechBank();
  int BadlyDamaged() const;
  // Releases every recorded order and frees the list's block.
  void ClearRecordedOrders();
  // The order held as the one the next tick executes (a new reference; null releases it).
  void SetCurrentOrder(COrder* order);
  // Ammunition for each weapon that the filter admits (0 all, 1 supplied, 2 regenerating).
  int TopUpWeapons(int filter);
};

// Weapon n of the unit's numbering (null when there is none), and a weapon's number: 0 when it
// is not the unit's, as scripts see it.
CGameObject* GetWeapon(const CGameObject* unit, int n);
int GetWeaponIndex(const CGameObject* unit, const CGameObject* weapon);

// Weapon capability flags.
constexpr uint8_t kWeaponHitsAir = 0x2;
constexpr uint8_t kWeaponHitsGround = 0x80;

// Orders in the stored form of units: an order reference (an object of another class is error 2
// and null), and a list of them, count, grow step (-1 keeps the list's), then the references. A
// list that cannot be read (a null order in it too) or written sets error 2; one not read keeps
// what it held.
COrder* ReadOrderRef(CStream& stream);
void LoadOrderList(CStream& stream, CRefArray<COrder>* list);
void SaveOrderList(CStream& stream, const CRefArray<COrder>& list);
