// The train car's coupling, placement, start and stop orders, running effect, line and stored
// form, and the hooks that put trains into the running game.
#include "objects/trains/train.h"

#include "core/object_stream.h"
#include "core/stream_forms.h"
#include "objects/effects/attached_effect.h"
#include "world/game_flow_state.h"
#include "world/map_hooks.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/placement_hooks.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_slots.h"

namespace {

// Replaces a counted slot's car.
void SetCar(CTrain*& slot, CTrain* car) {
  // The new car is counted before the old one is released, so setting a slot to the car it already
  // holds cannot free that car.
  if (car) car->AddRef();
  ReleasePersistentRef(slot);
  slot = car;
}

bool IsCar(const CPassiveObject& piece) { return (piece.Flags() & (eLocomotive | eWagon)) != 0; }

bool Good(const CStream& stream) { return stream.GetError() == eStreamOk; }

// A full turn is 256, so bit 6 tells the axis: headings 0 and 128 both give 0, north-south, while
// 64 and 192 give 1, east-west.
bool SameAxis(uint8_t a, uint8_t b) { return ((a >> 6) & 1) == ((b >> 6) & 1); }

}  // namespace

int64_t BrakingDistance(int64_t v) {
  if (v <= 0) return 0;
  // Two ticks at each speed from v down to 1 add up to v * (v + 1) parts of 1/256 cell, and adding
  // 255 rounds up. Speed 32 gives 1056 parts, so 5 cells.
  return (v * (v + 1) + 255) / 256;
}

CTrain::~CTrain() { ReleaseLinks(0); }

int CTrain::MaxSpeed() const { return record ? record->GetCell(eCellTrainMaxSpeed) : 0; }

CGridRect CTrain::CarRect(int cellX, int cellY, uint8_t headingAngle) const {
  CGridRect rect = GetFootprintRect(cellX, cellY, headingAngle);
  // An empty footprint counts as the car's own cell, so the code that looks beyond the edges has a
  // rectangle of at least one cell.
  if (rect.right <= rect.left || rect.bottom <= rect.top) rect = {cellX, cellY, cellX + 1, cellY + 1};
  return rect;
}

int CTrain::FootprintLength() const {
  CGridRect rect = CarRect(0, 0, 0);
  return rect.bottom - rect.top;
}

CPassiveObject* CTrain::FindRailPiece(int cellX, int cellY, int level, uint8_t headingAngle) {
  // The grid test must come before the map is indexed. The map's bit for the level then spares the
  // walk through the square's list when it is not set.
  if (!IsGridCell(cellX, cellY) || !(CellFootprintMap[cellY][cellX] & (0x20 << level))) return nullptr;
  CPassiveObject* found = nullptr;
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    auto* piece = dynamic_cast<CPassiveObject*>(entry);
    if (!piece || !(piece->Flags() & eRail)) return false;
    if ((piece->x >> 8) != cellX || (piece->y >> 8) != cellY || (piece->z >> 13) != level) return false;
    if (!SameAxis(piece->heading, headingAngle)) return false;
    found = piece;
    return true;
  });
  return found;
}

int CTrain::PlaceAtCell(int cellX, int cellY, int level, uint8_t angle, int flags) {
  // The caller's flags are ignored, and a car placed this way couples with its neighbours.
  return PlaceCar(cellX, cellY, level, angle, 1);
}

int CTrain::PlaceCar(int cellX, int cellY, int level, uint8_t angle, int couple) {
  CMapObject::PlaceAtCell(cellX, cellY, level, angle, 1);
  if (CPassiveObject* rail = FindRailPiece(cellX, cellY, level, angle)) {
    z = rail->z;
    // A rail piece that faces the other way slopes the other way for this car, so its pitch is
    // negated: 10 becomes -10, stored as 246.
    pitch = rail->heading == heading ? rail->pitch : static_cast<uint8_t>(-rail->pitch);
  } else {
    CPosition position = GetPosition();
    GetGroundHeightAt(&position);
    z = position.z;
  }
  // The marks take their level from z, so z must have its final value by now.
  SetCellMarks(1);
  if (!couple) return 1;
  // Counts the rows between the car's cell and the north edge of its footprint at heading 0: a
  // one-cell car gets 0. A car placed without coupling keeps the length it had.
  length = (y >> 8) - CarRect(cellX, cellY, 0).top;
  Couple();
  return 1;
}

void CTrain::Couple() {
  CGridRect rect = CarRectHere();
  int cx = x >> 8, cy = y >> 8, level = z >> 13;
  bool northSouth = ((heading >> 6) & 1) == 0;
  // Right and bottom already lie just outside the rectangle, left and top just inside, hence the
  // -1 on the low side alone. A one-cell car at column 10 on the east-west axis looks at columns 9
  // and 11.
  int lowX = northSouth ? cx : rect.left - 1, lowY = northSouth ? rect.top - 1 : cy;
  int highX = northSouth ? cx : rect.right, highY = northSouth ? rect.bottom : cy;
  auto carOn = [&](int qx, int qy) -> CTrain* {
    if (!IsGridCell(qx, qy)) return nullptr;
    CTrain* found = nullptr;
    WalkSquareList(qx >> 2, qy >> 2, [&](CGameObject* entry) {
      auto* car = dynamic_cast<CTrain*>(entry);
      if (!car || car == this || !IsCar(*car) || !SameAxis(car->heading, heading)) return false;
      // The neighbour's own cell must be the one asked for; a footprint that merely reaches over
      // it does not couple.
      if ((car->x >> 8) != qx || (car->y >> 8) != qy || (car->z >> 13) != level) return false;
      found = car;
      return true;
    });
    return found;
  };
  if (CTrain* low = carOn(lowX, lowY)) {
    // Both cars store the link, each with a counted reference. The two cars therefore hold each
    // other alive until the links are dropped.
    SetCar(carLow, low);
    SetCar(low->carHigh, this);
  }
  if (CTrain* high = carOn(highX, highY)) {
    SetCar(carHigh, high);
    SetCar(high->carLow, this);
  }
}

void CTrain::Uncouple(CTrain* neighbour) {
  if (!neighbour) return;
  if (carLow == neighbour) {
    // The neighbour's link is cleared when it points back here, so a coupling it has since made
    // with another car stays.
    if (neighbour->carHigh == this) SetCar(neighbour->carHigh, nullptr);
    SetCar(carLow, nullptr);
  } else if (carHigh == neighbour) {
    if (neighbour->carLow == this) SetCar(neighbour->carLow, nullptr);
    SetCar(carHigh, nullptr);
  }
}

void CTrain::UncoupleAll(bool keepOwnLinks) {
  // Both neighbours are read before a link changes, because CarAhead and CarBehind read the very
  // links that are dropped below.
  CTrain* neighbours[2] = {CarAhead(), CarBehind()};
  for (CTrain* neighbour : neighbours) {
    if (!neighbour) continue;
    // The dropped links may hold the neighbour's last references, and it is still used after them.
    neighbour->AddRef();
    bool behind = neighbour == CarBehind();
    if (keepOwnLinks) {
      if (neighbour->carLow == this) SetCar(neighbour->carLow, nullptr);
      if (neighbour->carHigh == this) SetCar(neighbour->carHigh, nullptr);
    } else {
      Uncouple(neighbour);
    }
    if (behind && neighbour->state == eFollowing) {
      neighbour->state = eBraking;
      neighbour->countdown = 0;
    }
    // With its coupling gone the neighbour is an end of its chain, and end cars are the ones that
    // hold a reserved cell.
    if (neighbour->state == eFollowing || neighbour->state == eBraking) neighbour->ReserveAhead();
    ReleasePersistentRef(neighbour);
  }
}

void CTrain::ReleaseLinks(int mode) {
  SetCar(carLow, nullptr);
  SetCar(carHigh, nullptr);
  RemoveEffect();
}

void CTrain::RemoveFromWorld(int mode) {
  // The neighbours' links may be the last references to this car, so it holds itself until the
  // end.
  AddRef();
  ClearReservation();
  RemoveEffect();
  bool keepLinks = mode == 1;
  // The neighbours let go of this car; it keeps its own references until its links go.
  if (!keepLinks) UncoupleAll(true);
  CPassiveObject::RemoveFromWorld(mode);
  inTunnel = 0;
  ReleasePersistentRef(this);
}

void CTrain::SetRailParameters(int mode, int delay, int toX, int toY) {
  startMode = mode;
  startDelay = delay;
  destX = toX;
  destY = toY;
}

void CTrain::ClearOrder() {
  startMode = eModeNone;
  startDelay = 0;
  destX = destY = returnX = returnY = -1;
}

void CTrain::AttachEffect() {
  RemoveEffect();
  int32_t type = record ? record->GetHandleCell(eCellTrainEffect) : -1;
  CPosition offset;
  // Without an effect type, a model or the mount point on the model, the car runs without an
  // effect.
  if (type == -1 || !model || !ModelServices().RotateAttachPoint(model, kTrainEffectPoint, heading, &offset))
    return;
  auto* made = new CAttachedEffect;
  if (!made->Init(type)) {
    ReleasePersistentRef(made);
    return;
  }
  // The sums wrap at 16 bits, which lets an offset below zero work: x 1000 with 65531, that is -5,
  // gives 995.
  CPosition at{static_cast<uint16_t>(x + offset.x), static_cast<uint16_t>(y + offset.y),
               static_cast<uint16_t>(z + offset.z)};
  made->SetFlags28();
  made->SetPosition(at, GetAngles(), 1);
  made->Attach(this);
  made->SetFollow();
  effect = made;  // the reference made with it
}

void CTrain::RemoveEffect() {
  if (!effect) return;
  CGameObject* old = effect;
  // The slot is emptied before the effect is stopped, so a call back into this car finds no effect
  // to stop twice.
  effect = nullptr;
  if (auto* running = dynamic_cast<CAttachedEffect*>(old)) running->Stop();
  ReleasePersistentRef(old);
}

int CTrain::Start(int toX, int toY, int mode, int delay) {
  if ((m_flags & (kObjectAlive | kObjectOnMap)) != (kObjectAlive | kObjectOnMap)) return 0;
  if (!(Flags() & eLocomotive) || state != eStopped) return 0;
  int quadrant = (heading >> 6) & 3;
  // Directions 0 and 3, north and west, lead to the low neighbour. A locomotive with a car in
  // front of it cannot start.
  CTrain* ahead = quadrant == 0 || quadrant == 3 ? carLow : carHigh;
  if (ahead) return 0;
  int passed = 0, occupied = 0;
  // A start asks for twice the braking distance from top speed: a top speed of 32 needs 10 cells
  // of rail beyond the front edge. Occupied cells do not prevent the start.
  int64_t cells = 2 * BrakingDistance(MaxSpeed());
  if (cells > kGridCells) cells = kGridCells;  // no rail row is longer
  if (CheckRailAhead(static_cast<int>(cells), quadrant, &passed, &occupied) != eRailClear) return 0;
  int cx = x >> 8, cy = y >> 8;
  if (toX != -1) {
    // The destination must lie at or beyond the front edge in the direction of travel. A
    // northbound car in row 20 with length 1 accepts row 19 and lower.
    bool beyond = quadrant == 0   ? cy - length >= toY
                  : quadrant == 1 ? toX >= cx + length
                  : quadrant == 2 ? toY >= cy + length
                                  : cx - length >= toX;
    if (!beyond) return 0;
  }
  startDelay = delay;
  startMode = mode;
  destX = toX;
  destY = toY;
  // Must be set before the walk below, since ForEachCarOf picks the link to follow from the front
  // car's direction.
  direction = quadrant;
  state = eRunning;
  TriggerSoundEvent(16);
  AttachEffect();
  countdown = 0;
  CTrain* last = this;
  ForEachCarOf(this, [&](CTrain* car) {
    last = car;
    if (car == this) return;
    // All cars share one direction, so CarAhead and CarBehind agree along the chain. Their own
    // orders are cleared, because the front car holds the train's order.
    car->direction = quadrant;
    car->ClearOrder();
    car->state = eFollowing;
    car->TriggerSoundEvent(16);
    car->AttachEffect();
  });
  returnX = returnY = -1;
  if (toX != -1 && mode == eModeShuttle) {
    // The way back ends at the rear edge of the last car as it stands now. Eastbound, a last car
    // at column 10 with length 1 gives column 9.
    int lx = last->x >> 8, ly = last->y >> 8, back = last->length;
    returnX = quadrant == 1 ? lx - back : quadrant == 3 ? lx + back : lx;
    returnY = quadrant == 0 ? ly + back : quadrant == 2 ? ly - back : ly;
  }
  return 1;
}

int CTrain::Stop() {
  if (!(Flags() & eLocomotive) || state != eRunning) return 0;
  state = eBraking;
  // Replacing the mode also ends a shuttle, so StopChain does not send the train back.
  startMode = eModeToDestination;
  countdown = 0;
  return 1;
}

void CTrain::OnPlaced() {
  if (startMode == eModeNone || GameState == kGameStateEditor) return;
  // An order that cannot start is dropped and not tried again.
  if (!Start(destX, destY, startMode, startDelay)) ClearOrder();
}

int CTrain::IsVisibleTo(uint16_t sideMask) const {
  return inTunnel ? 0 : CPassiveObject::IsVisibleTo(sideMask);
}

// The cells given are ignored: the marks follow the car's own position, and the code matters just
// as zero or not.
void CTrain::SetCellKinds(int code, int cellX, int cellY, int level, int angle) { SetCellMarks(code != 0); }

void CTrain::RestoreAfterLoad() {
  CPassiveObject::RestoreAfterLoad();
  if (reservedX != -1) MarkTrainCell(1, reservedX, reservedY, z >> 13, FootprintHeight(0, 0, 1));
}

int CTrain::Export(CNarrowStr* line) {
  const CParamRecord* type = GetParamRecord(typeId);
  const char* name = type ? type->GetName() : nullptr;
  if (!name) return 0;
  // The line reader adds the world's origin to the cells.
  CGridRect area;
  if (!GetCurrentWorldArea(&area)) area = CGridRect();
  // Without a destination the -1 must stay as it is; shifted by the area's origin it would read as
  // a cell. With a left edge of 16, column 20 is written as 4.
  int toX = destX == -1 ? -1 : destX - area.left, toY = destX == -1 ? destY : destY - area.top;
  FormatString(*line, "train %s %d, %d, %d, %d, %d, %d, %d, %d", name, (x >> 8) - area.left,
               (y >> 8) - area.top, z >> 13, heading, startMode, startDelay, toX, toY);
  return 1;
}

int CTrain::Save(CStream& stream) {
  if (!CPassiveObject::Save(stream)) return 0;
  WriteObjectRef(stream, carLow);
  WriteObjectRef(stream, carHigh);
  // The order is the stored form: Load reads the same list, so a field added or moved here must
  // change there too.
  const int32_t values[] = {length, startMode, startDelay, destX,     destY,     returnX,   returnY,
                            state,  speed,     direction,  countdown, reservedX, reservedY, inTunnel};
  for (int32_t value : values) stream.WriteDword(static_cast<uint32_t>(value));
  WriteObjectRef(stream, effect);
  stream.WriteDword(static_cast<uint32_t>(lastWarning));
  return Good(stream) ? 1 : 0;
}

int CTrain::Load(CStream& stream) {
  if (!CPassiveObject::Load(stream)) return 0;
  // The references held so far are given back before the stream's take their slots.
  ReleaseLinks(0);
  ReadObjectRef(stream, carLow);
  ReadObjectRef(stream, carHigh);
  int32_t* values[] = {&length, &startMode, &startDelay, &destX,     &destY,     &returnX,   &returnY,
                       &state,  &speed,     &direction,  &countdown, &reservedX, &reservedY, &inTunnel};
  for (int32_t* value : values) stream.ReadDword(*value);
  ReadObjectRef(stream, effect);
  stream.ReadDword(lastWarning);
  // A footprint is at most 4 cells long, so the length is 0 to 3.
  bool known = direction >= 0 && direction <= 3 && state >= eStopped && state <= eDerailed &&
               startMode >= eModeNone && startMode <= eModeLeaveRunning && length >= 0 && length <= 3;
  // An earlier stream error is kept. The ranges matter because the direction later indexes the
  // step tables, where 4 would read past the end.
  if (Good(stream) && !known) stream.SetError(eStreamMisuse);
  return Good(stream) ? 1 : 0;
}

namespace {

// Null for null and for objects that are not trains; the hooks below then do nothing or return 0
// or null.
CTrain* AsTrain(CGameObject* object) { return dynamic_cast<CTrain*>(object); }

int ReEnterLevelHook(CGameObject* object, CWorld* world) {
  CTrain* train = AsTrain(object);
  return train ? train->ReEnterLevel(world) : 0;
}

CGameObject* NextCar(CGameObject* car) {
  CTrain* train = AsTrain(car);
  // Next means the high neighbour, south or east, whatever the direction of travel.
  return train ? train->carHigh : nullptr;
}

CGameObject* PreviousCar(CGameObject* car) {
  CTrain* train = AsTrain(car);
  return train ? train->carLow : nullptr;
}

void SetRailParametersLine(CGameObject* object, int mode, int delay, int toX, int toY) {
  if (CTrain* train = AsTrain(object)) train->SetRailParameters(mode, delay, toX, toY);
}

int StartTrain(CGameObject* object, int toX, int toY, int mode, int delay) {
  CTrain* train = AsTrain(object);
  return train ? train->Start(toX, toY, mode, delay) : 0;
}

int StopTrain(CGameObject* object) {
  CTrain* train = AsTrain(object);
  return train ? train->Stop() : 0;
}

int TrainState(CGameObject* object) {
  CTrain* train = AsTrain(object);
  // An object that is not a train reads the same as a stopped one.
  return train ? train->state : 0;
}

}  // namespace

void InstallTrainHooks() {
  CWorldHooks& world = WorldHooks();
  world.followRail = ReEnterLevelHook;
  world.nextCar = NextCar;
  world.previousCar = PreviousCar;
  PlacementHooks().setRailParameters = SetRailParametersLine;
  CObjectHooks& objects = ObjectHooks();
  objects.startTrain = StartTrain;
  objects.stopTrain = StopTrain;
  objects.trainState = TrainState;
}
