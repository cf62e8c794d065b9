// The movable base: its life and stored form, the tick with the wait command, orders handed to
// the script, the script's replacement, and the record of the unit for saved units.
#include "objects/movable.h"

#include "core/object_stream.h"
#include "core/str_convert.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/order_kinds.h"
#include "script/script_instance.h"
#include "script/script_program.h"
#include "world/class_registry.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/order.h"
#include "world/placement_record.h"
#include "world/player_group.h"

namespace {

// Order codes in this range serve directly as script function numbers: CallOrderFunction passes
// the code on unchanged.
constexpr int32_t kFirstOrderFunction = 5;
constexpr int32_t kLastOrderFunction = 87;

// The same parameter byte 0xFF reaches the script as -1 through Signed and as 255 through
// Unsigned.
int32_t Signed(uint8_t byte) { return static_cast<int8_t>(byte); }
int32_t Unsigned(uint8_t byte) { return byte; }

// Whether the object belongs to a group of the world; an object without a group never does.
bool IsZero(const pal::Guid& identity) { return identity.bytes == pal::Guid().bytes; }

// A null object gives false, so callers can pass a target without testing it.
bool BelongsTo(const CGameObject* object, CWorld* world) {
  CPlayerGroup* group = object ? object->GetPlayer() : nullptr;
  return group && group->GetWorld() == world;
}

}  // namespace

void CMoveCommand::ReleaseTarget() {
  ReleasePersistentRef(target);
  target = nullptr;
}

CMovable::CMovable() = default;

CMovable::~CMovable() {
  DestroyScript();
  m_command.ReleaseTarget();
  ClearScriptOrder();
}

void CMovable::DestroyScript() {
  if (!m_script) return;
  m_script->Destroy();
  CScriptInstance::Free(m_script);
  m_script = nullptr;
}

void CMovable::ClearScriptOrder() {
  ReleasePersistentRef(m_scriptOrder);
  m_scriptOrder = nullptr;
}

// Only the code and target are reset. The point and value words stay, and SetCommandAtPoint passes
// the old value on.
void CMovable::ClearCommand() {
  m_command.code = eCommandNone;
  m_command.ReleaseTarget();
}

int CMovable::Save(CStream& stream) {
  if (!CUnitBase::Save(stream)) return 0;
  if (!SaveScriptInstance(stream, m_script)) return 0;
  stream.WriteDword(static_cast<uint32_t>(m_awake));
  stream.WriteDword(static_cast<uint32_t>(m_moveState));
  WriteObjectRef(stream, m_scriptOrder);
  // The order of these eight words is part of the stored form; Load reads them back in the same
  // order.
  for (uint16_t word : {m_command.code, m_command.x, m_command.y, m_command.z, m_command.spare[0],
                        m_command.spare[1], m_command.spare[2], m_command.value})
    WriteWord(stream, word);
  WriteObjectRef(stream, m_command.target);
  stream.WriteDword(static_cast<uint32_t>(m_waitTicks));
  CWideStr::WriteTo(stream, m_name);
  return 1;
}

int CMovable::Load(CStream& stream) {
  if (!CUnitBase::Load(stream)) return 0;
  // The unit may already have a script, which has to go before the loaded one takes its pointer.
  DestroyScript();
  if (!LoadScriptInstance(stream, &m_script, this)) return 0;
  stream.ReadDword(m_awake);
  stream.ReadDword(m_moveState);
  // References read back carry the count their save gave them: none is added here.
  ClearScriptOrder();
  m_scriptOrder = ReadOrderRef(stream);
  for (uint16_t* word : {&m_command.code, &m_command.x, &m_command.y, &m_command.z, &m_command.spare[0],
                         &m_command.spare[1], &m_command.spare[2], &m_command.value})
    ReadWord(stream, *word);
  // Drops the reference held before the load, since the next line overwrites the pointer.
  m_command.ReleaseTarget();
  ReadObjectRef(stream, m_command.target);
  stream.ReadDword(m_waitTicks);
  CWideStr::ReadFrom(stream, m_name);
  return 1;
}

// Only creates the instance; the start call is made later, in ApplyPlacement.
int CMovable::AttachScript(CScriptProgram* program) {
  m_script = CScriptInstance::Create(program, this);
  return 1;
}

int CMovable::ApplyPlacement(const CPlacementRecord& record) {
  if (m_script) {
    // The script is started before it gets the stored choices, the function and item pairs that
    // FillPlacementRecord collects.
    CScriptInstance::CallFunction(m_script, eScriptStarted);
    for (int i = 0; i < record.choices.GetSize(); ++i)
      CScriptInstance::CallFunction1(m_script, record.choices[i].function, record.choices[i].item);
  }
  return CUnitBase::ApplyPlacement(record);
}

void CMovable::ReleaseLinks(int mode) {
  ClearScriptOrder();
  ClearCommand();
  // Told last, so the script finds the order and command already cleared when it handles the drop.
  if (m_script) CScriptInstance::CallFunction(m_script, eScriptTargetDropped);
  CUnitBase::ReleaseLinks(mode);
}

void CMovable::DropWorldReferences(CWorld* world) {
  CUnitBase::DropWorldReferences(world);
  if (m_scriptOrder && BelongsTo(m_scriptOrder->target, world)) ClearScriptOrder();
  if (BelongsTo(m_command.target, world)) ClearCommand();
  // Sent whether or not the order or command above was cleared.
  if (m_script) CScriptInstance::CallFunction(m_script, eScriptTargetDropped);
}

int CMovable::Tick(int step) {
  if (!CUnitBase::Tick(step)) return 0;
  PreMoveTick();
  // A unit that is not awake still gets the base tick and PreMoveTick, but neither its movement
  // nor its script runs.
  if (!m_awake) return 1;
  // A 0 from the move step ends the tick before the script has its turn.
  if (!MoveStep()) return 0;
  if (m_script) CScriptInstance::Tick(m_script);
  return 1;
}

void CMovable::RestoreAfterLoad() {
  CUnitBase::RestoreAfterLoad();
  // A stored name is kept; only an empty one is filled from the type's text.
  if (!m_name.IsEmpty()) return;
  CPlacementRecord record(this);
  m_name = NarrowToWide(GetTypeText(record));
}

int32_t CMovable::CallOrderFunction(const COrder& order) {
  const uint8_t* p = order.params;
  int32_t n = order.code;
  // The kind is used without a null test, so the caller must rule out codes that have none, as
  // ExecuteOrder does.
  switch (OrderParameterKind(n)->kind) {
    case eOrderKindNone: return CScriptInstance::CallFunction(m_script, n);
    case eOrderKindSignedByte: return CScriptInstance::CallFunction1(m_script, n, Signed(p[0]));
    case eOrderKindByte: return CScriptInstance::CallFunction1(m_script, n, Unsigned(p[0]));
    case eOrderKindObject:
      return CScriptInstance::CallFunction1(m_script, n,
                                            static_cast<int32_t>(reinterpret_cast<uintptr_t>(order.target)));
    case eOrderKindPoint:
      return CScriptInstance::CallFunction3(m_script, n, Unsigned(p[0]), Unsigned(p[1]), Unsigned(p[2]));
    case eOrderKindPointValue:
      return CScriptInstance::CallFunction5(m_script, n, Unsigned(p[0]), Unsigned(p[1]), Unsigned(p[2]),
                                            Unsigned(p[3]), order.typeA);
    case eOrderKindSixBytes:
      return CScriptInstance::CallFunction6(m_script, n, Unsigned(p[0]), Unsigned(p[1]), Unsigned(p[2]),
                                            Unsigned(p[3]), Unsigned(p[4]), Unsigned(p[5]));
    default: return 0;
  }
}

int CMovable::ExecuteOrder(COrder* order) {
  // Null orders and codes outside 5 to 87 also answer 1, and the running order is left alone.
  if (!order || order->code < kFirstOrderFunction || order->code > kLastOrderFunction) return 1;
  // Counted before the old order is cleared: if the same order is given again, the clear could
  // otherwise drop its last reference.
  order->AddRef();
  ClearScriptOrder();
  m_scriptOrder = order;
  // A code without a kind (13) stays the running order: the script ends it.
  if (!OrderParameterKind(order->code)) return 1;
  // A script function that returns 0, or a unit with no script, finishes the order at once;
  // another result leaves it running until FinishScriptOrder is called.
  if (!m_script || CallOrderFunction(*order) == 0) FinishScriptOrder(0);
  return 1;
}

void CMovable::FinishScriptOrder(int keep) {
  if (!m_scriptOrder) return;
  COrder* order = m_scriptOrder;
  // Cleared before the record advances, so a nested finish finds nothing to do and an order set
  // meanwhile is not overwritten. The local pointer keeps the reference until the release below.
  m_scriptOrder = nullptr;
  AdvanceRecord(order, keep);
  ReleasePersistentRef(order);
}

int CMovable::MoveStep() {
  if (m_moveState == eMoveIdle) return 1;
  if (m_moveState != eMoveWaiting) return 0;
  // A wait of 3 counts down over three ticks; the fourth ends the hold and makes the unit idle.
  if (m_waitTicks > 0) {
    --m_waitTicks;
    return 1;
  }
  SetHoldPosition(1);
  // Goes through SetMoveState so that a command set during the wait starts now.
  SetMoveState(eMoveIdle);
  return 1;
}

void CMovable::StartCommand() {
  // This base starts only the wait command, and only from idle or waiting; other commands stay
  // pending in m_command.
  if (m_command.code != eCommandWait || (m_moveState != eMoveIdle && m_moveState != eMoveWaiting)) return;
  CMoveCommand taken;
  // Taking the command empties the slot, so the next SetMoveState doesn't start the same wait
  // again.
  TakeCommand(&taken);
  m_waitTicks = taken.value;
  SetHoldPosition(0);
  PutMoveState(eMoveWaiting);
  // The copy took over the target's reference, which a wait has no use for.
  taken.ReleaseTarget();
}

void CMovable::CancelCommands() {
  // Calls the base version by name, past this class's override, so the script is not told of a
  // dropped target.
  CUnitBase::ReleaseLinks(3);
  ClearScriptOrder();
  ClearCommand();
}

// The argument works in reverse of the name: 1 clears the holding flag and 0 sets it.
void CMovable::SetHoldPosition(int release) {
  if (release)
    m_flags &= ~kObjectHoldingPosition;
  else
    m_flags |= kObjectHoldingPosition;
}

int CMovable::SetScript(const pal::Guid& identity) {
  // The zero identity stands for no script, as GetScriptIdentity returns it for a unit without
  // one.
  if (IsZero(identity)) return 0;
  // Asking for the script the unit already runs succeeds without restarting it.
  if (m_script && m_script->program && GetScriptIdentity().bytes == identity.bytes) return 1;
  if (!IsDefaultScriptFor(identity, this)) return 0;
  CScriptProgram* program = ScriptServices().LoadByIdentity(identity);
  if (!program) return 0;
  // Made before the old one goes, so a failure leaves the unit with its script.
  CScriptInstance* fresh = CScriptInstance::Create(program, this);
  if (!fresh) {
    ScriptServices().Release(program);
    return 0;
  }
  if (m_script) {
    // The old script gets its last call while it is still the unit's script, before it is
    // destroyed.
    CScriptInstance::CallFunction(m_script, eScriptTargetDropped);
    DestroyScript();
  }
  SetActiveState(1);
  // Set before the start call, so whatever that call asks of the unit already finds the new
  // script.
  m_script = fresh;
  CScriptInstance::CallFunction(m_script, eScriptStarted);
  // Follows the start call, so a script order or pending command set during it is cleared along
  // with the old ones.
  CancelCommands();
  ScriptServices().Release(program);
  return 1;
}

pal::Guid CMovable::GetScriptIdentity() const {
  return m_script ? m_script->GetIdentity() : pal::Guid();
}

void CMovable::RaiseScriptEvent(int32_t n) {
  if (m_script) CScriptInstance::SendEvent(m_script, n);
}

void CMovable::RaiseScriptEvent2(int32_t n, int32_t a, int32_t b) {
  if (m_script) CScriptInstance::SendEvent2(m_script, n, a, b);
}

void CMovable::SetCommand(int code) {
  m_command.code = static_cast<uint16_t>(code);
  m_command.ReleaseTarget();
  StartCommandIfIdle();
}

void CMovable::SetCommandWithValue(int code, int value) {
  m_command.code = static_cast<uint16_t>(code);
  m_command.ReleaseTarget();
  // Stored before the start, because an idle unit reads it at once as its wait. Only 16 bits are
  // kept: 70000 becomes 4464.
  m_command.value = static_cast<uint16_t>(value);
  StartCommandIfIdle();
}

void CMovable::SetCommandAtPoint(int code, int x, int y, int z) {
  SetCommandAtPointWithValue(code, x, y, z, m_command.value);
}

void CMovable::SetCommandAtPointWithValue(int code, int x, int y, int z, int value) {
  m_command.code = static_cast<uint16_t>(code);
  m_command.ReleaseTarget();
  m_command.x = static_cast<uint16_t>(x);
  m_command.y = static_cast<uint16_t>(y);
  m_command.z = static_cast<uint16_t>(z);
  m_command.value = static_cast<uint16_t>(value);
  StartCommandIfIdle();
}

void CMovable::StartCommandIfIdle() {
  // A busy unit keeps the command pending. There is one slot and no queue, so a newer command
  // replaces it.
  if (m_moveState == eMoveIdle) StartCommand();
}

void CMovable::SetMoveState(int32_t state) {
  // Stored first, since StartCommand tests the new state.
  m_moveState = state;
  if (m_command.code != eCommandNone) StartCommand();
}

void CMovable::TakeCommand(CMoveCommand* out) {
  out->ReleaseTarget();
  *out = m_command;
  m_command.code = eCommandNone;
  // Nulled without a release: the copy now owns the reference, and the count stays the same.
  m_command.target = nullptr;
}

void CMovable::FillPlacementRecord(CPlacementRecord* record) const {
  record->FromObject(this);
  // Computed from the record, so it has to follow FromObject.
  record->classFlags = GetPlacementClassFlags(*record);
  record->name = m_name;
  record->scriptIdentity = GetScriptIdentity();
  if (!m_script) return;
  for (int32_t n = kFirstOrderFunction; n <= kLastOrderFunction; ++n) {
    const char16_t* text = m_script->GetFunctionChoiceText(n);
    int32_t choice = m_script->GetFunctionChoice(n);
    // Skips functions with no choice text, no item 1, or a choice of 0 or less; ApplyPlacement
    // then makes no call for them.
    if (!text[0] || !m_script->GetFunctionItemText(n, 1) || choice <= 0) continue;
    record->choices.InsertSorted({n, choice});
  }
}

void SetMovableName(CGameObject* movable, const CWideStr& name) {
  // Null and objects of other classes are ignored; the class test is what makes the cast valid.
  if (movable && IsKindOf(movable->GetClassId(), kClassIdMovable)) static_cast<CMovable*>(movable)->SetName(name);
}
