// The movable base of units: the unit's script instance and the bridge from orders to it, the
// one pending movement command with the wait that the base carries out itself, the display
// name, and the unit's state in placement records of saved units.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/guid.h"
#include "world/unit_base.h"

class CScriptInstance;
class CScriptProgram;
class CPlacementRecord;

// The map object flag of a unit that holds its position.
constexpr uint32_t kObjectHoldingPosition = 0x800000;

// Move states.
enum : int32_t {
  eMoveIdle = 0,
  eMoveWaiting = 1,
  eMoveRouting = 2,
  eMoveTurning = 3,
};

// Command codes the base knows; 2 to 13 are the units' own.
enum : uint16_t {
  eCommandNone = 0,
  eCommandWait = 1,
  eCommandMoveTo = 4,
  eCommandLand = 13,
};

// Script functions the movable calls besides the order functions 5 to 87.
enum : int32_t {
  eScriptStarted = 3,
  eScriptTargetDropped = 4,
};

// Eight 16-bit words and a counted target; words 4 to 6 are always 0 but kept and saved.
struct CMoveCommand {
  uint16_t code = eCommandNone;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t z = 0;
  uint16_t spare[3] = {};
  uint16_t value = 0;  // wait ticks, the final heading (255 none) or a retry count
  CGameObject* target = nullptr;

  void ReleaseTarget();
};

class CMovable : public CUnitBase {
 public:
  CMovable();

  uint32_t GetClassId() const override { return kClassIdMovable; }
  // The unit base, the instance, then awake, move state, script order, the command block, the
  // wait and the name.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  ~CMovable() override;
  int ApplyPlacement(const CPlacementRecord& record) override;
  int AttachScript(CScriptProgram* program) override;
  // Drops the script order and the command, tells the script, then the unit base's release.
  void ReleaseLinks(int mode) override;
  // Drops the script order and command whose targets belong to the world, then tells the script.
  void DropWorldReferences(CWorld* world) override;
  int Tick(int step) override;
  // The unit base's step, then the type's text as the name while there is none.
  void RestoreAfterLoad() override;
  // Hands an order of code 5 to 87 to the script function of its number; always 1.
  int ExecuteOrder(COrder* order) override;
  int IsBusy() const override { return m_scriptOrder != nullptr; }

  // The movement operations the units override, in slot order from 127.
  virtual void PreMoveTick() {}
  // The wait step; 0 when the object is gone (or, for the base, in a moving state).
  virtual int MoveStep();
  // Starts a pending wait; other codes stay pending.
  virtual void StartCommand();
  // Drops the orders, the target and the command; the script is not told.
  virtual void CancelCommands();
  // 0 holds the position, anything else releases it.
  virtual void SetHoldPosition(int release);

  // A program by identity in place of the script: 1 when it runs (the same one kept as it is).
  int SetScript(const pal::Guid& identity);
  // The program's identity; zero without a script.
  pal::Guid GetScriptIdentity() const;
  void RaiseScriptEvent(int32_t n);
  void RaiseScriptEvent2(int32_t n, int32_t a, int32_t b);

  // The command setters: the code, the target dropped, the words given (low 16 bits), then
  // StartCommandIfIdle.
  void SetCommand(int code);
  void SetCommandWithValue(int code, int value);
  void SetCommandAtPoint(int code, int x, int y, int z);
  void SetCommandAtPointWithValue(int code, int x, int y, int z, int value);
  void StartCommandIfIdle();
  // Stores the state and offers a pending command to StartCommand.
  void SetMoveState(int32_t state);
  void PutMoveState(int32_t state) { m_moveState = state; }
  int32_t GetMoveState() const { return m_moveState; }
  int GetCommandCode() const { return m_command.code; }
  int HasPendingCommand() const { return m_command.code != eCommandNone; }
  // The command into the caller's block (its target moves there); the pending one is cleared.
  void TakeCommand(CMoveCommand* out);
  const CMoveCommand& GetCommand() const { return m_command; }

  const char16_t* GetName() const { return m_name.c_str(); }
  void SetName(const CWideStr& name) { m_name = name; }
  // The record of this object with its name, script and the choices its script made.
  void FillPlacementRecord(CPlacementRecord* record) const;

  CScriptInstance* GetScript() const { return m_script; }
  COrder* GetScriptOrder() const { return m_scriptOrder; }
  // The order the script runs is over (the finishing native); keep 1 leaves it in a repeat.
  void FinishScriptOrder(int keep);

  CScriptInstance* m_script = nullptr;  // owned
  int32_t m_moveState = eMoveIdle;
  COrder* m_scriptOrder = nullptr;      // counted
  CMoveCommand m_command;
  int32_t m_awake = 0;
  int32_t m_waitTicks = 0;
  CWideStr m_name;

 private:
  void ClearScriptOrder();
  void ClearCommand();
  // Calls the order's function with the arguments of its kind; 0 for no kind.
  int32_t CallOrderFunction(const COrder& order);
  void DestroyScript();
};

// The movable's placement-record name hook: the placement's name becomes the movable's.
void SetMovableName(CGameObject* movable, const CWideStr& name);
