// Player groups: side and world, the lists of buildings and units, building choice, research,
// queued orders and their delivery, speech, dropping a world, and the stored form.
#include "world/player_group.h"

#include <cstdlib>

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/order.h"
#include "world/param_database.h"
#include "world/player.h"
#include "world/stored_arrays.h"
#include "world/unit_base.h"
#include "world/world.h"
#include "world/world_services.h"
#include "world/world_slots.h"

namespace {

// Keeps one side's buildings, units and waiting orders in one world. Both lists hold counted
// references, and a null list pointer stands for an empty list. Objects that stop being active are
// dropped when a walk over the list meets them, so a list can be longer than its live count. An
// order waits in its post from QueueOrder until DeliverOrders, which checks each receiver again
// because it may have died or changed sides since. Save and Load must keep the same field order.
bool IsLive(const CGameObject* object) { return object->IsActive(); }

// Between cells: the larger difference and half the smaller.
int CellDistance(int x, int y, const CGameObject& object) {
  // Shifting by 8 turns a position into a cell, 256 units to each. An object at x 2688, y 1024 is
  // in cell (10, 4); seen from cell (4, 8) the differences are 6 and 4, so the distance is 6 + 2 =
  // 8.
  int dx = abs((object.x >> 8) - x), dy = abs((object.y >> 8) - y);
  return dx > dy ? dx + dy / 2 : dy + dx / 2;
}

CMissionHostBase* HostOf(const CWorld* world) { return world ? world->GetMissionHost() : nullptr; }

// The world of the object's group; null without one.
CWorld* GroupWorldOf(const CGameObject* object) {
  CPlayerGroup* group = object ? object->GetPlayer() : nullptr;
  return group ? group->GetWorld() : nullptr;
}

}  // namespace

// Mask 12 gives 2, its lowest set bit. Mask 0 and mask 1 both give 0, so the result alone cannot
// tell "no side" from player 0.
int SideNumberFromMask(uint16_t mask) {
  for (int n = 0; n < 16; ++n) {
    if (mask & (1u << n)) return n;
  }
  return 0;
}

COrderPost::~COrderPost() { ReleasePersistentRef(order); }

CPlayerGroup::~CPlayerGroup() { ReleaseLists(); }

// Stores the pointer without taking a reference. Side bit, number and friends are copies, so a
// later change of alliances has to arrive through SetFriends. A null player leaves the earlier
// copies in place.
void CPlayerGroup::SetPlayer(CPlayer* player) {
  m_player = player;
  if (!player) return;
  SetSideBit(player->GetSideBit());
  m_friends = player->GetFriends();
  BindRaceSpeech();
}

void CPlayerGroup::BindRaceSpeech() {
  if (m_player) m_speech.Bind(m_player->GetRace());
}

// Bit and number are set together because Load refuses a group in which they disagree.
void CPlayerGroup::SetSideBit(uint16_t sideBit) {
  m_sideBit = sideBit;
  m_playerNumber = SideNumberFromMask(sideBit);
}

// The slot is looked up at this call only, so the world has to be in its slot beforehand.
void CPlayerGroup::SetWorld(CWorld* world) {
  m_world = world;
  m_worldSlot = FindWorldSlot(world);
}

// The reference taken here is the one the list gives up on removal. Duplicates are not checked: an
// object added twice is listed twice, and each Remove of a live object takes out one entry.
void CPlayerGroup::Add(CGroupObjectList*& list, CGameObject* object) {
  if (!object) return;
  if (!list) list = new CGroupObjectList;
  object->AddRef();
  list->Add(object);
}

void CPlayerGroup::DeleteList(CGroupObjectList*& list) {
  delete list;
  list = nullptr;
}

// The index moves on only past an entry that stays, since a removal shifts the next one into its
// place. An object that is itself no longer live goes by the first test, and the walk then runs to
// the end of the list.
void CPlayerGroup::Remove(CGroupObjectList*& list, CGameObject* object) {
  for (int i = 0; list && i < list->GetSize();) {
    CGameObject* entry = (*list)[i];
    if (!IsLive(entry)) {
      list->RemoveAt(i);
    } else if (entry == object) {
      list->RemoveAt(i);
      break;
    } else {
      ++i;
    }
  }
  if (list && list->GetSize() == 0) DeleteList(list);
}

// Appends to the output without clearing it, which lets DropWorld gather buildings and units in
// one array. The extra references keep the objects alive even if a call on one of them changes the
// group's lists.
void CPlayerGroup::CollectLive(CGroupObjectList*& list, CRefArray<CGameObject>* out) {
  for (int i = 0; list && i < list->GetSize();) {
    CGameObject* entry = (*list)[i];
    if (!IsLive(entry)) {
      list->RemoveAt(i);
      continue;
    }
    entry->AddRef();
    out->Add(entry);
    ++i;
  }
  if (list && list->GetSize() == 0) DeleteList(list);
}

void CPlayerGroup::RemoveObject(CGameObject* unit) {
  Remove(m_units, unit);
  // The list's reference is already gone here, so the caller must hold its own for the host to
  // receive a living object.
  if (CMissionHostBase* host = HostOf(m_world)) host->OnObjectEvent11(unit);
}

void CPlayerGroup::RemoveBuilding(CGameObject* building) {
  Remove(m_buildings, building);
  if (CMissionHostBase* host = HostOf(m_world)) host->OnObjectEvent12(building);
}

void CPlayerGroup::ReleaseLists() {
  DeleteList(m_buildings);
  DeleteList(m_units);
}

CGameObject* CPlayerGroup::FindNearestBuilding(int spare, int x, int y) {
  CRefArray<CGameObject> live;
  CollectLiveBuildings(&live);
  CGameObject* nearest = nullptr;
  int best = 0;
  for (int i = 0; i < live.GetSize(); ++i) {
    int distance = x == -1 ? 0 : CellDistance(x, y, *live[i]);
    // The strict comparison keeps the earlier building when two are equally near.
    if (!nearest || distance < best) {
      nearest = live[i];
      best = distance;
    }
    if (x == -1) break;
  }
  // The local array releases its references on return, so the result needs one of its own.
  if (nearest) nearest->AddRef();
  return nearest;
}

CGameObject* CPlayerGroup::PickBuildingNear(int spare, int x, int y) {
  CRefArray<CGameObject> live;
  CollectLiveBuildings(&live);
  if (live.GetSize() == 0) return nullptr;
  CRefArray<CGameObject> candidates;
  // With a cell, the first building is the reference: the others count when they are at most
  // half as far again from the cell as it is.
  int limit = 0;
  if (x != -1) {
    int d = CellDistance(x, y, *live[0]);
    // The half is rounded down: a reference building 5 away gives a limit of 7. One at distance 0
    // admits only others at distance 0.
    limit = d + d / 2;
  }
  for (int i = 0; i < live.GetSize(); ++i) {
    // The first building is exempt from the limit, so there is at least one candidate and the
    // remainder below never divides by zero.
    if (x != -1 && i > 0 && CellDistance(x, y, *live[i]) > limit) continue;
    live[i]->AddRef();
    candidates.Add(live[i]);
  }
  // Turned as unsigned: a counter that wrapped or came negative from a file still picks a candidate.
  auto turn = static_cast<uint32_t>(m_rotation);
  // One counter serves all calls, whatever their cell. With three candidates and a rotation of 4,
  // index 4 % 3 = 1 is chosen and 5 is stored.
  CGameObject* chosen = candidates[static_cast<int>(turn % static_cast<uint32_t>(candidates.GetSize()))];
  m_rotation = static_cast<int32_t>(turn + 1);
  chosen->AddRef();
  return chosen;
}

int CPlayerGroup::IsResearchInvented(const char* name) const {
  int32_t index = FindParamEntry(name);
  if (index == -1 || !m_player) return 0;
  return m_player->GetResearch().GetInvented().Find(index) >= 0 ? 1 : 0;
}

void CPlayerGroup::QueueOrder(COrder* order, CRefArray<CGameObject>** selection) {
  m_ordersPending = 1;
  auto* post = new COrderPost;
  // The post's own reference keeps the order alive until delivery; the post's destructor gives it
  // back.
  if (order) order->AddRef();
  post->order = order;
  CRefArray<CGameObject>* list = selection ? *selection : nullptr;
  for (int i = 0; list && i < list->GetSize();) {
    CGameObject* object = (*list)[i];
    if (!object || !IsLive(object)) {
      // This edits the caller's selection itself, not a copy of it.
      list->RemoveAt(i);
      continue;
    }
    object->AddRef();
    post->objects.Add(object);
    ++i;
  }
  m_queuedOrders.Add(post);
}

int CPlayerGroup::DeliverOrders() {
  if (!m_player) return 0;
  if (!m_ordersPending) return 1;
  // Taken out first: orders queued while these are posted wait for the next step.
  COrderPostArray posts;
  for (int i = 0; i < m_queuedOrders.GetSize(); ++i) {
    posts.Add(m_queuedOrders[i]);
    // The reference moves to the local array. Clearing the old slot keeps SetSize from releasing a
    // post that is still to be delivered.
    m_queuedOrders[i] = nullptr;
  }
  m_queuedOrders.SetSize(0);
  // Cleared before posting, so that a QueueOrder call made during delivery sets it again and its
  // post is not passed over next step.
  m_ordersPending = 0;
  for (int i = 0; i < posts.GetSize(); ++i) {
    COrderPost& post = *posts[i];
    for (int j = 0; post.order && j < post.objects.GetSize(); ++j) {
      // Checked rather than caught: objects that died, are no unit or went to another side.
      auto* unit = dynamic_cast<CUnitBase*>(post.objects[j]);
      if (!unit || !unit->IsAlive()) continue;
      CPlayerGroup* group = unit->GetPlayer();
      CPlayer* owner = group ? group->GetPlayer() : nullptr;
      // Sides are compared, not groups, so a unit that moved to the same player's part in another
      // world still gets its order.
      if (owner && owner->GetSideBit() == m_player->GetSideBit()) unit->PostOrder(post.order);
    }
  }
  return 1;
}

void CPlayerGroup::DropWorld(CWorld* world) {
  CRefArray<CGameObject> live;
  CollectLiveBuildings(&live);
  CollectLiveUnits(&live);
  for (int i = 0; i < live.GetSize(); ++i) live[i]->DropWorldReferences(world);
  for (int i = 0; i < m_queuedOrders.GetSize();) {
    COrderPost& post = *m_queuedOrders[i];
    // A post whose target belongs to the world is dropped whole; otherwise it only loses its
    // receivers from there, and stays queued even with none left.
    if (post.order && post.order->target && GroupWorldOf(post.order->target) == world) {
      m_queuedOrders.RemoveAt(i);
      continue;
    }
    for (int j = 0; j < post.objects.GetSize();) {
      // GroupWorldOf gives null for an object without a group, so the second test keeps such
      // objects when the world passed in is null.
      if (GroupWorldOf(post.objects[j]) == world && post.objects[j]->GetPlayer())
        post.objects.RemoveAt(j);
      else
        ++j;
    }
    ++i;
  }
}

void CPlayerGroup::Speak(CSoundBank* bank, int kind, int value, bool also) {
  if (kind == -1 || !bank) return;
  CMissionHostBase* host = HostOf(m_world);
  // Leaves before the throttle is asked, so muted speech does not count in it.
  if (host && (host->buttonFlags & kHostSpeechOff)) return;
  // The throttle's repeat rule is consulted for kind 1 only. When it applies, kind 2 plays without
  // passing Allow, and only PlaySpeechAlso goes on to try kind 1 as well.
  if (kind == 1 && m_speech.RepeatRule()) {
    SoundServices().PlayObjectBankSound(nullptr, bank, 2, value);
    if (!also) return;
  }
  if (m_speech.Allow(kind)) SoundServices().PlayObjectBankSound(nullptr, bank, kind, value);
}

void CPlayerGroup::PlaySpeech(CSoundBank* bank, int kind, int value) { Speak(bank, kind, value, false); }

void CPlayerGroup::PlaySpeechAlso(CSoundBank* bank, int kind, int spare, int value) {
  Speak(bank, kind, value, true);
}

namespace {

// A list follows a byte 1, or a byte 0 stands for none.
void SaveList(CStream& stream, const CGroupObjectList* list) {
  WriteByte(stream, list ? 1 : 0);
  if (list) SaveObjectRefs(stream, *list);
}

int LoadList(CStream& stream, CGroupObjectList*& list) {
  uint8_t present = 0;
  if (!ReadByte(stream, present)) return 0;
  if (!present) return 1;
  // Overwrites the pointer, so the caller must have released any earlier list. Being stored before
  // the read, a partly read list is still freed with the group.
  list = new CGroupObjectList;
  return LoadObjectRefsNotNull(stream, *list);
}

void SaveOrders(CStream& stream, const COrderPostArray& posts) {
  SaveStoredArray(stream, posts, [](CStream& s, const COrderPost* post) {
    WriteObjectRef(s, post->order);
    SaveObjectRefs(s, post->objects);
  });
}

int LoadOrders(CStream& stream, COrderPostArray& posts) {
  return LoadStoredArray(stream, posts, [](CStream& s, COrderPost*& post) {
    post = new COrderPost;
    ReadObjectRef(s, post->order);
    return post->order && LoadObjectRefsNotNull(s, post->objects) ? 1 : 0;
  });
}

}  // namespace

int CPlayerGroup::Save(CStream& stream) {
  CPersistentObject::Save(stream);
  WriteObjectRef(stream, m_player);
  WriteObjectRef(stream, m_world);
  stream.WriteDword(static_cast<uint32_t>(m_worldSlot));
  WriteObjectRef(stream, m_controller);
  WriteWord(stream, m_sideBit);
  stream.WriteDword(static_cast<uint32_t>(m_playerNumber));
  WriteWord(stream, m_friends);
  WriteByte(stream, m_spare);
  SaveList(stream, m_buildings);
  SaveList(stream, m_units);
  m_speech.Save(stream);
  stream.WriteDword(static_cast<uint32_t>(m_ordersPending));
  SaveOrders(stream, m_queuedOrders);
  stream.WriteDword(static_cast<uint32_t>(m_rotation));
  stream.WriteDword(static_cast<uint32_t>(inPlay));
  return IsStreamGood(stream) ? 1 : 0;
}

int CPlayerGroup::Load(CStream& stream) {
  if (!CPersistentObject::Load(stream)) return 0;
  // Old lists and posts go before anything is read. A load that fails later therefore leaves the
  // group partly filled, not as it was.
  ReleaseLists();
  m_queuedOrders.SetSize(0);
  ReadObjectRef(stream, m_player);
  ReadObjectRef(stream, m_world);
  stream.ReadDword(m_worldSlot);
  ReadObjectRef(stream, m_controller);
  ReadWord(stream, m_sideBit);
  stream.ReadDword(m_playerNumber);
  ReadWord(stream, m_friends);
  ReadByte(stream, m_spare);
  if (!IsStreamGood(stream)) return 0;
  // A side bit holds at most one player's bit, and the number is that bit's.
  bool side = (m_sideBit & (m_sideBit - 1)) == 0 && m_playerNumber == SideNumberFromMask(m_sideBit);
  if (!side || m_worldSlot < -1 || m_worldSlot > 3) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  if (!LoadList(stream, m_buildings) || !LoadList(stream, m_units) || !m_speech.Load(stream)) return 0;
  stream.ReadDword(m_ordersPending);
  if (!IsStreamGood(stream) || !LoadOrders(stream, m_queuedOrders)) return 0;
  stream.ReadDword(m_rotation);
  stream.ReadDword(inPlay);
  if (!IsStreamGood(stream)) return 0;
  BindRaceSpeech();
  return 1;
}
