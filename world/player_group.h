// A player's part in one world: its side bit, player number and friends, its buildings and units
// there, the orders queued for a selection until the next step, its speech throttle and the
// choice among its buildings.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "world/class_ids.h"
#include "world/speech_throttle.h"

class CGameController;
class CGameObject;
class COrder;
class CPlayer;
class CSoundBank;
class CWorld;

// The lowest set bit of a 16-bit side mask, 0 for none.
int SideNumberFromMask(uint16_t mask);

// The group's lists of buildings and of units: counted references, none while empty.
using CGroupObjectList = CRefArray<CGameObject>;

// An order and the objects that are to receive it, all counted.
class COrderPost : public CRefCounted {
 public:
  ~COrderPost() override;
  COrder* order = nullptr;
  CRefArray<CGameObject> objects;
};
using COrderPostArray = CRefArray<COrderPost>;

// Counted like every persistent object, its flags and count saved in front of its fields.
class CPlayerGroup : public CPersistentObject {
 public:
  CPlayerGroup() = default;
  ~CPlayerGroup() override;  // frees the queued orders and both lists

  // Operations in slot order; 4 and 5 are the base's activation and deactivation.
  uint32_t GetClassId() const override { return kClassIdPlayerGroup; }
  // A stored side bit, player number or world slot out of range, or an object of the wrong class
  // (a null one in the lists or posts) is refused with error 2. The in-play word follows the
  // group's other fields, an addition of ours so that a reloaded game keeps a defeat.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  // Posts the queued orders to their objects that are alive and still on this side; orders queued
  // meanwhile wait for the next step. 0 without a player.
  virtual int DeliverOrders();
  virtual void ReleaseLists();
  // The world goes away: the group's objects drop their references into it, and the queued
  // orders forget its objects (a post whose target is in it goes whole).
  virtual void DropWorld(CWorld* world);

  // Stores the player; a player's side bit, number and friends are copied and its race's speech
  // delays bound.
  void SetPlayer(CPlayer* player);
  CPlayer* GetPlayer() const { return m_player; }
  void BindRaceSpeech();

  // The side bit copied from the player, and the player number it gives.
  void SetSideBit(uint16_t sideBit);
  uint16_t GetSideBit() const { return m_sideBit; }
  int GetPlayerNumber() const { return m_playerNumber; }
  // The player's friends mask, refreshed whenever its alliances change.
  void SetFriends(uint16_t friends) { m_friends = friends; }
  uint16_t GetFriends() const { return m_friends; }

  // Stores the world and the first world slot that holds it (-1 when none does).
  void SetWorld(CWorld* world);
  CWorld* GetWorld() const { return m_world; }
  int GetWorldSlot() const { return m_worldSlot; }

  void SetController(CGameController* controller) { m_controller = controller; }
  CGameController* GetController() const { return m_controller; }

  // Units and buildings enter and leave the lists as they enter and leave the map. Removal also
  // tells the world's mission host, whether or not the object was listed.
  void AddObject(CGameObject* unit) { Add(m_units, unit); }
  void RemoveObject(CGameObject* unit);
  void AddBuilding(CGameObject* building) { Add(m_buildings, building); }
  void RemoveBuilding(CGameObject* building);
  CGroupObjectList** GetBuildingListAddress() { return &m_buildings; }
  CGroupObjectList** GetUnitListAddress() { return &m_units; }
  // The live entries of a list, each with a new reference; dead ones leave the list on the way.
  void CollectLiveUnits(CRefArray<CGameObject>* out) { CollectLive(m_units, out); }
  void CollectLiveBuildings(CRefArray<CGameObject>* out) { CollectLive(m_buildings, out); }

  // The live building nearest to cell (x, y), the first with x -1; with a new reference, or null.
  CGameObject* FindNearestBuilding(int spare, int x, int y);
  // Buildings near cell (x, y) in turn (all of them with x -1); with a new reference, or null.
  CGameObject* PickBuildingNear(int spare, int x, int y);
  int IsResearchInvented(const char* name) const;

  // 1 from the group's making; 0 once the player was defeated in this world.
  int32_t inPlay = 1;

  // The live objects of the selection (dead ones leave it) are to receive the order next step.
  void QueueOrder(COrder* order, CRefArray<CGameObject>** selection);
  int HasOrdersPending() const { return m_ordersPending; }
  const COrderPostArray& GetQueuedOrders() const { return m_queuedOrders; }

  // Speech of the side's units through the throttle; none while the world's mission host has
  // speech off. Kind 1 repeated often plays kind 2 in its place; PlaySpeechAlso plays both.
  void PlaySpeech(CSoundBank* bank, int kind, int value);
  void PlaySpeechAlso(CSoundBank* bank, int kind, int spare, int value);
  const CSpeechThrottle& GetSpeechThrottle() const { return m_speech; }

 private:
  static void Add(CGroupObjectList*& list, CGameObject* object);
  // Releases and removes the first live entry that is the object; dead entries go on the way.
  static void Remove(CGroupObjectList*& list, CGameObject* object);
  static void CollectLive(CGroupObjectList*& list, CRefArray<CGameObject>* out);
  static void DeleteList(CGroupObjectList*& list);
  void Speak(CSoundBank* bank, int kind, int value, bool also);

  CPlayer* m_player = nullptr;
  CWorld* m_world = nullptr;
  int32_t m_worldSlot = 0;
  CGameController* m_controller = nullptr;
  uint16_t m_sideBit = 0;
  int32_t m_playerNumber = 0;
  uint16_t m_friends = 0;
  uint8_t m_spare = 0;
  CGroupObjectList* m_buildings = nullptr;
  CGroupObjectList* m_units = nullptr;
  CSpeechThrottle m_speech;
  int32_t m_ordersPending = 0;
  COrderPostArray m_queuedOrders;
  int32_t m_rotation = 0;
};
