// The root of every world object that has a type in the parameter database: its type binding,
// models and sound bank, position and angles, mounting, animation, lights and sound requests,
// and the operations every world object answers.
#pragma once

#include <cstdint>

#include "core/object_base.h"
#include "core/random.h"
#include "world/class_ids.h"
#include "world/position.h"

class CObjectModel;
class CParamRecord;
class CPlacementRecord;
class CPlayerGroup;
class CScriptProgram;
class CSoundBank;
class CWorld;

// Flags word bits of world objects beyond the active bit.
constexpr uint32_t kObjectAlive = 0x2;
constexpr uint32_t kObjectOnMap = 0x4;

// Record cells the root reads.
enum : int {
  eCellClassId = 0,
  eCellModel = 1,
  eCellSecondModel = 2,
  eCellDrawKind = 4,
  eCellSoundData = 9,
  eCellExplosion = 13,
  eCellRemains = 15,
};

// The model's explosion and impact anchor.
constexpr int kExplosionPoint = 45;

// Look variants of new objects; transients draw from it too.
extern CRandom VariantGenerator;
// The game's own draws: units, weather, scripts' random numbers, floating objects, lights.
extern CRandom GameGenerator;
// Explosion chains, debris throws and impact scatter.
extern CRandom EffectsGenerator;

class CGameObject : public CPersistentObject {
 public:
  CGameObject() = default;

  // Operations in slot order; 0 to 5 are the persistent base's.
  uint32_t GetClassId() const override { return kClassIdGameObject; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  ~CGameObject() override;  // releases the sound bank and both models
  // Activate is the base's.
  void Deactivate() override;
  virtual int Init(int32_t type);
  // The second step once the object is owned and attached; creators pass -1.
  virtual int Init2(int32_t value) { return 1; }
  virtual int ApplyPlacement(const CPlacementRecord& record) { return 1; }
  virtual int AttachScript(CScriptProgram* program) { return 1; }
  virtual void TakePlacementNumber(int32_t number) {}
  virtual int32_t GetNoIndex() const { return -1; }
  // A plain game object is never placed on a cell.
  virtual int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) { return 0; }
  // Drops the references the object holds to other objects.
  virtual void ReleaseLinks(int mode) {}
  // Drops references to objects of a world that goes away.
  virtual void DropWorldReferences(CWorld* world) {}
  virtual void RemoveFromWorld(int mode);
  virtual uint8_t OnIncomingProjectile(CGameObject* projectile, int value) { return 0; }
  // The object that was the target gave way to `replacement` (a projectile hit another object).
  virtual void TargetChanged(CGameObject* target, CGameObject* replacement) {}
  virtual void RandomizeVariant();
  virtual void SetLights(uint8_t value) { lights = value; }
  virtual void GetAimPointByIndex(int n, CPosition* out) const { *out = GetPosition(); }
  virtual void GetCenterPoint(CPosition* out) const { *out = GetPosition(); }
  // The point to aim at from `from`, and the part hit there (0 the object itself).
  virtual uint8_t GetAimPoint(const CPosition& from, CPosition* out) const;
  virtual uint8_t GetEffectPoint(const CPosition& from, CPosition* out) const;
  virtual CGameObject* GetQueryObject();
  // The object that a search pass counts, once per pass of the counter.
  virtual CGameObject* TakeQueryMark(int counter);
  virtual CGameObject* GetEquipment(int slot) const { return nullptr; }
  virtual int AttachEquipment(CGameObject* part, int slot, int onPart) { return 0; }
  virtual int DetachEquipment(int slot) { return 0; }
  virtual int RemoveEquipment(CGameObject* part, int slot) { return 0; }
  // Where the part sits on this object, from this object's position.
  virtual void GetMountPosition(const CGameObject* part, CPosition* offset) const {}
  virtual void GetMountAngles(const CGameObject* part, uint8_t* centre, uint8_t* halfArc) const {}
  virtual CGameObject* GetSubPart(int slot) const { return nullptr; }
  virtual int AttachSubPart(CGameObject* part, int slot) { return 0; }
  virtual int DetachSubPart(int slot) { return 0; }
  virtual int RemoveSubPart(CGameObject* part, int slot) { return 0; }
  virtual CGameObject* GetNoObject() const { return nullptr; }
  // The player group the object belongs to, its carrier's when it is mounted.
  virtual CPlayerGroup* GetPlayer() const;
  virtual int SetPlayer(CPlayerGroup* player);
  virtual uint8_t GetSideColour() const { return 0; }
  virtual int GetDetectionRange() const { return 0; }
  // The angle of the model's spinning parts, for drawing.
  virtual uint8_t GetSpinAngle() const { return 0; }
  // The point the object aims at (projectiles); the words stay as they are for other objects.
  virtual void GetTargetPoint(uint16_t* targetX, uint16_t* targetY, uint16_t* targetZ) const {}
  // 0 when the tick removed the object.
  virtual int Tick(int step);
  virtual int MoveBy(int dx, int dy, int turn);
  virtual int SetPosition(const CPosition& position, const CAngles& angles, int flags);
  virtual int IsAircraft() const { return 0; }
  virtual int IsLanded() const { return 0; }
  virtual int GetDrawKind() const;
  virtual int GetTimeLeft() const { return 0; }
  virtual int GetLifetime() const { return 1; }
  virtual int IsLifetimeValid() const { return 1; }
  virtual uint16_t GetHP() const { return 0; }
  virtual uint16_t GetMaxHP() const { return 0; }
  virtual uint16_t GetRounds() const { return 0; }
  virtual uint16_t GetMaxRounds() const { return 0; }
  virtual void OnKilled() {}
  virtual void Die(int damage, uint32_t damageFlags);
  virtual void SpawnExplosion();
  // The remains placed where the object was; the world holds them, the caller gets no reference.
  virtual CGameObject* SpawnRemains(int damage, uint32_t damageFlags);
  virtual uint16_t GetX() const { return x; }
  virtual uint16_t GetY() const { return y; }

  // Clears the alive bit, tells OnKilled, then Die.
  void Kill(int damage, uint32_t damageFlags);
  // The position in the world: a mounted part's is its carrier's plus the mount offset.
  CPosition SumAttachmentOffsets() const;
  // The heading plus the heading of every carrier, wrapping.
  uint8_t GetTotalAngle() const;

  // Sound requests: bits 0-3 one-shot sounds of slots 0-3, bits 4-7 loops of slots 4-7.
  void SetSoundEvents(uint8_t bits) { soundEvents |= bits; }
  void ClearSoundEvents(uint8_t bits) { soundEvents &= static_cast<uint8_t>(~bits); }
  // Requests with the current game tick, so a one-shot request goes stale.
  void TriggerSoundEvent(uint8_t bits);
  // The requests for the sound update; one-shot requests older than 30 ticks are left out, and
  // all one-shot bits are cleared.
  uint8_t TakeSoundEvents();

  CPosition GetPosition() const { return {x, y, z}; }
  CAngles GetAngles() const { return {heading, pitch, roll}; }
  bool IsAlive() const { return (m_flags & kObjectAlive) != 0; }

  int32_t typeId = -1;
  CParamRecord* record = nullptr;
  CObjectModel* model = nullptr;
  CObjectModel* model2 = nullptr;  // the second model, else `model` again
  uint8_t variant = 4;             // 4 or more: none chosen yet
  CSoundBank* soundBank = nullptr;
  uint8_t soundEvents = 0;
  uint32_t soundEventTick = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t z = 0;
  uint8_t heading = 0;
  uint8_t pitch = 0;
  uint8_t roll = 0;
  CGameObject* parent = nullptr;  // the carrier, which holds the counted reference
  uint8_t animFrames[4] = {};
  uint8_t lights = 255;

 protected:
  // The record, the models and the sound bank of a type handle (step 2 of Init); a missing
  // model leaves the old ones.
  int BindType(int32_t type);

 private:
  void ReleaseModels();
  // Makes one remains object of the record so its resources are loaded before it is needed.
  void PrepareRemains();
};

// Releases one reference to what the class registry made, by the rule of its counted base.
void DiscardObject(CSerializable* object);
// The object as a game object; anything else made by the class registry is discarded (null).
CGameObject* AsGameObject(CSerializable* object);
