// Research states: what a player has invented, may invent, and which type levels it has.
#include "world/research_state.h"

#include "core/object_stream.h"
#include "core/stream.h"
#include "world/param_database.h"
#include "world/param_names.h"

namespace {

// Tracks research as sorted int lists searched by halving. Init seeds them with whatever requires
// nothing; AddResearch then records an invention, opens the entries it completes and raises the
// levels of types. Invented and available entries are held as research table indices, object types
// as handles. Save and Load walk the members in the same order, which is the stored layout.
bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// The type index fills the high 16 bits and the record the low 16, so type 5, record 2 is 0x50002.
// Sorting therefore keeps the records of one type side by side.
int32_t TypeHandle(int type, int record) { return type << 16 | record; }

// The first entry of the handle's type at or after its record 0, when it is of that type.
int32_t FindOfType(const CSortedIntArray& list, int32_t handle) {
  // Clearing the low bits starts the search at record 0: handle 0x50002 searches from 0x50000 and
  // finds 0x50001 if that is the level held. Comparing the high halves rejects an entry of the
  // next type.
  int at = list.LowerBound(handle & ~0xFFFF);
  return at < list.GetSize() && list[at] >> 16 == handle >> 16 ? list[at] : -1;
}

}  // namespace

// Everything before low is less than the value, and everything from high on is not. In 2, 5, 5, 9
// a search for 5 narrows high to 2, then 1, then raises low to 1, the first of the equal elements.
int CSortedIntArray::LowerBound(int32_t value) const {
  int low = 0, high = GetSize();
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (m_data[middle] < value)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

int CSortedIntArray::Insert(int32_t value) {
  int at = LowerBound(value);
  // Equal values are not refused here, so callers that need unique entries check with Find first.
  InsertAt(at, value);
  return at;
}

int CSortedIntArray::Find(int32_t value) const {
  int at = LowerBound(value);
  return at < GetSize() && m_data[at] == value ? at : -1;
}

void CResearchState::Init(CSerializable* owner, int32_t race) {
  m_owner = owner;
  m_race = race;
  for (CSortedIntArray* list : {&m_invented, &m_available, &m_kind1, &m_kind2, &m_kind6, &m_kind3})
    list->SetSize(0);
  for (int i = 0; i < GetResearchEntryCount(); ++i) {
    const CParamNamedEntry& entry = *GetResearchEntry(i);
    // Research entries of race 0 are open to every race; BelongsToRace is stricter about object
    // types.
    bool ours = entry.GetRace() == m_race || entry.GetRace() == 0;
    if (ours && entry.GetRequiredResearch().GetCount() == 0) m_available.Insert(i);
  }
  for (int t = 0; t < GetParamTypeCount(); ++t) {
    const CParamType& type = *GetParamType(t);
    CSortedIntArray* list = KindList(type.GetKind());
    const CParamRecord* base = type.GetRecord(0);
    if (list && base && BelongsToRace(type) && base->GetRequiredResearch().GetCount() == 0)
      list->Insert(TypeHandle(t, 0));
  }
}

void CResearchState::AddResearch(int32_t index) {
  if (index < 0 || index >= GetResearchEntryCount() || m_invented.Find(index) >= 0) return;
  // Must come before UnlockTypes, whose AllInvented test needs this index in the invented list
  // already.
  SetInvented(index);
  UnlockTypes(index);
}

void CResearchState::SetInvented(int32_t index) {
  int at = m_available.Find(index);
  // The entry need not have been available: AddResearch also takes one whose own requirements are
  // unmet.
  if (at >= 0) m_available.RemoveAt(at);
  m_invented.Insert(index);
  for (int j = 0; j < GetResearchEntryCount(); ++j) {
    const CParamNamedEntry& entry = *GetResearchEntry(j);
    const CRequiredResearch& required = entry.GetRequiredResearch();
    bool ours = entry.GetRace() == m_race || entry.GetRace() == 0;
    if (j == index || !ours || required.GetCount() == 0 || !required.Includes(index)) continue;
    // An entry requiring 4 and 7 opens only when the second of them is invented. Since this index
    // was missing until now, the entry could not have been complete before.
    if (AllInvented(required) && m_invented.Find(j) < 0) m_available.Insert(j);
  }
}

// Each record completed by the entry takes the place of the level below it; record 0 enters the
// list. So the list holds the highest level reached along an unbroken chain from record 0.
void CResearchState::UnlockTypes(int32_t index) {
  for (int t = 0; t < GetParamTypeCount(); ++t) {
    const CParamType& type = *GetParamType(t);
    CSortedIntArray* list = KindList(type.GetKind());
    if (!list || !BelongsToRace(type)) continue;
    // Ascending order lets one invention raise a type several levels: if it completes records 1
    // and 2, the handle goes from 0 to 1 and then to 2 in the same pass.
    for (int d = 0; d < type.GetRecordCount(); ++d) {
      const CRequiredResearch& required = type.GetRecord(d)->GetRequiredResearch();
      if (!required.Includes(index) || !AllInvented(required)) continue;
      if (d == 0) {
        list->Insert(TypeHandle(t, 0));
      } else if (int at = list->Find(TypeHandle(t, d - 1)); at >= 0) {
        (*list)[at] = TypeHandle(t, d);
      }
    }
  }
}

int CResearchState::Load(CStream& stream) {
  CSerializable* owner = nullptr;
  ReadObjectRef(stream, owner).ReadDword(m_race);
  m_owner = owner;
  // Stops at the first list that fails and returns 0; the owner and race are already replaced by
  // then.
  return ReadParamEntryNameArray(stream, m_invented) && ReadParamEntryNameArray(stream, m_available) &&
         ReadTypeNameArray(stream, m_kind1) && ReadTypeNameArray(stream, m_kind2) &&
         ReadTypeNameArray(stream, m_kind6) && ReadTypeNameArray(stream, m_kind3);
}

int CResearchState::Save(CStream& stream) {
  WriteObjectRef(stream, m_owner).WriteDword(static_cast<uint32_t>(m_race));
  WriteParamEntryNameArray(stream, m_invented);
  WriteParamEntryNameArray(stream, m_available);
  for (const CSortedIntArray* list : {&m_kind1, &m_kind2, &m_kind6, &m_kind3})
    WriteTypeNameArray(stream, *list);
  // Nothing is checked between the writes; the stream's state at the end decides the result.
  return Good(stream) ? 1 : 0;
}

int32_t CResearchState::FindTypeInSortedListA(int32_t handle) const { return FindOfType(m_kind3, handle); }

int32_t CResearchState::FindTypeInSortedListB(int32_t handle) const {
  int32_t found = FindOfType(m_kind2, handle);
  return found != -1 ? found : FindOfType(m_kind6, handle);
}

const CSortedIntArray* CResearchState::GetKindList(int32_t kind) const {
  // The cast only shares the switch with the non-const version; the caller still gets a const
  // list.
  return const_cast<CResearchState*>(this)->KindList(kind);
}

CSortedIntArray* CResearchState::KindList(int32_t kind) {
  switch (kind) {
    case 1: return &m_kind1;
    case 2: return &m_kind2;
    case 3: return &m_kind3;
    case 6: return &m_kind6;
    default: return nullptr;
  }
}

// Types of race 0 count for every race only in kinds 3 and 7 (kind 7 has no list).
bool CResearchState::BelongsToRace(const CParamType& type) const {
  if (type.GetRace() == 0) return type.GetKind() == 3 || type.GetKind() == 7;
  return type.GetRace() == m_race;
}

bool CResearchState::AllInvented(const CRequiredResearch& required) const {
  // True for an empty requirement, so SetInvented tests the count separately and UnlockTypes asks
  // Includes first.
  for (int k = 0; k < required.GetCount(); ++k) {
    if (m_invented.Find(required.GetIndex(k)) < 0) return false;
  }
  return true;
}

int FlagsOverlap(uint32_t a, uint32_t b) {
  // For 5 and 7 bit 0 agrees and bit 2 is shared, giving 1; for 1 and 1 only bit 0 is shared,
  // giving 0.
  if ((a ^ b) & 1) return 0;
  return (a & b & ~1u) != 0 ? 1 : 0;
}
