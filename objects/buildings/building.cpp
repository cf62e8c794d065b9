// The building: its equipment, placement with the ground made ready, the footprint's cells,
// attached effects, orders, connectors toward its neighbours and the collapse.
#include "objects/buildings/building.h"

#include <algorithm>
#include <cstdlib>

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/constructions/construction_rules.h"
#include "objects/effects/attached_effect.h"
#include "objects/position_stream.h"
#include "objects/weapons/weapon.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/map_hooks.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/order.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/placement_hooks.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/research_state.h"
#include "world/unit_search.h"
#include "world/world.h"

namespace {

// Runs a building's life from equipment and placement to collapse. PlaceAtCell levels or opens the
// ground, starts the effects, links the neighbours and then marks the footprint's cells;
// RemoveFromWorld takes back the effects, marks and links. Tick does the power-dependent work
// until Die sets the collapse state; from then on it runs CollapseTick alone, which counts down,
// sinks the model and finally removes the building. Positions carry the cell in the high byte of x
// and y and the level in the top three bits of z, and many steps here depend on `z` being final.
constexpr uint32_t kLightFlag = 0x10;  // object flag: the model's lights
constexpr int kEffectPointFirst = 36;
constexpr int kCollapseEnabled = 16;  // area-effect record cells of the collapse
constexpr int kCollapseDelay = 17;
constexpr int kCollapseSink = 18;
constexpr int kCellRemainsType = 15;
constexpr uint16_t kAbsentPoint = 0x8000;

bool InArea(const CGridRect& area, int x, int y) {
  // Both tests are needed: the first keeps to the current world's area, the second keeps the
  // indexes inside the grid tables.
  return area.Contains(x, y) && IsGridCell(x, y);
}

CGridRect CurrentArea() {
  CGridRect area{0, 0, kGridCells, kGridCells};
  GetCurrentWorldArea(&area);
  return area;
}

bool MapShowsCurrentWorld() {
  return WorldSlots.current && GameFlowServices().GetMapPanelWorld() == WorldSlots.current;
}

// The footprint height of row r, column c for the heading's quadrant.
int QuadrantHeight(const uint16_t table[16], int r, int c, uint8_t heading) {
  // The table is read as stored for headings 64 to 127 and turned for the others: row 0, column 0
  // takes entry 3, 0, 12 or 15 in quadrants 0 to 3.
  switch (heading >> 6) {
    case 0: return table[c * 4 + 3 - r];
    case 1: return table[r * 4 + c];
    case 2: return table[(3 - c) * 4 + r];
    default: return table[(3 - r) * 4 + 3 - c];
  }
}

}  // namespace

CBuilding::~CBuilding() { ReleaseEffects(); }

// Nulling each pointer lets Load, ReleaseLinks and the destructor all come through here without
// giving a reference back twice.
void CBuilding::ReleaseEffects() {
  for (CAttachedEffect*& effect : effects) {
    ReleasePersistentRef(effect);
    effect = nullptr;
  }
}

int CBuilding::Init(int32_t type) { return CUnitBase::Init(type) ? 1 : 0; }

int CBuilding::Init2(int32_t value) {
  CUnitBase::Init2(value);
  const CPlayer* owner = player ? player->GetPlayer() : nullptr;
  for (int slot = 0; slot < 4; ++slot) {
    int32_t type = record ? record->GetHandleCell(eCellBuildingSlot0 + 2 * slot) : -1;
    if (type == -1) continue;
    if (owner) {
      // The owner's research may answer with another type to mount; -1 keeps the record's type, as
      // does a building without an owner.
      int32_t available = owner->GetResearch().FindTypeInSortedListB(type);
      if (available != -1) type = available;
    }
    CGameObject* part = CreateObjectOfType(type, nullptr, 0);
    if (!part) continue;
    // The part is attached before its own Init2 runs, and the creation reference is dropped only
    // after both, so `part` stays valid through them.
    AttachEquipment(part, slot, 0);
    part->Init2(-1);
    ReleasePersistentRef(part);
  }
  return 1;
}

int CBuilding::PlaceAtCell(int cellX, int cellY, int level, uint8_t cellHeading, int flags) {
  int result = CUnitBase::PlaceAtCell(cellX, cellY, level, cellHeading, flags);
  uint16_t heights[16] = {};
  if (model) ModelServices().GetFootprintHeights(model, heights);
  topPoint = {x, y, static_cast<uint16_t>(heights[0] + z)};
  // This sets the final `z`, from which SetCellKinds takes the level and the top point, so the
  // marking has to come after it.
  PrepareGround(cellX, cellY, level, cellHeading);
  if (flags & 1) SetCellKinds(4, -1, -1, -1, -1);
  return result;
}

void CBuilding::RestoreAfterLoad() {
  CUnitBase::RestoreAfterLoad();
  if (m_flags & kObjectOnMap) SetCellKinds(4, -1, -1, -1, -1);
}

void CBuilding::PrepareGround(int cellX, int cellY, int level, uint8_t cellHeading) {
  CGridRect r = GetFootprintRect(cellX, cellY, cellHeading);
  CGridRect area = CurrentArea();
  if (level == 0) {
    int h = IsGridCell(cellX, cellY) ? TerrainHeights[cellY][cellX] : kGroundHeight;
    int word = 0;
    // The rectangle's right and bottom are exclusive while the search takes inclusive corners,
    // hence the - 1. `h` goes in as the height at the building's cell and is afterwards the height
    // the whole footprint is levelled to.
    FindRectPlateauHeight(r.left, r.top, r.right - 1, r.bottom - 1, area, &h, &word);
    bool keepKind = record && (record->GetCell(eCellBuildingFlags) & 0x200);
    bool shown = MapShowsCurrentWorld();
    for (int cy = r.top; cy < r.bottom; ++cy) {
      for (int cx = r.left; cx < r.right; ++cx) {
        if (!InArea(area, cx, cy)) continue;  // nothing is written outside the world
        TerrainHeights[cy][cx] = static_cast<uint16_t>(h);
        uint32_t word = CellWordTable[cy][cx];
        // The level 0 height follows the terrain only where bits 0x7000 are clear and the cell is
        // not passive; other cells keep the level height they have.
        if (!(word & 0x7000) && CellKindNibble(word) != kCellKindPassive) LevelHeights[0][cy][cx] = static_cast<uint16_t>(h);
        if (shown) GameFlowServices().RedrawMapCells(1 | 2 | 8, cx, cy, 0);
        // Clears bit 4 and sets bits 1 and 2, leaving the rest: kind 4 becomes 3, kind 8 becomes
        // 11.
        if (!keepKind) TerrainKindMap[cy][cx] = static_cast<uint8_t>((TerrainKindMap[cy][cx] & ~4) | 1 | 2);
      }
    }
    z = static_cast<uint16_t>(h);
  } else {
    // One more column on the left and one more row at the top are opened as well, so a 2 x 2
    // footprint opens up to 3 x 3 cells.
    CGridRect wide{r.left - 1, r.top - 1, r.right, r.bottom};
    int counter = 0;
    for (int cy = wide.top; cy < wide.bottom; ++cy) {
      for (int cx = wide.left; cx < wide.right; ++cx) {
        if (!InArea(area, cx, cy)) continue;
        // Cells already open are skipped; without this a second building beside the first would
        // lower shared cells by 512 again.
        if ((CellWordTable[cy][cx] & kLowerLevelOpen) || LowerLevelMap[cy][cx] == 65) continue;
        LevelHeights[1][cy][cx] = static_cast<uint16_t>(LevelHeights[1][cy][cx] - 512);
        CellWordTable[cy][cx] |= kLowerLevelOpen;
        bool corner = (cx == wide.left || cx == wide.right - 1) && (cy == wide.top || cy == wide.bottom - 1);
        // Corners get 0 and the other cells run through 1, 2, 3, 1 and so on. The counter stands
        // still on corners because only the second branch evaluates it.
        LowerLevelMap[cy][cx] = corner ? 0 : static_cast<uint8_t>(1 + counter++ % 3);
      }
    }
    z = static_cast<uint16_t>(level * 8192 + kGroundHeight);
  }
  SwitchOnAtPlacement();
  LinkNeighbours(0);
}

void CBuilding::SwitchOnAtPlacement() {
  hasEffects = 0;
  int32_t type = record ? record->GetHandleCell(eCellBuildingEffect) : -1;
  // A slot that already holds an effect is left as it is, and in the editor none are created.
  for (int n = 0; n < 2 && type != -1 && model && GameState != kGameStateEditor; ++n) {
    CPosition point;
    if (effects[n] || !ModelServices().RotateAttachPoint(model, kEffectPointFirst + n, heading, &point)) continue;
    if (point.x == kAbsentPoint) continue;
    auto* effect = new CAttachedEffect;
    if (!effect->Init(type)) {
      ReleasePersistentRef(effect);
      continue;
    }
    hasEffects = 1;
    effect->SetFollow();
    // The short ending lifetime does not last: SwitchOn below calls Restart, which clears the
    // ending bit and sets the full time again.
    effect->BeginEnding();
    CPosition at{static_cast<uint16_t>(x + point.x), static_cast<uint16_t>(y + point.y), static_cast<uint16_t>(z + point.z)};
    effect->SetPosition(at, GetAngles(), 1);
    effects[n] = effect;  // the creation reference is the building's
  }
  SwitchOn();
  if (player) player->AddBuilding(this);
}

void CBuilding::SwitchOn() {
  powered = 1;
  m_flags |= kLightFlag;
  for (CAttachedEffect* effect : effects) {
    if (effect) effect->Restart();
  }
}

void CBuilding::SwitchOff() {
  powered = 0;
  m_flags &= ~kLightFlag;
  RemoveMuzzleEffects();
  for (CAttachedEffect* effect : effects) {
    // The effects get their ending phase instead of stopping at once, and the pointers stay in
    // `effects`, so SwitchOn restarts the same objects.
    if (effect) effect->BeginEnding();
  }
}

void CBuilding::SetCellKinds(int mode, int cellX, int cellY, int level, int headingAngle) {
  // A -1 in any of the three replaces all of them with the building's own place: x = 0x1280 gives
  // column 18, z = 0x2100 gives level 1.
  if (cellX == -1 || cellY == -1 || level == -1) cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  uint8_t angle = static_cast<uint8_t>(headingAngle == -1 ? heading : headingAngle);
  uint32_t footprint = GetFootprint(angle);
  CFootprint print(footprint);
  uint16_t table[16] = {};
  if (model) ModelServices().GetFootprintHeights(model, table);
  CGridRect area = CurrentArea();
  // Starting below zero lets a cell of height 0 set the top point, and the strict comparison keeps
  // the first of equal heights. Clearing with mode 0 leaves `topPoint` alone.
  int highest = -10;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!print.Has(r, c)) continue;
      int cx = cellX - print.anchorColumn + c, cy = cellY - print.anchorRow + r;
      if (!InArea(area, cx, cy)) continue;
      int h = QuadrantHeight(table, r, c, angle);
      SetCellLayerKind(mode, cx, cy, level, h);
      DrawMapSymbolAt(64, cx, cy, level, mode != 0);
      if (mode != 0 && h > highest) {
        highest = h;
        topPoint = {static_cast<uint16_t>(cx * 256 + 128), static_cast<uint16_t>(cy * 256 + 128),
                    static_cast<uint16_t>(z + h)};
      }
    }
  }
  CWorld* world = WorldSlots.current;
  if (!world) return;
  CGridRect box = GetFootprintRect(cellX, cellY, angle);
  // The grid is rebuilt past the footprint, by two cells at the left and top and three at the
  // exclusive right and bottom: columns 10 to 12 become 8 to 15. Clipping to the area may leave
  // nothing, which the next check skips.
  CGridRect rect{std::max(box.left - 2, area.left), std::max(box.top - 2, area.top),
                 std::min(box.right + 3, area.right), std::min(box.bottom + 3, area.bottom)};
  if (rect.left < rect.right && rect.top < rect.bottom) world->RebuildGrid(rect, level, 0);
}

void CBuilding::UpdateMapSymbol(int show) {
  CFootprint print(GetFootprint(heading));
  int cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  for (int p = 0; p < 16; ++p) {
    // The index runs row by row through the 4 x 4 footprint: 6 is row 1, column 2.
    if (print.Has(p))
      DrawMapSymbolAt(64, cellX - print.anchorColumn + p % 4, cellY - print.anchorRow + p / 4, level, show);
  }
}

void CBuilding::GetAimPointByIndex(int n, CPosition* out) const { CMapObject::GetAimPointByIndex(n, out); }
void CBuilding::GetEffectPointByIndex(int n, CPosition* out) const { CMapObject::GetEffectPointByIndex(n, out); }

uint8_t CBuilding::NearestPoint(int first, const CPosition& from, CPosition* out) const {
  uint8_t best = 0;
  int bestDistance = -1;
  for (int i = 0; i < 4; ++i) {
    CPosition point;
    if (first == kAimPoint) {
      GetAimPointByIndex(i, &point);
    } else {
      GetEffectPointByIndex(i, &point);
    }
    int d = OctagonalDistance(point.x - from.x, point.y - from.y);
    // -1 means nothing is measured yet, so point 0 is always taken first and `out` is always
    // written. On equal distances the lower index stays.
    if (bestDistance == -1 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<uint8_t>(i);
      *out = point;
    }
  }
  return best;
}

uint8_t CBuilding::GetAimPoint(const CPosition& from, CPosition* out) const { return NearestPoint(kAimPoint, from, out); }
uint8_t CBuilding::GetEffectPoint(const CPosition& from, CPosition* out) const {
  return NearestPoint(kEffectPoint, from, out);
}

int CBuilding::GetTopHeight() const {
  uint16_t heights[16] = {};
  if (model) ModelServices().GetFootprintHeights(model, heights);
  return heights[0] + (topPoint.z & 0x1FFF);
}

int CBuilding::ExecuteOrder(COrder* order) {
  // Die clears kObjectAlive when a collapse begins, so a collapsing building refuses orders
  // although it still stands on the map.
  if (!order || (m_flags & (kObjectAlive | kObjectOnMap)) != (kObjectAlive | kObjectOnMap)) return 0;
  CGameObject* weapons[8];
  switch (order->code) {
    case eOrderAttack:
    case eOrderAttackOnPoint: {
      int count = CollectWeapons(weapons);
      for (int i = 0; i < count; ++i) {
        auto* weapon = dynamic_cast<CWeapon*>(weapons[i]);
        // Equipment that is not a CWeapon is passed over; the order still counts as carried out
        // when no weapon took it.
        if (!weapon) continue;
        if (order->code == eOrderAttack) {
          weapon->SetTargetObject(order->target, -1, -1);
        } else {
          weapon->SetTargetPoint(order->params[0], order->params[1], order->params[2], 1, -1);
        }
      }
      return 1;
    }
    case eOrderSetLights: {
      // 255 toggles: state 0 becomes 1 and state 1 becomes 0. The power check after it turns the
      // lights off again, so without power the state changes but the building stays dark.
      int state = order->params[0] == 255 ? (GetStateByte() + 1) % 2 : order->params[0];
      SetActiveState(static_cast<uint8_t>(state));
      if (!powered && lights != 0) SetLights(0);
      return 1;
    }
    case eOrderBuildingTurnOnOff: {
      int wanted = order->params[0];
      if (wanted == 255) wanted = powered ? 0 : 1;
      // Asking for the state the building already has does nothing, so running effects are not
      // restarted. Values other than 0, 1 and 255 are accepted without effect.
      if (wanted == 1 && !powered) SwitchOn();
      if (wanted == 0 && powered) SwitchOff();
      return 1;
    }
    default:
      return 0;
  }
}

void CBuilding::SetConnector(bool firstPart, bool linked, int atOnce) {
  int channel = firstPart ? 0 : 1;
  int frames = model ? ModelServices().GetChannelFrameCount(model, channel) : 0;
  // With a count of 1, frame 0 is both the closed and the open end, so a model without frames
  // never gets a movement request from there.
  if (frames == 0) frames = 1;
  uint8_t& frame = animFrames[channel];
  uint8_t forward = firstPart ? kConnectorFirstForward : kConnectorSecondForward;
  uint8_t back = firstPart ? kConnectorFirstBack : kConnectorSecondBack;
  if (linked && frame < frames - 1) {
    if (atOnce) {
      frame = static_cast<uint8_t>(frames - 1);
      connectorFlags &= static_cast<uint8_t>(~(forward | back));
    } else {
      // Setting one direction clears the other, so a connector caught halfway turns back from its
      // present frame.
      connectorFlags = static_cast<uint8_t>((connectorFlags | forward) & ~back);
    }
  } else if (!linked && frame > 0) {
    if (atOnce) {
      frame = 0;
      connectorFlags &= static_cast<uint8_t>(~(forward | back));
    } else {
      connectorFlags = static_cast<uint8_t>((connectorFlags | back) & ~forward);
    }
  } else {
    connectorFlags &= static_cast<uint8_t>(~(forward | back));
  }
}

void CBuilding::AnimateConnectors() {
  for (int channel = 0; channel < 2; ++channel) {
    uint8_t forward = channel == 0 ? kConnectorFirstForward : kConnectorSecondForward;
    uint8_t back = channel == 0 ? kConnectorFirstBack : kConnectorSecondBack;
    if (!(connectorFlags & (forward | back))) continue;
    int frames = model ? ModelServices().GetChannelFrameCount(model, channel) : 0;
    if (frames == 0) frames = 1;
    uint8_t& frame = animFrames[channel];
    if (connectorFlags & forward) {
      if (frame < frames - 1) ++frame;
      // The request is cleared on the same tick that reaches the last frame: with 4 frames, a
      // connector starting at 0 needs three ticks.
      if (frame >= frames - 1) connectorFlags &= static_cast<uint8_t>(~(forward | back));
    } else {
      if (frame > 0) --frame;
      if (frame == 0) connectorFlags &= static_cast<uint8_t>(~(forward | back));
    }
    return;  // one part at a time, the first part first
  }
}

void CBuilding::LinkNeighbours(int atOnce) {
  int32_t links = record ? record->GetCell(eCellBuildingLinks) : 0;
  if (links == 0) return;
  CGridRect r = GetFootprintRectHere();
  CGridRect area = CurrentArea();
  int level = z >> 13;
  bool q = ((heading >> 6) & 1) != 0;
  // These are the cells just beyond the footprint's two ends: left and right in even quadrants,
  // above and below in odd ones. Right and bottom are exclusive, so they already lie outside.
  const int cells[2][2] = {{q ? r.left : r.left - 1, q ? r.top - 1 : r.top}, {q ? r.left : r.right, q ? r.bottom : r.top}};
  bool inWorld = (m_flags & kObjectOnMap) != 0;
  bool openFound = false, otherFound = false;
  for (int side = 0; side < 2; ++side) {
    int cx = cells[side][0], cy = cells[side][1];
    if (!InArea(area, cx, cy)) continue;
    CRefPtr<CMapObject> found;
    if (!FindObjectExcept(cx, cy, level, this, &found)) continue;
    auto* neighbour = dynamic_cast<CBuilding*>(found.GetHeldObject());
    if (!neighbour || neighbour->player != player || (neighbour->heading >> 6) != (heading >> 6)) continue;
    int32_t theirs = neighbour->record ? neighbour->record->GetCell(eCellBuildingLinks) : 0;
    // One shared bit is enough: links 0x3 and 0x2 connect, 0x1 and 0x2 do not.
    if (!(theirs & links)) continue;
    // Side 0 belongs to the first part for headings below 128 and to the second part from 128 on;
    // side 1 is the reverse. The neighbour has the same quadrant, so its opposite part faces this
    // building, hence `!open` below.
    bool open = side == 0 ? (heading >> 7) == 0 : (heading >> 7) == 1;
    if (open) {
      openFound = true;
    } else {
      otherFound = true;
    }
    neighbour->SetConnector(!open, inWorld, atOnce);
  }
  // RemoveFromWorld calls this after the building has left the map: the neighbours found above
  // have then been told to close, and its own parts need no change.
  if (!inWorld) return;
  SetConnector(true, openFound, atOnce);
  SetConnector(false, otherFound, atOnce);
}

int CBuilding::Tick(int step) {
  if (collapseState) return CollapseTick();
  if (connectorFlags) AnimateConnectors();
  // The full unit tick needs both power and at least one activation bit; otherwise only the time
  // of day and the lights are handled.
  if (powered && activationBits != 0) return CUnitBase::Tick(step) ? 1 : 0;
  OnTimeOfDay(0);
  // Comes after OnTimeOfDay, so an unpowered building ends the tick dark whatever that call did to
  // the lights.
  if (!powered && lights != 0) SetLights(0);
  return 1;
}

int CBuilding::CollapseTick() {
  OnTimeOfDay(0);
  if (!powered) SetLights(0);
  if (collapseCountdown == 0) {
    if (!(collapseState & kBuildingCollapsing)) return 1;
    AddRef();  // held until the remains are marked
    x = static_cast<uint16_t>((x & 0xFF00) | 128);
    y = static_cast<uint16_t>((y & 0xFF00) | 128);
    int cellX = x >> 8, cellY = y >> 8, level = z >> 13;
    int32_t remainsType = record ? record->GetHandleCell(kCellRemainsType) : -1;
    // Removal clears the kinds of the footprint's cells, where the remains may already stand. They
    // are therefore looked up afterwards by type, cell and level, and mark their own cells again.
    // The cell and record values are read before this call.
    RemoveFromWorld(0);
    if (remainsType != -1) {
      CMapObject* remains = nullptr;
      WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
        if (entry->typeId == remainsType && IsKindOf(entry->GetClassId(), kClassIdPassiveObject) &&
            (entry->x >> 8) == cellX && (entry->y >> 8) == cellY && (entry->z >> 13) == level)
          remains = dynamic_cast<CMapObject*>(entry);
        return remains != nullptr;
      });
      if (remains && !IsKindOf(remains->GetClassId(), kClassIdTouchObject)) remains->SetCellKinds(4, -1, -1, -1, -1);
    }
    ReleasePersistentRef(this);
    return 0;
  }
  if (collapseState & kBuildingCollapsing) {
    if (collapseCountdown == collapseSinkTicks) SpawnRemains(collapseRemainsArgs[0], collapseRemainsArgs[1]);
    // The test for a positive count also protects the division below.
    if (collapseCountdown <= collapseSinkTicks && collapseSinkTicks > 0) {
      int cellX = x >> 8, cellY = y >> 8, level = z >> 13;
      int ground = level == 0 && IsGridCell(cellX, cellY) ? TerrainHeights[cellY][cellX] : kGroundHeight;
      int g = (z & 0xE000) + ground;
      int top = topPoint.z;
      // `topPoint` does not change while sinking, so each tick takes the same step: a top 300
      // above the ground over 30 ticks sinks 10 per tick.
      if (top > g) z = static_cast<uint16_t>(std::max(0, z - (top - g) / collapseSinkTicks));
      // The model shakes by turns: from the cell's centre it jumps by -16 to 15 on each axis, and
      // the next tick puts it back. From 128 the result lies between 112 and 143, so the
      // building's cell does not change.
      if ((x & 0x7F) || (y & 0x7F)) {
        x = static_cast<uint16_t>((x & 0xFF00) | 128);
        y = static_cast<uint16_t>((y & 0xFF00) | 128);
      } else {
        x = static_cast<uint16_t>(x + (GameGenerator.Next() & 31) - 16);
        y = static_cast<uint16_t>(y + (GameGenerator.Next() & 31) - 16);
      }
    }
  }
  --collapseCountdown;
  return 1;
}

int32_t CBuilding::CollapseRecord(const CParamRecord** out) const {
  int32_t type = record ? record->GetHandleCell(eCellExplosion) : -1;
  const CParamRecord* explosion = GetParamRecord(type);
  *out = explosion && IsKindOf(explosion->GetClassId(), kClassIdAreaEffect) && explosion->GetCell(kCollapseEnabled) != 0
             ? explosion
             : nullptr;
  // The type is returned even when `out` is null; Die looks only at `out` to choose between a
  // collapse and the ordinary death.
  return type;
}

void CBuilding::Die(int damage, uint32_t damageFlags) {
  const CParamRecord* collapse = nullptr;
  CollapseRecord(&collapse);
  if (!collapse) {
    CUnitBase::Die(damage, damageFlags);
    return;
  }
  // Further damage during the collapse must not repeat the explosion or start the countdown over.
  if (collapseState & kBuildingCollapsing) return;
  m_flags &= ~kObjectAlive;
  RemoveMuzzleEffects();
  CGameObject::SpawnExplosion();
  collapseState |= kBuildingCollapsing;
  // With a delay of 20 and a sink time of 30 the count starts at 50: the building stands through
  // 50 to 31, sinks from 30 to 1 and is removed at 0.
  collapseCountdown = static_cast<uint16_t>(collapse->GetCell(kCollapseDelay) + collapse->GetCell(kCollapseSink));
  collapseSinkTicks = static_cast<uint16_t>(collapse->GetCell(kCollapseSink));
  collapseRemainsArgs[0] = static_cast<uint16_t>(damage);
  collapseRemainsArgs[1] = static_cast<uint16_t>(damageFlags);
}

void CBuilding::RemoveFromWorld(int mode) {
  for (CAttachedEffect*& effect : effects) {
    if (effect) effect->Stop();
    ReleasePersistentRef(effect);
    effect = nullptr;
  }
  if (player) player->RemoveBuilding(this);
  // The extra reference keeps the object alive past the base removal, since its cells and links
  // are still handled afterwards. Nothing may touch the object after the last release.
  AddRef();
  // Read before the base removal, which takes the building off the map; only a building that stood
  // there has marks to clear.
  bool wasOnMap = (m_flags & kObjectOnMap) != 0;
  CUnitBase::RemoveFromWorld(mode);
  if (wasOnMap) SetCellKinds(0, -1, -1, -1, -1);
  LinkNeighbours(0);
  ReleasePersistentRef(this);
}

void CBuilding::ReleaseLinks(int mode) {
  CUnitBase::ReleaseLinks(mode);
  ReleaseEffects();
}

int CBuilding::TestPlacement(const CMapObject* object, int cellX, int cellY, int level, int sector, int allowOverlap,
                             int exceptX, int exceptY) {
  if (!object || level == 1) return 0;
  // Sectors 0 to 3 become headings 0, 64, 128 and 192.
  uint32_t footprint = object->GetFootprint(static_cast<uint8_t>(sector << 6));
  CFootprint print(footprint);
  CGridRect area = CurrentArea();
  int left = cellX - print.anchorColumn, top = cellY - print.anchorRow;
  bool any = false;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  for (int p = 0; p < 16; ++p) {
    if (!print.Has(p)) continue;
    int cx = left + p % 4, cy = top + p / 4;
    if (!InArea(area, cx, cy)) return 0;
    uint32_t word = CellWordTable[cy][cx];
    int nibble = CellKindNibble(word);
    // On level 0 the cell's kind must be 0, 2, 4 or 7; on other levels the cell must be open at
    // that level.
    if (level == 0 ? !(nibble == 0 || nibble == 2 || nibble == 4 || nibble == 7) : !(word & LevelOpenBit(level)))
      return 0;
    if (level != 1 && ResourceMap[cy][cx] != 0) return 0;
    // An exception lifts only the two occupancy tests below; the area, the cell kind and the
    // resource test still refuse.
    bool excepted = allowOverlap || (cx == exceptX && cy == exceptY);
    if (!excepted && (CellFootprintMap[cy][cx] & (32 << level))) return 0;
    if (!excepted && (LayerKindOf(word, level) != 0 || (level == 0 && nibble == kCellKindPassive))) return 0;
    x0 = any ? std::min(x0, cx) : cx, y0 = any ? std::min(y0, cy) : cy;
    x1 = any ? std::max(x1, cx) : cx, y1 = any ? std::max(y1, cy) : cy;
    any = true;
  }
  // Ground heights matter on level 0 only, so other levels pass here, as does an empty footprint.
  if (level != 0 || !any) return 3;
  int h = TerrainHeights[cellY][cellX], word = 0;
  if (!FindRectPlateauHeight(x0, y0, x1, y1, area, &h, &word)) return 0;
  // The ring: the 6 x 6 box round the footprint less the footprint itself.
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) {
      int cx = left - 1 + c, cy = top - 1 + r;
      bool inPrint = r >= 1 && r <= 4 && c >= 1 && c <= 4 && print.Has(r - 1, c - 1);
      // 4 is the kind SetCellKinds gives a standing building's cells, so the object search runs
      // only where one may be.
      if (inPrint || !InArea(area, cx, cy) || LayerKindOf(CellWordTable[cy][cx], 0) != 4) continue;
      CRefPtr<CMapObject> found;
      if (!FindObjectExcept(cx, cy, 0, object, &found)) continue;
      CMapObject* other = found.GetHeldObject();
      // The mask drops the level bits. A neighbouring building 48 higher or lower is accepted, one
      // 49 away refuses the place.
      if (IsKindOf(other->GetClassId(), kClassIdBuilding) && std::abs((other->z & 0x1FFF) - h) > 48) return 0;
    }
  }
  return 3;
}

int CBuilding::Load(CStream& stream) {
  // The reads below overwrite the effect pointers, so references still held are given back first.
  ReleaseEffects();
  if (!CUnitBase::Load(stream)) return 0;
  stream.ReadDword(activationBits);
  ReadPosition(stream, &topPoint);
  stream.ReadDword(powered);
  ReadByte(stream, collapseState);
  ReadWord(stream, collapseCountdown);
  for (CAttachedEffect*& effect : effects) ReadCountedRef(stream, effect);
  stream.ReadDword(hasEffects);
  stream.ReadDword(collapseSinkTicks);
  ReadWord(stream, collapseRemainsArgs[0]);
  ReadWord(stream, collapseRemainsArgs[1]);
  ReadByte(stream, connectorFlags);
  return 1;
}

int CBuilding::Save(CStream& stream) {
  if (!CUnitBase::Save(stream)) return 0;
  // The order and widths from here on must match Load exactly, because the fields carry no tags.
  stream.WriteDword(activationBits);
  WritePosition(stream, topPoint);
  stream.WriteDword(static_cast<uint32_t>(powered));
  WriteByte(stream, collapseState);
  WriteWord(stream, collapseCountdown);
  for (CAttachedEffect* effect : effects) WriteObjectRef(stream, effect);
  stream.WriteDword(static_cast<uint32_t>(hasEffects));
  stream.WriteDword(static_cast<uint32_t>(collapseSinkTicks));
  WriteWord(stream, collapseRemainsArgs[0]);
  WriteWord(stream, collapseRemainsArgs[1]);
  WriteByte(stream, connectorFlags);
  return 1;
}

void InstallBuildingHooks() {
  CPlacementHooks& hooks = PlacementHooks();
  hooks.linkNeighbours = [](CGameObject* building, int atOnce) {
    if (auto* known = dynamic_cast<CBuilding*>(building)) known->LinkNeighbours(atOnce);
  };
  hooks.testBuildingPlacement = [](CGameObject* object, int cellX, int cellY, int level, int rotation, int flags) {
    // `flags` arrives as `allowOverlap` and no exception cell is given. An object that is not a
    // CMapObject becomes null, which TestPlacement answers with 0.
    return CBuilding::TestPlacement(dynamic_cast<CMapObject*>(object), cellX, cellY, level, rotation, flags);
  };
}
