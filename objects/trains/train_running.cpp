// The train's tick: running and braking with the rail ahead checked, the chain's move with its
// reserved cells, hits ahead and under, the derailed fall, and leaving and re-entering the level.
#include <algorithm>
#include <cstdlib>

#include "objects/trains/train.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/unit_base.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

// Moves whole trains from their front car. Tick chooses by state, the running and braking steps
// set a speed, and CanMove passes it to MoveCar for each car from front to back; cars that follow
// do nothing of their own but animate. MoveCar fits the car to the rails, moves its reserved cell
// and position, and then deals with what it hits. The cell marks written by MarkTrainCell are
// shared with the rest of the map, so they must be cleared and set in step with the position.
// LeaveLevel takes a chain off the map and ReEnterLevel puts it back at the opposite edge.
constexpr int kLevelStep = 8192;
constexpr int kTrainMark = 3;  // occupancy code of a cell under or reserved by a car
constexpr int kWarningTicks = 50;
constexpr int kUnitReach = 127;
constexpr int kLightAbove = 384;
constexpr uint8_t kNoSymbol = 0xFF;

// Indexed by direction, 0 to 3 for north, east, south and west; y grows to the south.
constexpr int kStepX[4] = {0, 1, 0, -1};
constexpr int kStepY[4] = {-1, 0, 1, 0};

bool NorthSouth(int towards) { return (towards & 1) == 0; }

CPosition MovedAlong(const CPosition& from, int towards, int distance) {
  // The sums are cut to 16 bits, so a step over the low edge would come out at the far side.
  // CanMove checks the front car with StaysOnGrid beforehand.
  return {static_cast<uint16_t>(from.x + kStepX[towards] * distance),
          static_cast<uint16_t>(from.y + kStepY[towards] * distance), from.z};
}

// Whether the cell at `distance` along the direction from the position stays on the grid.
bool StaysOnGrid(const CPosition& from, int towards, int distance, int* cellX, int* cellY) {
  int64_t px = from.x + int64_t{kStepX[towards]} * distance,
          py = from.y + int64_t{kStepY[towards]} * distance;
  if (px < 0 || py < 0 || px >= kGridCells * 256 || py >= kGridCells * 256) return false;
  *cellX = static_cast<int>(px >> 8);
  *cellY = static_cast<int>(py >> 8);
  return true;
}

// The position's fraction within its cell along the axis of travel.
int FractionAlong(const CPosition& position, int towards) {
  return NorthSouth(towards) ? position.y & 0xFF : position.x & 0xFF;
}

// The distance travelled along the direction, growing as the car moves on.
int Progress(const CPosition& position, int towards) {
  int along = NorthSouth(towards) ? position.y : position.x;
  // North and west lower the coordinate, so it is negated there and progress grows in all four
  // directions.
  return towards == 0 || towards == 3 ? -along : along;
}

// How many cell centres lie behind the progress value (the centre itself counts as passed
// once the car has moved beyond it).
int CentresBehind(int progress) {
  int shifted = progress - 129;
  // Division rounds toward zero, so the negative branch is written to round down. Eastbound, 128
  // gives -1 and 129 gives 0: the centre is crossed on the step that leaves it.
  return shifted >= 0 ? shifted / 256 : -((255 - shifted) / 256);
}

bool PastCentre(int fraction, int towards) {
  // A car exactly on the centre, at 128, is neither past it nor short of it.
  return towards == 0 || towards == 3 ? fraction < 128 : fraction > 128;
}
bool ShortOfCentre(int fraction, int towards) {
  return towards == 0 || towards == 3 ? fraction > 128 : fraction < 128;
}

bool CellTaken(int cellX, int cellY, int level) {
  uint32_t word = CellWordTable[cellY][cellX];
  // On the ground level a passive piece also takes the cell, even when the layer kind is 0.
  return LayerKindOf(word, level) != 0 || (level == 0 && CellKindNibble(word) == kCellKindPassive);
}

// The passive piece (not a car) standing on the cell at the level; null when none.
CPassiveObject* PieceOn(int cellX, int cellY, int level) {
  CPassiveObject* found = nullptr;
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    auto* piece = dynamic_cast<CPassiveObject*>(entry);
    // Cars are passive pieces too and are skipped, so that a car over a rail does not hide what it
    // stands on.
    if (!piece || dynamic_cast<CTrain*>(piece)) return false;
    if ((piece->x >> 8) != cellX || (piece->y >> 8) != cellY || (piece->z >> 13) != level) return false;
    found = piece;
    return true;
  });
  return found;
}

bool UnderRailLine(int cellX, int cellY, int level) {
  CPassiveObject* piece = PieceOn(cellX, cellY, level);
  return piece && (piece->Flags() & eRailLine);
}

// Calls visit(cellX, cellY, height) for each footprint cell of the car at the cell.
template <class Visit>
void ForEachCarCell(const CTrain& car, int cellX, int cellY, uint8_t angle, Visit visit) {
  if (car.singleCell) {
    if (IsGridCell(cellX, cellY)) visit(cellX, cellY, car.FootprintHeight(0, 0, 1));
    return;
  }
  CFootprint print(car.GetFootprint(angle));
  int quadrant = (angle >> 6) & 3;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (!print.Has(row, column)) continue;
      // The footprint's anchor lies on the car's cell: with anchor row 1, row 0 is one cell to the
      // north.
      int qx = cellX - print.anchorColumn + column, qy = cellY - print.anchorRow + row;
      if (IsGridCell(qx, qy)) visit(qx, qy, car.FootprintHeight(row, column, quadrant));
    }
  }
}

// The chain from the front car, each car with a reference the caller drops with ReleaseChain.
int GatherChain(CTrain* front, CTrain* (&cars)[kMaxTrainCars]) {
  int count = 0;
  ForEachCarOf(front, [&](CTrain* car) {
    // A car can be destroyed while the chain is being moved or removed; the reference keeps its
    // pointer good until ReleaseChain.
    car->AddRef();
    cars[count++] = car;
  });
  return count;
}

void ReleaseChain(CTrain* (&cars)[kMaxTrainCars], int count) {
  for (int i = 0; i < count; ++i) ReleasePersistentRef(cars[i]);
}

int ObjectDistance(const CPosition& a, const CPosition& b) {
  int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
  // Estimates the distance without a square root: 100 and 60 apart gives 100 + 30 = 130.
  return std::max(dx, dy) + std::min(dx, dy) / 2;
}

}  // namespace

int CTrain::CheckRailAhead(int cells, int towards, int* passed, int* occupied) const {
  *passed = 0;
  *occupied = 0;
  int cx = x >> 8, cy = y >> 8, level = z >> 13;
  CWorld* world = FindWorldAt(cx, cy);
  if (!world) return eRailMissing;
  for (int i = 1; i <= cells; ++i) {
    // Counting begins beyond the front edge: northbound from row 20 with length 1, the first cell
    // asked is row 18.
    int qx = cx + kStepX[towards] * (length + i), qy = cy + kStepY[towards] * (length + i);
    // The edge is tested before the rail, so a cell outside the world reports the edge and not
    // missing rail.
    if (!world->area.Contains(qx, qy)) return eRailAtEdge;
    if (!FindRailPiece(qx, qy, level, heading)) return eRailMissing;
    ++*passed;
    // An occupied cell is noted but does not end the check; the callers use it for a warning or
    // ignore it.
    if (CellTaken(qx, qy, level)) *occupied = 1;
  }
  return eRailClear;
}

int CTrain::IsOnRail(bool everyCell) const {
  int level = z >> 13, on = 0, off = 0;
  ForEachCarCell(*this, x >> 8, y >> 8, heading,
                 [&](int qx, int qy, int) { (FindRailPiece(qx, qy, level, heading) ? on : off)++; });
  // The test for at least one rail cell makes a car with no cell on the grid count as off the
  // rails.
  return everyCell ? off == 0 && on > 0 : on > 0;
}

int CTrain::IsInTunnel(const CPosition& position) const {
  int level = position.z >> 13, height = position.z - level * kLevelStep, cells = 0, covered = 0;
  ForEachCarCell(*this, position.x >> 8, position.y >> 8, heading, [&](int qx, int qy, int) {
    int floor = level == 0 ? TerrainHeights[qy][qx] : kGroundHeight;
    ++cells;
    // A cell covers the car when its floor lies at least 128 above the car's height in the level.
    // One uncovered cell is enough to put the car outside the tunnel.
    if (floor - 128 >= height) ++covered;
  });
  return cells > 0 && covered == cells ? 1 : 0;
}

int CTrain::Tick(int step) {
  if (CWorld* world = FindWorldAt(x >> 8, y >> 8)) {
    if (m_movedOnTick == world->tickCount) return 1;  // moved on into a square ticked later
    m_movedOnTick = world->tickCount;
  }
  AnimateAndLight(step);
  switch (state) {
    case eStopped:
      // The wait is counted down first, and Start is tried once it is over. A failed start clears
      // the order, so the shuttle ends there.
      if (startMode == eModeShuttle && --countdown < 1 && !Start(destX, destY, eModeShuttle, startDelay))
        ClearOrder();
      break;
    case eRunning: TickRunning(); break;
    case eBraking: TickBraking(); break;
    case eDerailed: TickDerailed(); break;
    default: break;
  }
  return IsAlive() ? 1 : 0;
}

void CTrain::Warn() {
  // Warnings sound at least 51 ticks apart: after one at tick 100 the next can come at 151. The
  // sum is made in 64 bits so it cannot overflow.
  if (int64_t{GameTick} <= int64_t{lastWarning} + kWarningTicks) return;
  lastWarning = static_cast<int32_t>(GameTick);
  TriggerSoundEvent(1);
}

void CTrain::Brake() {
  state = eBraking;
  // A countdown of 0 lets the first braking tick lower the speed at once.
  countdown = 0;
}

void CTrain::TickRunning() {
  int passed = 0, occupied = 0;
  int64_t ahead = std::min<int64_t>(BrakingDistance(MaxSpeed()), kGridCells);
  int result = CheckRailAhead(static_cast<int>(ahead), direction, &passed, &occupied);
  if (occupied) Warn();
  int cx = x >> 8, cy = y >> 8;
  if (startMode == eModeLeave || startMode == eModeLeaveRunning) {
    // A leaving train runs on while there is rail before the edge and goes when none is left.
    if (result == eRailAtEdge && passed == 0) return LeaveLevel();
    if (result == eRailMissing) {
      CWorld* world = FindWorldAt(cx, cy);
      const CGridRect* a = world ? &world->area : nullptr;
      int m = world ? world->margin : 0;
      // Missing rail brakes the train well inside the world, but in the margin band the train runs
      // to the last rail and leaves there. With a left edge of 0 and a margin of 8, column 9 is
      // inside and column 8 is in the band.
      if (a && a->left + m < cx && cx < a->right - m - 1 && a->top + m < cy && cy < a->bottom - m - 1) {
        Warn();
        Brake();
      } else if (passed == 0) {
        return LeaveLevel();
      }
    }
  } else if (result != eRailClear) {
    // A shuttle cut short becomes a plain trip, so StopChain does not hand the train to its other
    // locomotive.
    if (startMode == eModeShuttle && destX != -1) startMode = eModeToDestination;
    Warn();
    Brake();
  } else if (destX != -1) {
    int64_t remaining = direction == 0   ? int64_t{cy} - destY - length
                        : direction == 1 ? int64_t{destX} - length - cx
                        : direction == 2 ? int64_t{destY} - length - cy
                                         : int64_t{cx} - length - destX;
    // Compares the cells from the front edge to the destination with what the present speed needs:
    // at speed 32, which needs 5 cells, braking begins with 4 left.
    if (remaining < BrakingDistance(speed)) {
      Warn();
      Brake();
    }
  }
  // The state is asked again because the checks above may have begun to brake. The countdown of 2
  // raises the speed by 1 every second tick.
  if (state == eRunning && speed < MaxSpeed() && --countdown <= 0) {
    countdown = 2;
    ++speed;
  }
  // The train moves in this tick even when it has just begun to brake.
  CanMove(speed);
}

void CTrain::TickBraking() {
  if (speed < 1) return StopChain();
  if (--countdown <= 0) {
    countdown = 2;
    --speed;
  }
  int next = speed, stepSize = speed;
  // Below speed 4 the train creeps on to a cell centre. Northbound at fraction 130 the gap is 2,
  // at 100 it is 228 to the next cell's centre; exactly on a centre it is a full 256.
  if (next < 4) {
    int f = FractionAlong(GetPosition(), direction);
    int gap =
        direction == 0 || direction == 3 ? (f > 128 ? f - 128 : f + 128) : (f < 128 ? 128 - f : 384 - f);
    if (gap < 4) {
      // The last piece is covered in one step that lands on the centre, and speed 0 makes the next
      // tick stop the chain.
      stepSize = gap;
      next = 0;
    } else {
      stepSize = 3;
      next = std::max(next, 1);  // only a stop on a centre ends the creep
    }
  }
  // A hit during the move may destroy this car, and its state is read afterwards.
  AddRef();
  CanMove(stepSize);
  // MoveCar has overwritten the speed with the step, so the braking speed is put back, unless the
  // car left the braking state, for instance by derailing.
  if (state == eBraking) speed = next;
  ReleasePersistentRef(this);
}

void CTrain::BecomeStopped() {
  state = eStopped;
  speed = 0;
  ClearSoundEvents(16);
  RemoveEffect();
}

void CTrain::StopChain() {
  // Read before the orders are cleared below.
  bool shuttle = startMode == eModeShuttle && (Flags() & eLocomotive);
  CTrain* last = this;
  ForEachCarOf(this, [&](CTrain* car) {
    last = car;
    car->BecomeStopped();
  });
  if (shuttle && (last->Flags() & eLocomotive)) {
    // The locomotive at the other end runs the train back after the delay.
    int toX = returnX, toY = returnY, delay = startDelay;
    // The last car may be this one, and clearing would wipe the return cell and the delay; hence
    // the copies above.
    last->ClearOrder();
    last->startMode = eModeShuttle;
    last->destX = toX;
    last->destY = toY;
    last->startDelay = delay;
    last->countdown = delay;
  }
  ClearOrder();  // a lone locomotive's return order goes with its finished one
}

int CTrain::CanMove(int step) {
  int cellX = 0, cellY = 0;
  CWorld* world = FindWorldAt(x >> 8, y >> 8);
  // The front car's next cell must lie on the grid and in the same world, or the whole chain stays
  // where it is.
  if (!world || !StaysOnGrid(GetPosition(), direction, step, &cellX, &cellY) ||
      !world->area.Contains(cellX, cellY))
    return 0;
  CTrain* cars[kMaxTrainCars];
  int count = GatherChain(this, cars);
  int moved = 1;
  // The first car that derails or is destroyed ends the loop, and the cars behind it do not move
  // in this tick.
  for (int i = 0; i < count && moved; ++i) moved = cars[i]->MoveCar(step);
  ReleaseChain(cars, count);
  return moved;
}

int CTrain::MoveCar(int step) {
  // Stored in each car, so a car that derails slides on at the speed the train had.
  speed = step;
  if (!IsOnRail(true)) {
    // The car is cut out of the chain, and the car behind it starts to brake as a front car of its
    // own. The countdown then serves as the fall's tick count in TickDerailed.
    UncoupleAll(false);
    countdown = 0;
    state = eDerailed;
    return 0;
  }
  CPosition from = GetPosition(), to = MovedAlong(from, direction, step);
  FitToRails(&to);
  // Must be known before the cells are marked, since MarkTrainCell sets no marks for a car in a
  // tunnel.
  inTunnel = IsInTunnel(to);
  // The first and last cars hold reserved cells; a car between two others has none to move along.
  bool endCar = !CarAhead() || !CarBehind();
  if (!endCar) {
    if (!inTunnel && !HitUnder()) return 0;
    SetPosition(to, GetAngles(), 3);
    return 1;
  }
  bool front = !CarAhead();
  // Works from the old position and the old level, so it comes before SetPosition.
  UpdateReservation(from, to);
  SetPosition(to, GetAngles(), 3);
  if (front && !inTunnel && !HitAhead()) return 0;
  if (!inTunnel && !HitUnder()) return 0;
  return 1;
}

void CTrain::FitToRails(CPosition* to) {
  bool northSouth = NorthSouth(direction);
  CGridRect cells = CarRect(to->x >> 8, to->y >> 8, heading);
  // The car's distance from its cell centre, -128 to 127, shifts the whole footprint to where the
  // car really is.
  int offset = (northSouth ? to->y & 0xFF : to->x & 0xFF) - 128;
  int low = (northSouth ? cells.top : cells.left) * 256 + offset;
  int high = (northSouth ? cells.bottom : cells.right) * 256 - 1 + offset;
  int middle = low + (high - low + 1) / 2, f = middle & 0xFF, q = middle >> 8;
  int other = northSouth ? to->x >> 8 : to->y >> 8, level = to->z >> 13;
  auto pieceAt = [&](int along) {
    return northSouth ? FindRailPiece(other, along, level, heading)
                      : FindRailPiece(along, other, level, heading);
  };
  auto pitchOf = [&](const CPassiveObject* piece) {
    int p = static_cast<int8_t>(piece->pitch);
    return piece->heading == heading ? p : -p;
  };
  CPassiveObject* first = pieceAt(q);
  CPassiveObject* second = f < 128 ? pieceAt(q - 1) : f > 128 ? pieceAt(q + 1) : nullptr;
  // The weights of the two pieces add up to 256. A one-cell car at fraction 192 takes 192 from its
  // own piece and 64 from the next: heights 100 and 164 give 116.
  int firstWeight = f < 128 ? 128 + f : 384 - f;
  if (first && second) {
    int secondWeight = 256 - firstWeight;
    to->z = static_cast<uint16_t>((first->z * firstWeight + second->z * secondWeight) / 256);
    pitch = static_cast<uint8_t>((pitchOf(first) * firstWeight + pitchOf(second) * secondWeight) / 256);
  } else if (first || second) {
    // With one piece its values are taken whole; with none, height and pitch stay as they were.
    CPassiveObject* only = first ? first : second;
    to->z = only->z;
    pitch = static_cast<uint8_t>(pitchOf(only));
  }
}

void CTrain::UpdateReservation(const CPosition& from, const CPosition& to) {
  bool noAhead = !CarAhead(), noBehind = !CarBehind();
  int level = z >> 13, cx = from.x >> 8, cy = from.y >> 8;
  CGridRect rect = CarRect(cx, cy, heading);
  auto centre = [&] {
    // One pair of fields serves both ends. A lone car past a centre first frees the cell behind it
    // and then reserves the one ahead.
    if (noBehind) ClearReservation();
    if (!noAhead) return;
    int qx = direction == 1 ? rect.right : direction == 3 ? rect.left - 1 : cx;
    int qy = direction == 0 ? rect.top - 1 : direction == 2 ? rect.bottom : cy;
    if (IsGridCell(qx, qy)) {
      MarkTrainCell(1, qx, qy, level, FootprintHeight(0, 0, 1));
      reservedX = qx, reservedY = qy;
    }
  };
  auto boundary = [&] {
    if (noAhead) reservedX = reservedY = -1;  // the cell is under the footprint now
    if (!noBehind) return;
    // The cell just left stays marked as the rear reservation until the last car passes the next
    // centre.
    reservedX = direction == 1 ? rect.left : direction == 3 ? rect.right - 1 : cx;
    reservedY = direction == 0 ? rect.bottom - 1 : direction == 2 ? rect.top : cy;
  };
  int p0 = Progress(from, direction), p1 = Progress(to, direction);
  bool centreCrossed = CentresBehind(p1) != CentresBehind(p0);
  bool boundaryCrossed = (from.x >> 8) != (to.x >> 8) || (from.y >> 8) != (to.y >> 8);
  // A long step can cross both a centre and a boundary, and they must be handled in the order met.
  // Eastbound from 100 to 300 the centre at 128 comes before the boundary at 256; from 200 to 440
  // the boundary comes first.
  bool centreFirst = !PastCentre(FractionAlong(from, direction), direction);
  if (centreCrossed && centreFirst) centre();
  if (boundaryCrossed) boundary();
  if (centreCrossed && !centreFirst) centre();
}

void CTrain::ClearReservation() {
  if (reservedX != -1) MarkTrainCell(0, reservedX, reservedY, z >> 13, 0);
  reservedX = reservedY = -1;
}

void CTrain::ReserveAhead() {
  int cx = x >> 8, cy = y >> 8, f = FractionAlong(GetPosition(), direction);
  CGridRect rect = CarRectHere();
  int qx = -1, qy = -1;
  // Sets up the reservation that steady running would have left, for a car that has just become an
  // end. A front car past the centre holds the cell ahead, a last car short of it the cell behind.
  // A car cannot be both, so one cell is enough.
  if (!CarAhead() && PastCentre(f, direction)) {
    qx = direction == 1 ? rect.right : direction == 3 ? rect.left - 1 : cx;
    qy = direction == 0 ? rect.top - 1 : direction == 2 ? rect.bottom : cy;
  }
  if (!CarBehind() && ShortOfCentre(f, direction)) {
    qx = direction == 1 ? rect.left - 1 : direction == 3 ? rect.right : cx;
    qy = direction == 0 ? rect.bottom : direction == 2 ? rect.top - 1 : cy;
  }
  if (qx != -1 && IsGridCell(qx, qy)) {
    ClearReservation();
    MarkTrainCell(1, qx, qy, z >> 13, FootprintHeight(0, 0, 1));
    reservedX = qx, reservedY = qy;
  }
  SetCellMarks(1);
}

int CTrain::TakeHit(CMapObject* object, bool slows) {
  // Each side takes the other's full hit points as damage; both are read before either is hurt.
  int mine = GetMaxHP(), theirs = object->GetMaxHP();
  object->TakeDamage(GetPosition(), -1, mine, 0, 1);
  if (TakeDamage(object->GetPosition(), -1, theirs, 0, 1) || !IsAlive()) return 0;
  // The marks are written again, so these cells carry the car's values whatever the hit did to
  // them.
  if (reservedX != -1) MarkTrainCell(1, reservedX, reservedY, z >> 13, FootprintHeight(0, 0, 1));
  SetCellMarks(1);
  // A third of the speed is lost but at least 1 remains: 30 becomes 20, and 1 stays 1.
  if (slows) speed = std::max(1, speed - speed / 3);
  return 1;
}

int CTrain::HitAhead() {
  CGridRect body = GetFootprintAreaAt(GetPosition(), heading);
  if (singleCell) {
    // A one-cell car has no shaped footprint, so a box one cell wide is laid around its real
    // position.
    int fx = (x & 0xFF) - 128, fy = (y & 0xFF) - 128, cx = x >> 8, cy = y >> 8;
    body = {cx * 256 + fx, cy * 256 + fy, cx * 256 + 255 + fx, cy * 256 + 255 + fy};
  }
  CPosition point{x, y, z};
  // A top edge below 0 would wrap to the far side of the grid in 16 bits.
  if (direction == 0) point.y = static_cast<uint16_t>(std::max(0, body.top));
  if (direction == 1) point.x = static_cast<uint16_t>(body.right);
  if (direction == 2) point.y = static_cast<uint16_t>(body.bottom);
  if (direction == 3) point.x = static_cast<uint16_t>(std::max(0, body.left));
  CMapObject* hit = FindObjectAtPoint(point);
  if (!hit) return 1;
  // The car may be destroyed by its own hit and is released after the result is taken.
  AddRef();
  int alive = TakeHit(hit, true);
  ReleasePersistentRef(hit);
  ReleasePersistentRef(this);
  return alive;
}

int CTrain::HitUnder() {
  int level = z >> 13, alive = 1;
  CMapObject* units[16];
  int count = 0;
  ForEachCarCell(*this, x >> 8, y >> 8, heading, [&](int qx, int qy, int) {
    CRefPtr<CMapObject> unit;
    // A footprint has at most 4 by 4 cells, so 16 places are enough.
    if (count < 16 && FindUnitOnLevel(qx, qy, level, &unit)) {
      // The smart pointer lets go at the end of the visit, so the list takes a reference of its
      // own. The units are gathered first, because damage may change the cells being walked.
      unit->AddRef();
      units[count++] = unit.GetHeldObject();
    }
  });
  AddRef();
  for (int i = 0; i < count; ++i) {
    // Once the car is destroyed the remaining units are released without being hit.
    if (alive) alive = TakeHit(units[i], state == eRunning);
    ReleasePersistentRef(units[i]);
  }
  ReleasePersistentRef(this);
  return alive;
}

CMapObject* CTrain::FindObjectAtPoint(const CPosition& point) const {
  CWorld* world = FindWorldAt(x >> 8, y >> 8);
  int cx = point.x >> 8, cy = point.y >> 8, level = point.z >> 13;
  if (!world || !world->area.Contains(cx, cy) || !CellTaken(cx, cy, level)) return nullptr;
  const CGridRect& area = world->area;
  int sx0 = cx >> 2, sx1 = sx0, sy0 = cy >> 2, sy1 = sy0;
  // Objects are listed by squares of 4 cells, and one standing across a square's edge may be
  // listed in the neighbour: for column 8 square 1 is searched along with square 2.
  if ((cx & 3) == 0 && area.Contains(cx - 1, cy)) --sx0;
  if ((cx & 3) == 3 && area.Contains(cx + 1, cy)) ++sx1;
  if ((cy & 3) == 0 && area.Contains(cx, cy - 1)) --sy0;
  if ((cy & 3) == 3 && area.Contains(cx, cy + 1)) ++sy1;
  auto matches = [&](CMapObject& object) {
    if (&object == this || !object.IsAlive() || !object.IsBlocking()) return false;
    // Aircraft in the air are passed under.
    if ((IsAirUnit(object) || object.IsAircraft()) && !object.IsLanded()) return false;
    auto* piece = dynamic_cast<CPassiveObject*>(&object);
    if (piece && (piece->Flags() & (eRail | eRailLine))) return false;
    if ((object.z >> 13) != level) return false;
    if (IsKindOf(object.GetClassId(), kClassIdUnitBase))
      return ObjectDistance(object.GetPosition(), point) <= kUnitReach;
    if (auto* car = dynamic_cast<CTrain*>(&object)) {
      CGridRect body = car->GetFootprintAreaHere();
      // Cars are tested by their exact body and not by cell, because they stand between cells
      // while moving. Derailed ones are not run into.
      return car->state != eDerailed && point.x >= body.left && point.x < body.right && point.y >= body.top &&
             point.y < body.bottom;
    }
    if (object.singleCell) return (object.x >> 8) == cx && (object.y >> 8) == cy;
    return object.FootprintHas(cx - (object.x >> 8), cy - (object.y >> 8)) != 0;
  };
  CMapObject* found = nullptr;
  for (int sy = sy0; sy <= sy1 && !found; ++sy) {
    for (int sx = sx0; sx <= sx1 && !found; ++sx) {
      WalkSquareList(sx, sy, [&](CGameObject* entry) {
        auto* object = dynamic_cast<CMapObject*>(entry);
        if (!object || !matches(*object)) return false;
        found = object;
        return true;
      });
    }
  }
  if (found) found->AddRef();
  return found;
}

void CTrain::TickDerailed() {
  int cx = x >> 8, cy = y >> 8, level = z >> 13;
  CWorld* world = FindWorldAt(cx, cy);
  int floor = level == 0 ? TerrainHeights[cy][cx] : kGroundHeight;
  // A derailed car that reaches the floor, or is outside the worlds, takes its full hit points as
  // damage.
  if (!world || z - level * kLevelStep < floor) {
    TakeDamage(GetPosition(), -1, GetMaxHP(), 0, 1);
    return;
  }
  const CGridRect& a = world->area;
  bool onLastRow = direction == 0   ? cy == a.top
                   : direction == 1 ? cx == a.right - 1
                   : direction == 2 ? cy == a.bottom - 1
                                    : cx == a.left;
  bool sliding = !onLastRow && !PastCentre(FractionAlong(GetPosition(), direction), direction);
  CPosition to = onLastRow ? GetPosition() : MovedAlong(GetPosition(), direction, speed);
  CGridRect rect = CarRectHere();
  int longSide = NorthSouth(direction) ? rect.bottom - rect.top : rect.right - rect.left;
  // The fall starts at once for a one-cell car. A longer one first slides level until it is past
  // the centre, on the last row or wholly off the rail; once begun, the fall goes on.
  if (countdown > 0 || longSide == 1 || !sliding || !IsOnRail(false)) ++countdown;
  // The drop grows by 7 each tick: 7, then 14, then 21. A height of 20 with a drop of 21 is below
  // 0 and would wrap if stored.
  int fallen = z - 7 * countdown;
  if (fallen < 0) {  // below the lowest level: the ground is met
    TakeDamage(GetPosition(), -1, GetMaxHP(), 0, 1);
    return;
  }
  to.z = static_cast<uint16_t>(fallen);
  int tilt = static_cast<int8_t>(pitch);
  // The nose dips when the car moves the way it faces and rises when it moves backwards, until the
  // tilt reaches 16 either way.
  if (countdown > 0 && std::abs(tilt) < 16) tilt += direction == ((heading >> 6) & 3) ? -1 : 1;
  bool newCell = (to.x >> 8) != cx || (to.y >> 8) != cy;
  if (newCell) {
    // The old cells must be cleared before SetPosition, since the marks are found from the car's
    // present position.
    ClearReservation();
    SetCellMarks(0);
  }
  SetPosition(to, CAngles{heading, static_cast<uint8_t>(tilt), roll}, 3);
  if (newCell) SetCellMarks(1);
}

void CTrain::LeaveLevel() {
  CTrain* cars[kMaxTrainCars];
  int count = GatherChain(this, cars);
  bool comesBack = startDelay >= 0;
  for (int i = 0; i < count; ++i) {
    // All cars change state before the first is removed; otherwise the uncoupling in mode 2 would
    // find following cars and set them braking.
    cars[i]->state = eOffLevel;
    cars[i]->speed = 0;
    cars[i]->ClearSoundEvents(16);
    cars[i]->RemoveEffect();
  }
  // A delay of 0 or more means the train returns, so mode 1 keeps its couplings; a negative delay
  // takes the chain apart for good.
  for (int i = 0; i < count; ++i) cars[i]->RemoveFromWorld(comesBack ? 1 : 2);
  if (comesBack) {
    if (CWorld* world = FindWorldAt(x >> 8, y >> 8)) {
      countdown = startDelay;
      world->AddTrain(this);
    }
  }
  ReleaseChain(cars, count);
}

int CTrain::ReEnterLevel(CWorld* world) {
  // Returning 1 keeps the train waiting: with a countdown of 3 the third call goes on to place it.
  if (countdown-- >= 2) return 1;
  CTrain* cars[kMaxTrainCars];
  int count = GatherChain(this, cars);
  auto stayAway = [&] {
    // Nothing brings the train back: its couplings go, so its cars are freed with it.
    for (int i = 0; i < count; ++i) cars[i]->ReleaseLinks(0);
    ReleaseChain(cars, count);
    return 0;
  };
  int total = 0;
  for (int i = 0; i < count; ++i) total += cars[i]->FootprintLength();
  const CGridRect& a = world->area;
  int m = world->margin, level = z >> 13;
  bool northSouth = NorthSouth(direction);
  // The train enters at the edge opposite to its travel: eastbound at the left column.
  int qx = direction == 1 ? a.left : direction == 3 ? a.right - 1 : x >> 8;
  int qy = direction == 0 ? a.bottom - 1 : direction == 2 ? a.top : y >> 8;
  int found = 0, lastX = -1, lastY = -1;
  for (; a.Contains(qx, qy) && found < total; qx += kStepX[direction], qy += kStepY[direction]) {
    if (FindRailPiece(qx, qy, level, heading) && !CellTaken(qx, qy, level)) {
      ++found, lastX = qx, lastY = qy;
      continue;
    }
    bool inBand =
        northSouth ? a.top + m < qy && qy < a.bottom - m - 1 : a.left + m < qx && qx < a.right - m - 1;
    // Gaps are allowed in the margin band before the first free rail cell. A gap after it, or one
    // further in, keeps the train away.
    if (found > 0 || inBand) return stayAway();
  }
  if (found < total) return stayAway();
  int placeX[kMaxTrainCars], placeY[kMaxTrainCars];
  // The last cell found is for the front edge, so the front car's own cell lies its length behind
  // it.
  placeX[0] = lastX - kStepX[direction] * length;
  placeY[0] = lastY - kStepY[direction] * length;
  for (int i = 1; i < count; ++i) {
    // The cars still hold their positions from before they left, and the spacing between them is
    // carried over: an x difference of -256 puts the next car one column to the west.
    placeX[i] = placeX[i - 1] + ((cars[i]->x - cars[i - 1]->x) >> 8);
    placeY[i] = placeY[i - 1] + ((cars[i]->y - cars[i - 1]->y) >> 8);
  }
  for (int i = 0; i < count; ++i) {
    cars[i]->state = eStopped;
    cars[i]->speed = 0;
    // Placed without coupling, because the links and lengths were kept while the train was away.
    cars[i]->PlaceCar(placeX[i], placeY[i], level, cars[i]->heading, 0);
  }
  // Start needs stopped cars on the map, so it follows the placing. When it succeeds the train
  // enters at full speed; in leave mode it stays where it was placed.
  if (startMode != eModeLeave && Start(-1, -1, startMode, startDelay))
    speed = MaxSpeed();
  else
    startMode = eModeNone;
  ReleaseChain(cars, count);
  return 0;
}

void CTrain::MarkTrainCell(int set, int cellX, int cellY, int level, int height) {
  // A car in a tunnel sets no marks but can still clear those it made before going in.
  if (!IsGridCell(cellX, cellY) || level < 0 || level > 1 || (set && inTunnel)) return;
  CPassiveObject* piece = PieceOn(cellX, cellY, level);
  // Under a rail line the cell's marks are left alone, both when setting and when clearing.
  if (piece && (piece->Flags() & eRailLine)) return;
  WriteLayerKind(cellX, cellY, level, set ? kTrainMark : 0);
  int base = piece        ? piece->GetAbsoluteHeight() - level * kLevelStep
             : level == 0 ? GroundOrLiquidAt(cellX, cellY)
                          : kGroundHeight;
  // Clearing puts back the height of the piece or ground below, so the cell does not keep the
  // car's height.
  LevelHeights[level][cellY][cellX] = static_cast<uint16_t>(set ? base + height : base);
  if (height > kLightAbove) SetCellLightLevel(set, cellX, cellY, height);
  uint8_t symbol = GetMapSymbolCode();
  if (symbol != kNoSymbol) DrawMapSymbolAt(symbol, cellX, cellY, level, set);
}

void CTrain::SetCellMarks(int set) {
  int level = z >> 13;
  ForEachCarCell(*this, x >> 8, y >> 8, heading,
                 [&](int qx, int qy, int height) { MarkTrainCell(set, qx, qy, level, height); });
}

void CTrain::MarkOccupancy(int show) {
  uint8_t symbol = GetMapSymbolCode();
  if (symbol == kNoSymbol || inTunnel) return;
  int level = z >> 13;
  ForEachCarCell(*this, x >> 8, y >> 8, heading, [&](int qx, int qy, int) {
    // The symbol is left out on the same cells that MarkTrainCell leaves alone, those with a rail
    // line.
    if (!UnderRailLine(qx, qy, level)) DrawMapSymbolAt(symbol, qx, qy, level, show);
  });
  if (reservedX != -1) DrawMapSymbolAt(symbol, reservedX, reservedY, level, show);
}
