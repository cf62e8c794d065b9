// The unit's movement commands: starting and stopping them, the table of codes 2 to 13 for ground
// and air units, the least route operations, and the script events of attacks and weapons.
#include "objects/units/unit.h"

#include "script/script_instance.h"

namespace {

constexpr int kNoHeading = 255;
constexpr int kAllOptions = 255;
constexpr int kStopShortOptions = 241;
constexpr int kNoRetries = -1;

// One row of the command table: the height mode (-1 the command's own), the heading (-1 the
// command's value), the options and whether the value is the retry count.
struct CRouteTargetRow {
  int level;
  int heading;
  int options;
  bool valueRetries;
};

bool IsUnitCommand(int code) { return code >= 2 && code <= 13; }

// Codes 2 to 10; ground units on the left, air units on the right.
constexpr CRouteTargetRow kGroundRows[9] = {
    {-1, kNoHeading, kAllOptions, false}, {-1, kNoHeading, kStopShortOptions, false},
    {-1, -1, kAllOptions, false},         {-1, -1, kStopShortOptions, false},
    {-1, kNoHeading, kAllOptions, false}, {-1, kNoHeading, kStopShortOptions, false},
    {-1, kNoHeading, kAllOptions, false}, {-1, kNoHeading, kStopShortOptions, false},
    {-1, kNoHeading, kAllOptions, true},
};
constexpr CRouteTargetRow kAirRows[9] = {
    {-1, kNoHeading, kAllOptions, false}, {-1, kNoHeading, kStopShortOptions, false},
    {1, -1, kAllOptions, false},          {1, -1, kStopShortOptions, false},
    {2, kNoHeading, kAllOptions, false},  {2, kNoHeading, kStopShortOptions, false},
    {3, kNoHeading, kAllOptions, false},  {3, kNoHeading, kStopShortOptions, false},
    {2, kNoHeading, kAllOptions, true},
};

int32_t ObjectArgument(const CGameObject* object) {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
}

}  // namespace

void CUnit::StartRoute(int32_t state) {
  SetHoldPosition(1);
  PutMoveState(state);
}

void CUnit::HaltHere() {
  int cellX, cellY, level;
  uint8_t angle;
  StopAtPlanningSquare(&cellX, &cellY, &level, &angle);
  PutMoveState(eMoveRouting);
}

void CUnit::StartCommand() {
  if (!IsUnitCommand(m_command.code)) {
    if (IsMoving())
      HaltHere();
    else
      CMovable::StartCommand();
    return;
  }
  if (m_moveState == eMoveIdle || IsMoving())
    StartMovementCommand();
  else
    CMovable::StartCommand();
}

void CUnit::CancelCommands() {
  CMovable::CancelCommands();
  if (IsMoving()) HaltHere();
}

void CUnit::StartMovementCommand() {
  CMoveCommand command;
  TakeCommand(&command);
  command.ReleaseTarget();
  int code = command.code;
  int cx = command.x, cy = command.y, h = command.z, k = command.value;
  if (code <= 10) {
    const CRouteTargetRow& row = (IsAircraft() ? kAirRows : kGroundRows)[code - 2];
    SetMoveTarget(cx, cy, row.level < 0 ? h : row.level, row.heading < 0 ? k : row.heading, row.options,
                  row.valueRetries ? k : kNoRetries);
    StartRoute(eMoveRouting);
  } else if (code == 11) {
    SetMoveTarget(-1, kNoHeading, -1, k, kAllOptions, kNoRetries);
    StartRoute(eMoveTurning);
  } else if (code == 12) {
    HaltHere();
    StartRoute(eMoveRouting);
  } else if (code == 13 && IsAircraft()) {
    StartRoute(eMoveRouting);
    SetMoveTarget(-1, kNoHeading, 1, kNoHeading, kAllOptions, kNoRetries);
  }
}

void CUnit::StartMovementCommand4(int cellX, int cellY, int level) {
  if (IsInsideWorld(cellX, cellY, level)) SetCommandAtPointWithValue(eCommandMoveTo, cellX, cellY, level, kNoHeading);
}

void CUnit::StartMovementCommand13() { SetCommand(eCommandLand); }

int CUnit::OnAttacked() {
  RaiseScriptEvent(0);
  return 0;
}

int CUnit::OnWeaponTargetFound(CGameObject* weapon, CGameObject* candidate) {
  if (!m_script) return 0;
  return CScriptInstance::SendEvent2(m_script, 1, GetWeaponIndex(this, weapon), ObjectArgument(candidate));
}

int CUnit::OnWeaponStatus(CGameObject* weapon, int code) {
  if (m_script) CScriptInstance::SendEvent2(m_script, 2, GetWeaponIndex(this, weapon), code);
  return 0;
}
