// The passive piece: placement, the marks it writes into the grid, removal, remains, its lines
// and its stored form.
#include "objects/constructions/passive_object.h"

#include <algorithm>
#include <cstdlib>

#include "core/math_tables.h"
#include "core/stream_forms.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/map_hooks.h"
#include "world/object_creation.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/placement_hooks.h"
#include "world/world.h"

namespace {

// Puts pieces on the cell grid, writes what they change there and takes it back on removal. Each
// placement path sets a position and height before marking, since the marking code reads z for
// decks and levels. SetCellKinds then picks one of three writers by the construction flags, with
// kMarkCode to mark and 0 to clear; they share the grid's kind, height, rail and symbol tables and
// rebuild the surroundings once the cells are written. Remains, day lights and the exported
// placement lines build on the same position and flags.
constexpr int kLevelStep = 8192;
constexpr int kWaterKind = 8;
constexpr int kPavingKind = 4;
constexpr uint8_t kRailMark = 0x20;
constexpr uint8_t kNoSymbol = 0xFF;

// Calls visit(cellX, cellY, row, column) for each cell of the footprint at (cellX, cellY); cells
// off the grid are skipped.
template <class Visit>
void ForFootprintCells(uint32_t footprint, int cellX, int cellY, Visit visit) {
  CFootprint print(footprint);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (!print.Has(row, column)) continue;
      // The footprint's anchor lands on (cellX, cellY): with anchorColumn 1, column 2 falls on
      // cellX + 1.
      int qx = cellX - print.anchorColumn + column, qy = cellY - print.anchorRow + row;
      if (IsGridCell(qx, qy)) visit(qx, qy, row, column);
    }
  }
}

// The pseudo-random byte of the placement hash; no generator moves.
int HashByte(int index) { return RandomByteTable[index & 0xFF]; }

// Depends on the cell alone, so placing a piece there again draws the same values. Cell (10, 20)
// gives 21 * 10 + 20 = 230.
int CellHash(int cellX, int cellY) { return (cellY + 1) * cellX + cellY; }

bool MapShowsCurrentWorld() {
  return WorldSlots.current && GameFlowServices().GetMapPanelWorld() == WorldSlots.current;
}

void RedrawCell(int cellX, int cellY, int level) {
  if (MapShowsCurrentWorld()) GameFlowServices().RedrawMapCells(1, cellX, cellY, level);
}

void SetKindNibble(int cellX, int cellY, int kind) {
  // Only the low four bits are the kind; the rest of the word holds other state and must survive.
  uint32_t& word = CellWordTable[cellY][cellX];
  word = (word & ~0xFu) | static_cast<uint32_t>(kind & 0xF);
}

void SetRailMark(int cellX, int cellY, int bit, bool set) {
  uint8_t& mark = CellFootprintMap[cellY][cellX];
  mark = static_cast<uint8_t>(set ? mark | bit : mark & ~bit);
}

CPosition Moved(CPosition position, const CPosition& by) {
  // The sums wrap at 16 bits, which lets an offset point backwards: 0x0100 plus 0xFFF0 is 0x00F0,
  // 16 units less.
  position.x = static_cast<uint16_t>(position.x + by.x);
  position.y = static_cast<uint16_t>(position.y + by.y);
  position.z = static_cast<uint16_t>(position.z + by.z);
  return position;
}

bool IsWaterKind(int kind) { return kind >= 8 && kind <= 10; }

// Movement kind 1 crosses water on its own.
bool SwimsAcrossWater(const CMapObject& unit) {
  return unit.record && ((unit.record->GetCell(eCellMovement) >> 3) & 7) == 1;
}

}  // namespace

uint8_t MapSymbolOfFlags(uint32_t constructionFlags) {
  // Matches a single bit exactly: with none or several bits of the field set, as in 0xC00, the
  // default 0x50 applies.
  switch (constructionFlags & eMapSymbolField) {
    case 0x400: return kNoSymbol;
    case 0x800: return 0x40;
    case 0x1000: return 0x50;
    case 0x2000: return 0x60;
    case 0x4000: return 0x70;
    case 0x8000: return 0x80;
    default: return 0x50;
  }
}

uint32_t CPassiveObject::Flags() const {
  return record ? static_cast<uint32_t>(record->GetCell(eCellConstruction)) : 0;
}

uint32_t CPassiveObject::PlacementFlags() const {
  return record ? static_cast<uint32_t>(record->GetCell(eCellPlacement)) : 0;
}

int CPassiveObject::Load(CStream& stream) {
  if (!CMapObject::Load(stream)) return 0;
  uint8_t value = 0;
  if (!ReadByte(stream, value)) return 0;
  // The variant follows the base data, in the order Save writes it; the cast turns a stored 0xFF
  // back into -1.
  pieceVariant = static_cast<int8_t>(value);
  return 1;
}

int CPassiveObject::Save(CStream& stream) {
  if (!CMapObject::Save(stream)) return 0;
  return WriteByte(stream, static_cast<uint8_t>(pieceVariant));
}

int CPassiveObject::Init(int32_t type) {
  if (!CMapObject::Init(type)) return 0;
  // The low 16 bits are the 4 by 4 cells. Clearing the lowest set bit leaves 0 for at most one
  // cell: 0x0010 gives 0, while 0x0030 leaves 0x0020.
  uint32_t mask = GetFootprint(0) & 0xFFFF;
  singleCell = (mask & (mask - 1)) == 0 ? 1 : 0;  // none or exactly one cell
  return 1;
}

int CPassiveObject::InitUnlit(int32_t type) {
  int result = CPassiveObject::Init(type);  // derived classes take this as their Init
  lights = 0;
  return result;
}

int CPassiveObject::FootprintHeight(int row, int column, int quadrant) const {
  if (!model) return 0;
  uint16_t h[16];
  ModelServices().GetFootprintHeights(model, h);
  // Quadrant 1 reads the model's table unrotated. Cell (0, 0) reads h[3], h[0], h[12] and h[15]
  // for quadrants 0 to 3, so callers passing (0, 0, 1) get the first entry whatever the heading.
  switch (quadrant & 3) {
    case 0: return h[column * 4 + 3 - row];
    case 1: return h[row * 4 + column];
    case 2: return h[(3 - column) * 4 + row];
    default: return h[(3 - row) * 4 + 3 - column];
  }
}

void CPassiveObject::AnimateAndLight(int step) {
  // Calls the base step by name because this class's own Tick does nothing.
  CGameObject::Tick(step);
  if (Flags() & eDayNightLights) UpdateLights();
}

uint16_t CPassiveObject::GetAbsoluteHeight() const {
  if (!(Flags() & eFloatingBridge)) return z;
  return static_cast<uint16_t>(z + FootprintHeight(0, 0, 1));
}

int CPassiveObject::PlaceAtCell(int cellX, int cellY, int level, uint8_t angle, int flags) {
  uint32_t construction = Flags(), placement = PlacementFlags();
  bool cornerOrEdge = (construction & (eCorner | eEdge)) != 0;
  // A variant from 0 to 3 set beforehand wins; otherwise the heading's quadrant is used, so angle
  // 0x80 gives 2.
  if (cornerOrEdge && (pieceVariant < 0 || pieceVariant > 3)) pieceVariant = static_cast<int8_t>(angle >> 6);
  CMapObject::PlaceAtCell(cellX, cellY, level, angle, flags);
  int ground = IsGridCell(cellX, cellY) && level == 0 ? TerrainHeights[cellY][cellX] : kGroundHeight;
  z = static_cast<uint16_t>(ground + level * kLevelStep);
  if (flags & 1) SetCellKinds(kMarkCode, -1, -1, -1, -1);
  // Comes after z is set, because neighbours compare levels through z. A neighbour that changes
  // shape then makes this piece rescan in turn.
  if (construction & eAutoJoin) RejoinAutoJoinNeighbours();

  int h = CellHash(cellX, cellY);
  if (placement & ePlaceHashHeading) heading = static_cast<uint8_t>(HashByte(h));
  // Field values 1 to 3 give a reach of 16, 32 or 64 units. The hash byte is spread over -a to +a:
  // with a = 64, byte 0 shifts by -64 and byte 255 by +64. The y draw also depends on the already
  // shifted x.
  if (int jitter = (placement & ePlaceJitterMask) >> 8) {
    int a = 16 << (jitter - 1);
    x = static_cast<uint16_t>(x + (2 * a * HashByte(h)) / 255 - a);
    int f = x & 0xFF;
    y = static_cast<uint16_t>(y + (2 * a * HashByte((h + (h + 1) * f) % 255)) / 255 - a);
  }
  CPosition position = GetPosition();
  // Asks for the ground at the shifted position, so it must follow the jitter; the result replaces
  // the plain level height.
  GetGroundHeightAt(&position);
  z = position.z;
  if (int sink = (placement & ePlaceSinkMask) >> 4) {
    static constexpr int kDivisors[4] = {1, 10, 3, 2};
    // Sink 1 to 3 allows a tenth, a third or half of the model's height; divisor 0 is never
    // picked, since sink 0 skips the block. For height 300, sink 2 and hash byte 51, z drops by
    // 100 * 51 / 255 = 20.
    int o = FootprintHeight(0, 0, 1) / kDivisors[sink];
    int f = z & 0xFF;
    int lowered = z - (o * HashByte((h + (h + 1) * f) % 255)) / 255;
    // A negative height would wrap to a very large one in 16 bits, so the piece then stays unsunk.
    if (lowered >= 0) z = static_cast<uint16_t>(lowered);
  }
  bool railDecoration = (construction & (eRail | eDecoration)) == (eRail | eDecoration);
  // Compares the whole placement word, so any further placement bit turns the fitting off unless
  // the piece is a rail decoration. Only height, pitch and roll are taken over; x, y and heading
  // stay.
  if (placement == 1 || railDecoration) {
    CPosition fitted = GetPosition();
    CAngles angles = GetAngles();
    AdjustToGround(&fitted, &angles, placement == 1 ? 1 : 0, 0);
    z = fitted.z;
    pitch = angles.pitch;
    roll = angles.roll;
  }
  if (cornerOrEdge && pieceVariant >= 0 && pieceVariant <= 3) {
    static constexpr uint8_t kCorners[4][2] = {{0, 0}, {0xFF, 0}, {0xFF, 0xFF}, {0, 0xFF}};
    static constexpr uint8_t kEdges[4][2] = {{0x80, 0}, {0xFF, 0x80}, {0x80, 0xFF}, {0, 0x80}};
    // Snaps the piece to the cell's corner or the middle of a side, undoing any jitter, while the
    // high byte keeps the cell. Corner variant 2 turns x 0x0A80 into 0x0AFF. A piece with both
    // flags counts as a corner.
    const uint8_t* low = (construction & eCorner) ? kCorners[pieceVariant] : kEdges[pieceVariant];
    x = static_cast<uint16_t>((x & 0xFF00) | low[0]);
    y = static_cast<uint16_t>((y & 0xFF00) | low[1]);
  }
  int32_t effectType = record ? record->GetHandleCell(eCellPieceEffect) : -1;
  if ((construction & eAttachedEffect) && effectType != -1) {
    CGameObject* effect = AsGameObject(CreateObjectById(kClassIdAttachedEffect));
    if (effect) {
      CPosition at = GetPosition(), offset;
      if (model && ModelServices().RotateAttachPoint(model, kEffectPoint, heading, &offset)) at = Moved(at, offset);
      if (effect->Init(effectType)) effect->SetPosition(at, CAngles{heading, 0, 0}, 1);
      ReleasePersistentRef(effect);  // the world keeps it
    }
  }
  return 1;
}

int CPassiveObject::PlaceBridge(int cellX, int cellY, int angle, int height, int variant) {
  pieceVariant = static_cast<int8_t>(variant);
  CMapObject::PlaceAtCell(cellX, cellY, 0, static_cast<uint8_t>(angle), 1);
  // The deck height must be in z before the marking, which writes it to the grid, and before the
  // joining, which matches pieces by z.
  z = static_cast<uint16_t>(height);
  MarkBridgeSquares(kMarkCode, cellX, cellY, static_cast<uint8_t>(angle));
  if (Flags() & (eBridge | eFloatingBridge)) JoinBridgeNeighbours();
  return 1;
}

int CPassiveObject::PlaceCornerOrEdge(int cellX, int cellY, int level, int angle, int variant) {
  // Set first so that PlaceAtCell keeps it; a value outside 0 to 3 is replaced there from the
  // angle.
  pieceVariant = static_cast<int8_t>(variant);
  return PlaceAtCell(cellX, cellY, level, static_cast<uint8_t>(angle), 1);
}

int CPassiveObject::PlaceRailroad(int cellX, int cellY, int level, int height, int angle, int pitchByte,
                                  int rollByte) {
  // Goes straight to the base placement, so the given height, pitch and roll are kept without
  // jitter, sinking or ground fitting. z has to be set before SetCellKinds, which takes the level
  // from it.
  CMapObject::PlaceAtCell(cellX, cellY, level, static_cast<uint8_t>(angle), 1);
  pitch = static_cast<uint8_t>(pitchByte);
  z = static_cast<uint16_t>(height);
  roll = static_cast<uint8_t>(rollByte);
  SetCellKinds(kMarkCode, -1, -1, -1, -1);
  return 1;
}

void CPassiveObject::RemoveFromWorld(int mode) {
  // The reference keeps the piece alive through the base removal, and the map flag is read before
  // that call can change it.
  AddRef();
  bool onMap = (m_flags & kObjectOnMap) != 0;
  CMapObject::RemoveFromWorld(mode);
  if (onMap) SetCellKinds(0, -1, -1, -1, -1);
  // Runs after the cells are cleared, so that the water check sees the kind below the bridge and
  // not the bridge's own mark.
  if (Flags() & kAnyBridge) DropUnitsOnBridge();
  ReleasePersistentRef(this);
}

void CPassiveObject::DropUnitsOnBridge() {
  int level = z >> 13;
  ForFootprintCells(GetFootprint(heading), x >> 8, y >> 8, [&](int qx, int qy, int, int) {
    CRefPtr<CMapObject> unit;
    // With nobody on the cell, a unit nearby that is just entering it counts too, provided the
    // hook is installed. The search stops at the first one found.
    if (!FindUnitOnLevel(qx, qy, level, &unit) && MapHooks().isEnteringCell) {
      for (int ny = qy - 1; ny <= qy + 1 && !unit; ++ny) {
        for (int nx = qx - 1; nx <= qx + 1 && !unit; ++nx) {
          CRefPtr<CMapObject> near;
          if (FindUnitOnLevel(nx, ny, level, &near) && MapHooks().isEnteringCell(near.GetHeldObject(), qx, qy, level))
            unit = near;
        }
      }
    }
    if (!unit) return;
    // Swimmers are spared over water; the return ends only this cell's visit, and the walk goes
    // on.
    if (SwimsAcrossWater(*unit.GetHeldObject()) && IsWaterKind(LevelCellKind(CellWordTable[qy][qx], level))) return;
    unit->TakeDamage(GetPosition(), -1, 0x7FFF, 0, 1);
  });
}

void CPassiveObject::SetCellKinds(int code, int cellX, int cellY, int level, int angle) {
  // A single -1 among the three replaces all of them with the piece's own place; the angle is
  // defaulted separately.
  if (cellX == -1 || cellY == -1 || level == -1) cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  if (angle == -1) angle = heading;
  uint32_t construction = Flags();
  if (construction & kAnyBridge) {
    MarkBridgeSquares(code, cellX, cellY, angle);
  } else if (construction & ePlatform) {
    MarkPlatformSquares(code, cellX, cellY, angle);
  } else {
    MarkFootprint(code, cellX, cellY, level, angle);
  }
}

bool CPassiveObject::SymbolShown() const {
  if (GetMapSymbolCode() == kNoSymbol) return false;
  if ((Flags() & (eRail | eDecoration)) != (eRail | eDecoration)) return true;
  int level = z >> 13, cx = x >> 8, cy = y >> 8;
  int base = level == 0 && IsGridCell(cx, cy) ? TerrainHeights[cy][cx] : kGroundHeight;
  // A rail decoration loses its symbol once it lies 128 units or more below the ground: with a
  // base of 1000 it shows from 873 up.
  return (z & 0x1FFF) > base - 128;
}

void CPassiveObject::MarkFootprint(int code, int cellX, int cellY, int level, int angle) {
  uint32_t construction = Flags();
  uint8_t symbol = GetMapSymbolCode();
  bool symbolShown = SymbolShown();
  int quadrant = (angle >> 6) & 3;
  auto mark = [&](int qx, int qy, int height) {
    if (!(construction & eDecoration)) SetCellLayerKind(code, qx, qy, level, height);
    // Paving counts only where the terrain stands above the liquid. On upper levels marking clears
    // the level's open bit and clearing sets it; on level 0 the cell kind becomes 4 or 0.
    if ((construction & ePaving) && TerrainHeights[qy][qx] > LiquidLevelAt(qx, qy)) {
      uint32_t& word = CellWordTable[qy][qx];
      if (level > 0) {
        word = code ? word & ~LevelOpenBit(level) : word | LevelOpenBit(level);
      } else {
        SetKindNibble(qx, qy, code ? kPavingKind : 0);
      }
      RedrawCell(qx, qy, level);
    }
    // Level 0 uses bit 5, the same as kRailMark, and level 2 uses bit 7, the last one the byte can
    // hold.
    if (construction & eRail) SetRailMark(qx, qy, 1 << (5 + level), code != 0);
    if (symbol != kNoSymbol && symbolShown) DrawMapSymbolAt(symbol, qx, qy, level, code != 0);
  };
  // A one-cell piece marks the given cell itself, so the grid check that ForFootprintCells makes
  // has to be repeated here.
  if (singleCell) {
    if (IsGridCell(cellX, cellY)) mark(cellX, cellY, FootprintHeight(0, 0, 1));
  } else {
    ForFootprintCells(GetFootprint(static_cast<uint8_t>(angle)), cellX, cellY,
                      [&](int qx, int qy, int row, int column) { mark(qx, qy, FootprintHeight(row, column, quadrant)); });
  }
  // Plain decorations do not close links, so the grid needs no rebuild for them; corners, edges
  // and paving still do.
  if ((construction & eDecoration) && !(construction & (eCorner | eEdge | ePaving))) return;
  RebuildAround(cellX, cellY, level, angle);
}

void CPassiveObject::MarkBridgeSquares(int code, int cellX, int cellY, int angle) {
  uint32_t construction = Flags();
  uint8_t symbol = GetMapSymbolCode();
  int quadrant = (angle >> 6) & 3;
  ForFootprintCells(GetFootprint(static_cast<uint8_t>(angle)), cellX, cellY, [&](int qx, int qy, int row, int column) {
    int ground = TerrainHeights[qy][qx], water = LiquidLevelAt(qx, qy);
    if (code) {
      SetKindNibble(qx, qy, kCellKindPassive);
      // A floating deck adds the model's height cell by cell; other bridges lie flat at z.
      int deck = z + ((construction & eFloatingBridge) ? FootprintHeight(row, column, quadrant) : 0);
      LevelHeights[0][qy][qx] = static_cast<uint16_t>(deck);
    } else {
      // The former kind is not stored anywhere, so it is derived again: with terrain at 900 and
      // liquid at 1000 the cell becomes water and its height 900.
      SetKindNibble(qx, qy, water > ground ? kWaterKind : 0);
      LevelHeights[0][qy][qx] = static_cast<uint16_t>(ground);
    }
    RedrawCell(qx, qy, 0);
    SetCellLightLevel(code ? 1 : 0, qx, qy, z - std::max(ground, water));
    if (construction & eRail) SetRailMark(qx, qy, kRailMark, code != 0);
    if (symbol != kNoSymbol) DrawMapSymbolAt(symbol, qx, qy, 0, code != 0);
  });
  RebuildAround(cellX, cellY, 0, angle);
}

void CPassiveObject::MarkPlatformSquares(int code, int cellX, int cellY, int angle) {
  uint32_t construction = Flags();
  uint8_t symbol = GetMapSymbolCode();
  ForFootprintCells(GetFootprint(static_cast<uint8_t>(angle)), cellX, cellY, [&](int qx, int qy, int, int) {
    int ground = TerrainHeights[qy][qx], water = LiquidLevelAt(qx, qy);
    WriteLayerKind(qx, qy, 0, code);
    // A platform is flat, with z as the surface of each cell; clearing puts the terrain height
    // back.
    LevelHeights[0][qy][qx] = static_cast<uint16_t>(code ? z : ground);
    SetCellLightLevel(code ? 1 : 0, qx, qy, z - std::max(ground, water));
    if (construction & eRail) SetRailMark(qx, qy, kRailMark, code != 0);
    if (symbol != kNoSymbol) DrawMapSymbolAt(symbol, qx, qy, 0, code != 0);
  });
  RebuildAround(cellX, cellY, 0, angle);
}

void CPassiveObject::RebuildAround(int cellX, int cellY, int level, int angle) {
  CWorld* world = WorldSlots.current;
  if (!world) return;
  uint32_t footprint = GetFootprint(static_cast<uint8_t>(angle));
  CFootprint print(footprint);
  CGridRect box = FootprintBounds(FootprintToBits(footprint));
  int ox = cellX - print.anchorColumn - 1, oy = cellY - print.anchorRow - 1;
  // The bounds are widened by one on each side so that the cells bordering the footprint are
  // rebuilt as well. Right and bottom are exclusive, hence the emptiness test with >= after
  // clipping.
  CGridRect rect{box.left + ox - 1, box.top + oy - 1, box.right + ox + 1, box.bottom + oy + 1};
  CGridRect area;
  if (GetCurrentWorldArea(&area)) {
    rect.left = std::max(rect.left, area.left);
    rect.top = std::max(rect.top, area.top);
    rect.right = std::min(rect.right, area.right);
    rect.bottom = std::min(rect.bottom, area.bottom);
  }
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  world->RebuildGrid(rect, level, 0);
}

void CPassiveObject::UpdateMapSymbol(int show) {
  if (!SymbolShown()) return;
  uint8_t symbol = GetMapSymbolCode();
  int level = z >> 13;
  if (singleCell) {
    DrawMapSymbolAt(symbol, x >> 8, y >> 8, level, show);
    return;
  }
  ForFootprintCells(GetFootprint(heading), x >> 8, y >> 8,
                    [&](int qx, int qy, int, int) { DrawMapSymbolAt(symbol, qx, qy, level, show); });
}

int CPassiveObject::ClosesLinks(int forPassage) const {
  uint32_t construction = Flags();
  // Decorations close links only as corners or edges, and then only when forPassage is set.
  if (!(construction & eDecoration)) return 1;
  return (construction & (eCorner | eEdge)) && forPassage ? 1 : 0;
}

void CPassiveObject::RestoreAfterLoad() {
  // The marks are written anew from the piece's own position and heading, so a piece that is not
  // on the map must not reach them.
  if (!(m_flags & kObjectOnMap)) return;
  SetCellKinds(kMarkCode, -1, -1, -1, -1);
  AddToSquareCounts();
}

uint8_t CPassiveObject::NearestPoint(int first, bool skipMissing, const CPosition& from, CPosition* out) const {
  int best = -1, bestDistance = 0;
  CPosition bestPoint = GetPosition();
  for (int i = 0; i < 4 && model; ++i) {
    CPosition offset;
    if (!ModelServices().RotateAttachPoint(model, first + i, heading, &offset) && skipMissing) continue;
    CPosition point = Moved(GetPosition(), offset);
    int dx = std::abs(static_cast<int>(point.x) - from.x), dy = std::abs(static_cast<int>(point.y) - from.y);
    // Estimates the distance without a square root: offsets of 300 and 400 give 400 + 150 = 550,
    // where the true length is 500. On a tie the earlier point stays.
    int distance = std::max(dx, dy) + std::min(dx, dy) / 2;
    if (best < 0 || distance < bestDistance) best = i, bestDistance = distance, bestPoint = point;
  }
  *out = bestPoint;  // the piece's own position when it has no usable point
  return static_cast<uint8_t>(best < 0 ? 0 : best);
}

uint8_t CPassiveObject::GetAimPoint(const CPosition& from, CPosition* out) const {
  return NearestPoint(kAimPoint, true, from, out);
}

uint8_t CPassiveObject::GetEffectPoint(const CPosition& from, CPosition* out) const {
  return NearestPoint(kEffectPoint, true, from, out);
}

CGameObject* CPassiveObject::SpawnRemains(int damage, uint32_t damageFlags) {
  if (!(Flags() & (kAnyBridge | ePlatform))) return CGameObject::SpawnRemains(damage, damageFlags);
  int32_t type = record ? record->GetHandleCell(eCellPieceRemains) : -1;
  if (type == -1) return nullptr;
  CGameObject* remains = CreateObjectOfType(type, GetPlayer(), 1);
  if (!remains) return nullptr;
  int cellX = x >> 8, cellY = y >> 8;
  if (auto* piece = dynamic_cast<CPassiveObject*>(remains)) {
    // Calls the base placement by name to skip jitter and sinking. z is copied before the marking,
    // because the platform writer puts it into the grid.
    piece->CMapObject::PlaceAtCell(cellX, cellY, 0, heading, 1);
    piece->z = z;
    piece->MarkPlatformSquares(kMarkCode, cellX, cellY, heading);
    if (damage > 0) piece->TakeDamage(GetPosition(), -1, damage, 0, damageFlags);
  } else if (IsKindOf(remains->GetClassId(), kClassIdDebris)) {
    if (ObjectHooks().launchDebris) ObjectHooks().launchDebris(remains, GetPosition(), GetAngles());
  } else {
    remains->SetPosition(GetPosition(), CAngles{heading, 0, 0}, 1);
  }
  // Tested before the release, which may delete the remains: the pointer is returned only if the
  // map or another reference still holds them.
  bool held = (remains->GetFlags() & kObjectOnMap) || remains->GetRefCount() > 1;
  ReleasePersistentRef(remains);
  return held ? remains : nullptr;
}

void CPassiveObject::UpdateLights() {
  // A day is 16384 clock steps, cut into 256 parts of 64. Lights are off in parts 81 to 194 and on
  // below 70 or above 205; in the parts between they switch at random.
  int t = static_cast<int>((DayClock >> 6) & 0xFF);
  // A draw of r <= 3275 switches: 0x7FFF / ((r + 1) x 10) is then not 0.
  auto switches = [] { return 0x7FFF / ((GameGenerator.Next() + 1) * 10) != 0; };
  if (t >= 81 && t <= 194) {
    lights = 0;
  } else if (t < 70 || t > 205) {
    lights = 0xFF;
  } else if (t <= 80) {
    // The state is tested first, so no random number is drawn once the lights have switched.
    if (lights && switches()) lights = 0;
  } else if (!lights && switches()) {
    lights = 0xFF;
  }
}

int CPassiveObject::Export(CNarrowStr* line) {
  uint32_t construction = Flags();
  const CParamRecord* type = GetParamRecord(typeId);
  const char* name = type ? type->GetName() : nullptr;
  if (!name) return 0;
  int cx = x >> 8, cy = y >> 8;
  // The first matching group decides the line, so a bridge that also carries rails is written as a
  // bridge. Pieces in none of the groups write nothing and return 0.
  if (construction & kAnyBridge) {
    FormatString(*line, "bridge %s %d, %d, %d, %d, %d", name, cx, cy, heading, z, pieceVariant);
  } else if (construction & (eCorner | eEdge)) {
    FormatString(*line, "CornerOrEdge %s %d, %d, %d, %d, %d", name, cx, cy, z >> 13, heading, pieceVariant);
  } else if (construction & (eRail | eRailLine)) {
    FormatString(*line, "railroad %s %d, %d, %d, %d, %d, %d, %d", name, cx, cy, z >> 13, heading, z, pitch, roll);
  } else {
    return 0;
  }
  return 1;
}

namespace {

CPassiveObject* AsPiece(CGameObject* object) { return dynamic_cast<CPassiveObject*>(object); }

void PlaceBridgeLine(CGameObject* object, int cellX, int cellY, int a, int b, int c) {
  // An object of another class fails the cast, and the line then has no effect.
  if (CPassiveObject* piece = AsPiece(object)) piece->PlaceBridge(cellX, cellY, a, b, c);
}

void PlaceCornerOrEdgeLine(CGameObject* object, int cellX, int cellY, int a, int b, int c) {
  if (CPassiveObject* piece = AsPiece(object)) piece->PlaceCornerOrEdge(cellX, cellY, a, b, c);
}

void PlaceRailroadLine(CGameObject* object, int cellX, int cellY, int level, int height, int angle, int p,
                       int r) {
  if (CPassiveObject* piece = AsPiece(object)) piece->PlaceRailroad(cellX, cellY, level, height, angle, p, r);
}

int ExportPieceLine(CGameObject* object, CNarrowStr* line) {
  CPassiveObject* piece = AsPiece(object);
  return piece ? piece->Export(line) : 0;
}

int PieceTopHeight(const CMapObject* object) {
  // Only floating bridges differ from plain z here; other map objects answer with z directly, so
  // the object must not be null.
  auto* piece = dynamic_cast<const CPassiveObject*>(object);
  return piece ? piece->GetAbsoluteHeight() : object->z;
}

}  // namespace

void InstallPassiveObjectHooks() {
  // The placement lines and the map code reach pieces through these hooks, so this has to run
  // before either needs them.
  CPlacementHooks& placement = PlacementHooks();
  placement.placeBridge = PlaceBridgeLine;
  placement.placeCornerOrEdge = PlaceCornerOrEdgeLine;
  placement.placeRailroad = PlaceRailroadLine;
  placement.exportPiece = ExportPieceLine;
  MapHooks().passiveTopHeight = PieceTopHeight;
}
