// Players: creation, sides and alliances, script data and units, worlds entered and left, the
// explored masks, the tick and the stored form.
#include "world/player.h"

#include <cstring>

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/player_group.h"
#include "world/stored_arrays.h"
#include "world/world.h"
#include "world/world_slots.h"

// Keeps a player's side masks, script slots, per-world parts and bits in the shared square masks
// in step. Init or Load sets the side bit that the mask code relies on; AddToWorld and
// RemoveFromWorld then create and release the CPlayerGroup in a world's slot, and Tick has the
// parts deliver their orders. Friends and foes are derived from the allies, so a change of allies
// must recompute both and pass the friends on to the parts. Save and Load must keep the same field
// order.
uint16_t SquareExploredMasks[2][kGridSquares][kGridSquares];

namespace {

// Players 0 and 15 start allied with nobody else.
constexpr uint16_t kUnalliedSides = 0x8001;
// The loading phase that ends the loading of a player.
constexpr int kPlayersLoadingPhase = 5;
// Entering a world leaves this many squares along its edges unexplored.
constexpr int kEdgeSquares = 2;
constexpr int kExploredBytes = 2 * kGridSquares * kGridSquares / 8;

bool IsPlayerNumber(int n) { return n >= 0 && n < kPlayerSlots; }

bool InWorld(const CGameObject* object) { return (object->GetFlags() & kObjectOnMap) != 0; }

// The world's area in squares, all squares without a world.
CGridRect SquaresOf(const CWorld* world) {
  CGridRect squares{0, 0, kGridSquares, kGridSquares};
  if (!world) return squares;
  const CGridRect& area = world->GetArea();
  // Four cells by four make one square: an area of 0 to 128 cells gives squares 0 to 32. The
  // clamps below keep MarkSquares inside the arrays for areas reaching past the grid.
  squares = {area.left >> 2, area.top >> 2, area.right >> 2, area.bottom >> 2};
  if (squares.left < 0) squares.left = 0;
  if (squares.top < 0) squares.top = 0;
  if (squares.right > kGridSquares) squares.right = kGridSquares;
  if (squares.bottom > kGridSquares) squares.bottom = kGridSquares;
  return squares;
}

// Sets or clears the bits in the squares of `rect` that lie outside `except`.
void MarkSquares(uint16_t bits, bool set, const CGridRect& rect, const CGridRect& except) {
  for (auto& level : SquareExploredMasks) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) {
        if (except.Contains(x, y)) continue;
        level[y][x] = set ? level[y][x] | bits : level[y][x] & static_cast<uint16_t>(~bits);
      }
    }
  }
}

// Takes over the elements (and their references) and the grow step; `from` is left empty.
template <class Array>
void MoveArray(Array& from, Array* to) {
  to->SetSize(0, -1, 1);
  to->SetSize(from.GetSize(), from.GetGrowStep());
  if (from.GetSize() > 0) {
    // The bytes move without AddRef or Release, so the references change hands. Zeroing the source
    // keeps its SetSize from giving up references that now belong to the destination.
    memcpy(static_cast<void*>(to->GetData()), from.GetData(), sizeof(typename Array::Element) * from.GetSize());
    memset(static_cast<void*>(from.GetData()), 0, sizeof(typename Array::Element) * from.GetSize());
  }
  from.SetSize(0, -1, 1);
}

template <class Release>
int Refuse(CStream& stream, Release release) {
  stream.SetError(eStreamMisuse);
  return release();
}

CPlayerGroup* NewPart(CPlayer* player, CWorld* world) {
  auto* part = new CPlayerGroup;
  part->SetPlayer(player);
  part->SetWorld(world);
  return part;
}

}  // namespace

bool UnitKindsMatch(uint32_t mask, uint32_t kinds) {
  if (mask == kAllUnitKinds) return true;  // also kinds with an empty group
  for (int shift = 0; shift < 12; shift += 4) {
    // Each hex digit of the mask is a group in which one common bit suffices, and a zero digit
    // asks for nothing. Mask 0x026 accepts kinds 0x24 but not 0x14, whose second digit shares no
    // bit with 2.
    uint32_t group = mask >> shift & 15;
    if (group && !(group & kinds >> shift)) return false;
  }
  return true;
}

void CUnitDescription::Assign(const CUnitDescription& other) {
  record.Assign(other.record);
  memcpy(state, other.state, sizeof state);
}

int CUnitDescription::Load(CStream& stream) {
  if (!record.Load(stream)) {
    // A record can fail while the stream is still good; the error is set so that later stream
    // checks fail as well.
    if (stream.GetError() == eStreamOk) stream.SetError(eStreamMisuse);
    return 0;
  }
  for (int32_t& word : state) stream.ReadDword(word);
  return IsStreamGood(stream) ? 1 : 0;
}

int CUnitDescription::Save(CStream& stream) {
  record.Save(stream);
  for (int32_t word : state) stream.WriteDword(static_cast<uint32_t>(word));
  return IsStreamGood(stream) ? 1 : 0;
}

CPlayer::CPlayer() = default;

CPlayer::~CPlayer() {
  for (CPlayerGroup*& part : m_parts) {
    ReleasePersistentRef(part);
    part = nullptr;
  }
}

int CPlayer::Init(uint16_t sideBit, int32_t sideColour, int32_t race, int32_t kind, int32_t playerFlags,
                  const char16_t* name) {
  m_sideBit = sideBit;
  m_number = SideNumberFromMask(sideBit);
  m_sideColour = sideColour;
  m_race = race;
  m_kind = kind;
  m_playerFlags = playerFlags;
  if (name)
    m_name = name;
  else
    m_name = kind == 1 ? CurrentProfileName : CWideStr();
  // Side bit 1 starts without allies. For side bit 4 the result is 0x7FFA, everyone but itself and
  // the bits in kUnalliedSides; friends become 0x7FFE and foes 0x8001.
  m_allies = sideBit == 1 ? 0 : static_cast<uint16_t>(~(sideBit | kUnalliedSides) & 0xFFFE);
  m_maskB = 0;
  m_friends = m_allies | sideBit;
  m_foes = m_broken = static_cast<uint16_t>(~m_friends);
  m_research.Init(this, race);
  // Without a world this sets the player's bit in every square of both levels; it uses m_sideBit,
  // so it has to come after that assignment.
  UpdateVisibility(nullptr, 0, 0);
  for (int i = 0; i < kWorldSlots; ++i) {
    if (!WorldSlots.slots[i]) continue;
    ReleasePersistentRef(m_parts[i]);
    m_parts[i] = NewPart(this, WorldSlots.slots[i]);
  }
  return 1;
}

CPlayerGroup* CPlayer::GetPart(int n) const { return n >= 0 && n < kWorldSlots ? m_parts[n] : nullptr; }

void CPlayer::BindRaceSpeech() {
  for (CPlayerGroup* part : m_parts) {
    if (part) part->BindRaceSpeech();
  }
}

void CPlayer::RefreshParts() {
  for (CPlayerGroup* part : m_parts) {
    if (part) part->SetFriends(m_friends);
  }
}

void CPlayer::SetEnemy(int n, int on) {
  if (!IsPlayerNumber(n)) return;
  int at = -1;
  // The enemy mask and the list state the same set; the search keeps a player already listed from
  // being added twice.
  for (int i = 0; i < m_enemyList.GetSize(); ++i) {
    if (m_enemyList[i] == n) at = i;
  }
  if (on) {
    m_enemyMask |= static_cast<uint16_t>(1u << n);
    if (at < 0) m_enemyList.Add(n);
  } else {
    m_enemyMask &= static_cast<uint16_t>(~(1u << n));
    m_enemyList.RemoveAt(at);
  }
}

void CPlayer::DropAllies(uint16_t mask) {
  // A mask holding the player's own side is refused whole, as that bit has to stay among the
  // friends.
  if (mask & m_sideBit) return;
  m_allies &= static_cast<uint16_t>(~mask);
  m_maskB &= static_cast<uint16_t>(~mask);
  m_broken |= mask;
  m_friends = m_allies | m_sideBit;
  m_foes = static_cast<uint16_t>(~m_friends);
  RefreshParts();
}

void CPlayer::BreakAlliance(uint16_t mask) {
  if (mask & m_sideBit) return;
  // The others go first: the test needs m_allies as it was, and DropAllies clears those bits.
  // Sides this player was not allied with keep their own masks.
  for (CPlayer* other : PlayerTable.players) {
    if (other && other != this && (other->m_sideBit & mask & m_allies)) other->DropAllies(m_sideBit);
  }
  DropAllies(mask);
}

void CPlayer::SetScriptData(int n, int32_t value) {
  if (n < 0 || n > kMaxScriptIndex) return;
  // Growing on demand lets slots be written in any order; the check above bounds the size at
  // kMaxScriptIndex + 1.
  if (n >= m_scriptData.GetSize()) m_scriptData.SetSize(n + 1);
  m_scriptData[n] = value;
}

int32_t CPlayer::GetScriptData(int n) const {
  return n >= 0 && n < m_scriptData.GetSize() ? m_scriptData[n] : 0;
}

int32_t CPlayer::KeepFlag(int n) const { return n >= 0 && n < m_keepFlags.GetSize() ? m_keepFlags[n] : 0; }

// The two arrays are checked separately because their lengths can differ after a load.
void CPlayer::ClearScriptUnit(int n) {
  if (n < m_scriptUnits.GetSize()) {
    ReleasePersistentRef(m_scriptUnits[n]);
    m_scriptUnits[n] = nullptr;
  }
  if (n < m_keepFlags.GetSize()) m_keepFlags[n] = 0;
}

void CPlayer::SetScriptUnit(int n, CGameObject* unit, int keep) {
  if (n < 0 || n > kMaxScriptIndex) return;
  if (n >= m_scriptUnits.GetSize()) m_scriptUnits.SetSize(n + 1);
  if (n >= m_keepFlags.GetSize()) m_keepFlags.SetSize(n + 1);
  // A null, an object that is no unit, or one off the map without `keep` empties the slot instead
  // of leaving the old unit in it.
  if (!unit || !IsKindOf(unit->GetClassId(), kClassIdUnit) || !(InWorld(unit) || keep)) {
    ClearScriptUnit(n);
    return;
  }
  // The new reference is taken before the old one is given up; storing the same unit again could
  // otherwise destroy it in between.
  unit->AddRef();
  ReleasePersistentRef(m_scriptUnits[n]);
  m_scriptUnits[n] = unit;
  m_keepFlags[n] = keep;
}

CGameObject* CPlayer::GetScriptUnit(int n) {
  if (n < 0 || n >= m_scriptUnits.GetSize()) return nullptr;
  CGameObject* unit = m_scriptUnits[n];
  // A unit that left the map is dropped on reading, so the return below gives null even if Tick
  // has not cleared the slot yet.
  if (unit && !InWorld(unit) && !KeepFlag(n)) ClearScriptUnit(n);
  return m_scriptUnits[n];
}

int CPlayer::Tick(int step) {
  m_firstTick = 0;
  for (int i = 0; i < kWorldSlots; ++i) {
    if (!m_parts[i]) continue;
    // The current world stays the last one set.
    WorldSlots.current = WorldSlots.slots[i];
    m_parts[i]->DeliverOrders();
  }
  for (int n = 0; n < m_scriptUnits.GetSize(); ++n) {
    CGameObject* unit = m_scriptUnits[n];
    if (unit && !InWorld(unit) && !KeepFlag(n)) ClearScriptUnit(n);
  }
  return 1;
}

void CPlayer::NotifyPart(int n) {
  if (CPlayerGroup* part = GetPart(n)) part->ReleaseLists();
}

void CPlayer::AddToWorld(CWorld* world) {
  int i = FindWorldSlot(world);
  if (i >= 0) {
    ReleasePersistentRef(m_parts[i]);
    m_parts[i] = NewPart(this, world);
  }
  UpdateVisibility(world, 1, 0);
}

// `keep` spares the square bits and the other parts' ties to the world; the player's own part
// there is released either way. Its lists are released first, while the part still exists.
void CPlayer::RemoveFromWorld(CWorld* world, int keep) {
  int i = FindWorldSlot(world);
  if (!keep) UpdateVisibility(world, 0, 0);
  NotifyPart(i);
  if (!keep) {
    for (int j = 0; j < kWorldSlots; ++j) {
      if (j != i && m_parts[j]) m_parts[j]->DropWorld(world);
    }
  }
  for (int n = 0; n < m_scriptUnits.GetSize(); ++n) {
    CGameObject* unit = m_scriptUnits[n];
    // The keep flag of a slot does not help here: a unit in the world being left is dropped
    // whatever its flag.
    if (unit && GetPlayerWorld(*unit) == world) ClearScriptUnit(n);
  }
  if (i >= 0) {
    ReleasePersistentRef(m_parts[i]);
    m_parts[i] = nullptr;
  }
}

void CPlayer::UpdateVisibility(CWorld* world, int entering, int keepInside) {
  CGridRect squares = SquaresOf(world);
  if (!entering) {
    MarkSquares(m_sideBit, true, squares, {});
    return;
  }
  // Entering clears the player's bit inside and, for a world, sets it on the edge ring: squares 0
  // to 32 give an inside of 2 to 30. With `keepInside` the bit is cleared over the whole area,
  // edges included.
  CGridRect inside = squares;
  if (!keepInside) {
    inside = {squares.left + kEdgeSquares, squares.top + kEdgeSquares, squares.right - kEdgeSquares,
              squares.bottom - kEdgeSquares};
  }
  MarkSquares(m_sideBit, false, inside, {});
  if (world && !keepInside) MarkSquares(m_sideBit, true, squares, inside);
}

int CPlayer::Save(CStream& stream) {
  CFlagObject::Save(stream);
  CWideStr::WriteTo(stream, m_name);
  stream.WriteDword(static_cast<uint32_t>(m_race));
  WriteWord(stream, m_sideBit);
  stream.WriteDword(static_cast<uint32_t>(m_number)).WriteDword(static_cast<uint32_t>(m_sideColour));
  // Load reads the five masks into an array and names them by position, so this order has to match
  // its binding.
  for (uint16_t mask : {m_allies, m_friends, m_foes, m_maskB, m_broken}) WriteWord(stream, mask);
  stream.WriteDword(static_cast<uint32_t>(m_kind))
      .WriteDword(static_cast<uint32_t>(m_creatorValue))
      .WriteDword(static_cast<uint32_t>(m_playerFlags));
  for (CPlayerGroup* part : m_parts) WriteObjectRef(stream, part);
  m_research.Save(stream);
  stream.WriteDword(static_cast<uint32_t>(m_firstTick));
  m_enemyList.Save(stream);
  uint8_t explored[kExploredBytes] = {};
  const uint16_t* masks = &SquareExploredMasks[0][0][0];
  for (int a = 0; a < kExploredBytes * 8; ++a) {
    // Packs only this player's bit, lowest bit first, through one level and then the other: index
    // 19 goes to byte 2, bit 3.
    if (masks[a] & m_sideBit) explored[a / 8] |= static_cast<uint8_t>(1u << (a % 8));
  }
  stream.Write(explored, kExploredBytes);
  m_scriptData.Save(stream);
  m_scriptUnits.Save(stream);
  m_keepFlags.Save(stream);
  m_savedUnits.Save(stream);
  return IsStreamGood(stream) ? 1 : 0;
}

int CPlayer::Load(CStream& stream) {
  if (!CFlagObject::Load(stream)) return 0;
  CWideStr name;
  int32_t race = 0, number = 0, colour = 0, kind = 0, creatorValue = 0, playerFlags = 0;
  uint16_t sideBit = 0, masks[5] = {};
  CWideStr::ReadFrom(stream, name).ReadDword(race);
  ReadWord(stream, sideBit);
  stream.ReadDword(number).ReadDword(colour);
  for (uint16_t& mask : masks) ReadWord(stream, mask);
  stream.ReadDword(kind).ReadDword(creatorValue).ReadDword(playerFlags);
  if (!IsStreamGood(stream)) return 0;
  auto [allies, friends, foes, maskB, broken] = masks;
  // The range check comes first so that the shift is valid. Number 3 needs side bit 8; with allies
  // 0x0006 the friends must be 0x000E and the foes 0xFFF1.
  bool sides = IsPlayerNumber(number) && sideBit == 1u << number && !(allies & sideBit) &&
               friends == (allies | sideBit) && foes == static_cast<uint16_t>(~friends);
  if (!sides) {
    stream.SetError(eStreamMisuse);
    return 0;
  }

  CPlayerGroup* parts[kWorldSlots] = {};
  auto releaseParts = [&parts] {
    for (CPlayerGroup* part : parts) ReleasePersistentRef(part);
    return 0;
  };
  // The references read here belong to this function until they move into m_parts, so a failure
  // from here on has to go through releaseParts.
  for (CPlayerGroup*& part : parts) ReadObjectRef(stream, part);
  if (!IsStreamGood(stream) || !m_research.Load(stream)) return releaseParts();
  int32_t firstTick = 0;
  stream.ReadDword(firstTick);
  CIntArray enemies;
  if (!IsStreamGood(stream) || !enemies.Load(stream)) return releaseParts();
  for (int i = 0; i < enemies.GetSize(); ++i) {
    if (!IsPlayerNumber(enemies[i])) return Refuse(stream, releaseParts);
  }
  uint8_t explored[kExploredBytes];
  stream.Read(explored, kExploredBytes);
  // Script slots come from scripts: more than the cap allows means a damaged file.
  CIntArray scriptData, keepFlags;
  CPersistentRefArray<CGameObject> scriptUnits;
  CSavedUnitsArray savedUnits;
  if (!IsStreamGood(stream) || !scriptData.Load(stream) || !scriptUnits.Load(stream) || !keepFlags.Load(stream) ||
      !savedUnits.Load(stream))
    return releaseParts();
  for (const CIntArray* slots : {&scriptData, &keepFlags}) {
    if (slots->GetSize() > kMaxScriptIndex + 1) return Refuse(stream, releaseParts);
  }
  if (scriptUnits.GetSize() > kMaxScriptIndex + 1) return Refuse(stream, releaseParts);

  m_name = name;
  m_race = race;
  m_sideBit = sideBit;
  m_number = number;
  m_sideColour = colour;
  m_allies = allies;
  m_friends = friends;
  m_foes = foes;
  m_maskB = maskB;
  m_broken = broken;
  m_kind = kind;
  m_creatorValue = creatorValue;
  m_playerFlags = playerFlags;
  // The references from the stream pass to the members without AddRef; the parts held before are
  // released.
  for (int i = 0; i < kWorldSlots; ++i) {
    ReleasePersistentRef(m_parts[i]);
    m_parts[i] = parts[i];
  }
  m_firstTick = firstTick;
  // Neither mask is stored; the enemy mask is the restored list's bits again, or a loaded
  // player's weapons would find no one hostile.
  m_maskA = m_enemyMask = 0;
  for (int i = 0; i < enemies.GetSize(); ++i) m_enemyMask |= static_cast<uint16_t>(1u << enemies[i]);
  MoveArray(enemies, &m_enemyList);
  MoveArray(scriptData, &m_scriptData);
  MoveArray(scriptUnits, &m_scriptUnits);
  MoveArray(keepFlags, &m_keepFlags);
  MoveArray(savedUnits, &m_savedUnits);
  uint16_t* squares = &SquareExploredMasks[0][0][0];
  for (int a = 0; a < kExploredBytes * 8; ++a) {
    bool set = explored[a / 8] >> (a % 8) & 1;
    // The masks are shared by all players, so the other bits of a square stay as they are.
    // m_sideBit must already hold the loaded value.
    squares[a] = set ? squares[a] | m_sideBit : squares[a] & static_cast<uint16_t>(~m_sideBit);
  }
  // The phase advances only after the player's fields and squares are restored; a refused load
  // does not get here.
  GameFlowServices().AdvanceLoadingPhase(kPlayersLoadingPhase);
  return 1;
}
