// Creating, calling, ticking, saving and loading script instances.
#include "script/script_instance.h"

#include <cstdlib>

#include "core/alloc.h"
#include "core/debug_screen.h"
#include "core/object_stream.h"
#include "core/stream.h"
#include "script/builtin_natives.h"
#include "script/entry_thunk.h"
#include "script/script_program.h"

namespace {

// Calls nest on the thread that runs them; hosts run on the simulation and the main thread.
thread_local int t_nesting = 0;
// One pointer serves all threads and is read without a lock, so it may change only while no script
// runs.
ScriptEntryObserver g_observer = nullptr;

// The values index kEntryKindNames, so both must keep the same order.
enum EntryKind { eFunction, eEvent, eState };

const char* const kEntryKindNames[] = {"function", "event", "state"};

// A null result stands for four cases: no instance, a program already released, a number outside
// the table, and a function or event whose entry is 0. Callers treat them alike and call nothing.
// Anything else is a linked address, ready to be called.
void* FindEntry(const CScriptInstance* instance, EntryKind kind, int32_t n) {
  if (!instance || !instance->program) return nullptr;
  switch (kind) {
    case eFunction: return instance->program->GetFunctionEntry(n);
    case eEvent: return instance->program->GetEventEntry(n);
    case eState: return instance->program->GetStateEntry(n);
  }
  return nullptr;
}

// Expects an entry that FindEntry found. With kMaxNesting at 128, a call that finds t_nesting at
// 127 still runs, and one made from inside it finds 128 and is refused with 0.
int32_t Run(CScriptInstance* instance, EntryKind kind, int32_t n, void* entry, const int32_t* arguments,
            int32_t count) {
  if (t_nesting >= CScriptInstance::kMaxNesting) {
    DebugPrintf("\nError in script -> (%08X)->%s %d nested too deeply",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(instance->host)), kEntryKindNames[kind], n);
    return 0;
  }
  ++t_nesting;
  int32_t result = CallScriptEntry(entry, instance->Frame(), arguments, count);
  --t_nesting;
  return result;
}

// Tells the observer first and looks the entry up second, which is why a trace also shows calls
// that reach nothing. States do not pass through here: Tick calls Run itself.
int32_t Enter(CScriptInstance* instance, EntryKind kind, int32_t n, const int32_t* arguments, int32_t count) {
  if (g_observer && instance && kind != eState)
    g_observer(instance, kind == eEvent ? EScriptEntryKind::eEvent : EScriptEntryKind::eFunction, n, arguments, count);
  void* entry = FindEntry(instance, kind, n);
  return entry ? Run(instance, kind, n, entry, arguments, count) : 0;
}

}  // namespace

void SetScriptEntryObserver(ScriptEntryObserver observer) { g_observer = observer; }

CScriptInstance* CScriptInstance::CreateRaw(uint32_t frameSize) {
  // Header and frame share one allocation, since compiled code finds the header by its distance
  // from the frame. A frame size of 16 gives 28 bytes with the frame at byte 12. The zero fill
  // sets the host and program to null, and the wait counter and state index to 0.
  auto* instance = static_cast<CScriptInstance*>(AllocZeroed(sizeof(CScriptInstance) + frameSize));
  // Word 1 fills bytes 4 to 7 of the frame, so a frame shorter than 8 bytes has no room for it.
  if (frameSize >= 8) instance->SetFrameWord1(kInitialFrameWord1);
  return instance;
}

CScriptInstance* CScriptInstance::Create(CScriptProgram* program, void* host) {
  if (!program || program->GetFrameSize() < CScriptImage::kMinFrameSize) return nullptr;
  CScriptInstance* instance = CreateRaw(program->GetFrameSize());
  instance->SetProgram(program);
  instance->host = host;
  return instance;
}

// Leaves the program's count alone: freeing the block without Destroy would keep its reference
// counted for good.
void CScriptInstance::Free(CScriptInstance* instance) { std::free(instance); }

void CScriptInstance::SetProgram(CScriptProgram* newProgram) {
  // The new reference comes first for the case where both programs are the same: a count of 1 goes
  // to 2 and back to 1, while releasing first would reach 0 and delete the program being set.
  if (newProgram) newProgram->AddRef();
  CScriptProgram* old = program;
  program = newProgram;
  if (old) old->Release();
}

pal::Guid CScriptInstance::GetIdentity() const { return program ? program->GetIdentity() : pal::Guid(); }

const char16_t* CScriptInstance::GetFunctionChoiceText(int32_t n) const {
  if (!program || !program->GetFunctionEntry(n)) return u"";
  return program->GetFunctionChoiceText(n, Frame());
}

int32_t CScriptInstance::GetFunctionChoice(int32_t n) const {
  if (!program || !program->GetFunctionEntry(n)) return -1;
  return program->GetFunctionChoice(n, Frame());
}

const char16_t* CScriptInstance::GetFunctionItemText(int32_t n, int32_t i) const {
  // The program's own method answers an undefined function with the empty text; this test turns
  // that into null.
  if (!program || !program->GetFunctionEntry(n)) return nullptr;
  return program->GetFunctionItemText(n, i);
}

void CScriptInstance::Destroy() {
  // Function 0 needs the program's code, so it runs before the release. The release also clears
  // the pointer, so a second Destroy finds no entry and calls nothing.
  CallFunction(this, 0);
  ReleaseProgramRef(program);
}

int32_t CScriptInstance::CallFunction(CScriptInstance* instance, int32_t n) {
  return Enter(instance, eFunction, n, nullptr, 0);
}

int32_t CScriptInstance::CallFunction1(CScriptInstance* instance, int32_t n, int32_t a) {
  const int32_t arguments[] = {a};
  return Enter(instance, eFunction, n, arguments, 1);
}

int32_t CScriptInstance::CallFunction3(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c) {
  const int32_t arguments[] = {a, b, c};
  return Enter(instance, eFunction, n, arguments, 3);
}

int32_t CScriptInstance::CallFunction5(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c,
                                       int32_t d, int32_t e) {
  const int32_t arguments[] = {a, b, c, d, e};
  return Enter(instance, eFunction, n, arguments, 5);
}

int32_t CScriptInstance::CallFunction6(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c,
                                       int32_t d, int32_t e, int32_t f) {
  const int32_t arguments[] = {a, b, c, d, e, f};
  return Enter(instance, eFunction, n, arguments, 6);
}

// Events have their own table: event 0 and function 0 are different entries.
int32_t CScriptInstance::SendEvent(CScriptInstance* instance, int32_t n) {
  return Enter(instance, eEvent, n, nullptr, 0);
}

int32_t CScriptInstance::SendEvent1(CScriptInstance* instance, int32_t n, int32_t a) {
  const int32_t arguments[] = {a};
  return Enter(instance, eEvent, n, arguments, 1);
}

int32_t CScriptInstance::SendEvent2(CScriptInstance* instance, int32_t n, int32_t a, int32_t b) {
  const int32_t arguments[] = {a, b};
  return Enter(instance, eEvent, n, arguments, 2);
}

int32_t CScriptInstance::SendEvent3(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c) {
  const int32_t arguments[] = {a, b, c};
  return Enter(instance, eEvent, n, arguments, 3);
}

int32_t CScriptInstance::SendEvent4(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c,
                                    int32_t d) {
  const int32_t arguments[] = {a, b, c, d};
  return Enter(instance, eEvent, n, arguments, 4);
}

void CScriptInstance::Tick(CScriptInstance* instance) {
  if (!instance) return;
  // A state that returns 3 is followed by three ticks that only count, 3 to 2 to 1 to 0, and the
  // fourth tick runs a state again.
  if (instance->waitCounter > 0) {
    --instance->waitCounter;
    return;
  }
  // Read anew each time, because the last state run may have changed word 0 to choose its
  // successor.
  int32_t state = static_cast<int32_t>(instance->Frame()[0]);
  void* entry = FindEntry(instance, eState, state);
  if (!entry) return;  // the counter stays: the state is looked up again next tick
  // The counter is written after the state returns, so the block must outlive the run. A run
  // refused for nesting gives 0, and the state is tried again on the next tick.
  instance->waitCounter = Run(instance, eState, state, entry, nullptr, 0);
}

void ReleaseProgramRef(CScriptProgram*& program) {
  if (program) program->Release();
  program = nullptr;
}

void ReadProgramRef(CStream& archive, CScriptProgram*& program) {
  // The old reference has to go before the read overwrites the pointer, or nothing could release
  // it any more.
  ReleaseProgramRef(program);
  ReadObjectRef(archive, program);
}

namespace {

// Function 1 with the serializers pointed at the archive, and never at it afterwards.
void RunSerialization(CStream& archive, CScriptInstance* instance) {
  // Saving and loading run the same function 1 without arguments, so the archive has to be set
  // before the call.
  SetScriptArchive(&archive);
  CScriptInstance::CallFunction(instance, 1);
  SetScriptArchive(nullptr);
}

}  // namespace

int SaveScriptInstance(CStream& archive, CScriptInstance* instance) {
  if (!instance || !instance->program) {
    archive.WriteDword(0);
    return archive.GetError() == eStreamOk ? 1 : 0;
  }
  // Any value but 0 means present; a fixed one keeps equal games' files equal.
  archive.WriteDword(1).WriteDword(instance->program->GetFrameSize());
  WriteObjectRef(archive, instance->program);
  archive.WriteDword(static_cast<uint32_t>(instance->waitCounter));
  RunSerialization(archive, instance);
  return archive.GetError() == eStreamOk ? 1 : 0;
}

int LoadScriptInstance(CStream& archive, CScriptInstance** out, void* host) {
  *out = nullptr;
  uint32_t presence = 0;
  if (archive.ReadDword(presence).GetError() != eStreamOk) return 0;
  if (presence == 0) return 1;
  uint32_t frameSize = 0;
  int32_t waitCounter = 0;
  // Must start as null, because ReadProgramRef releases whatever it finds here.
  CScriptProgram* program = nullptr;
  archive.ReadDword(frameSize);
  ReadProgramRef(archive, program);
  archive.ReadDword(waitCounter);
  // Compiled code writes up to its program's frame size: a smaller block would be overrun.
  if (archive.GetError() != eStreamOk || !program || program->GetFrameSize() != frameSize) {
    // The saved count holds a reference for this record, whose instance is never made.
    ReleaseProgramRef(program);
    // An error the archive already has is kept, so the first cause stays visible.
    if (archive.GetError() == eStreamOk) archive.SetError(eStreamMisuse);
    return 0;
  }
  // The record holds no frame contents of its own: the frame starts as zeros with 200 in word 1,
  // and here only function 1 can fill it again.
  CScriptInstance* instance = CScriptInstance::CreateRaw(frameSize);
  instance->program = program;  // the count read with the program holds this reference
  instance->waitCounter = waitCounter;
  instance->host = host;
  *out = instance;
  // Comes after the header is filled: the call is looked up through the program, and compiled code
  // may read the host and the wait counter.
  RunSerialization(archive, instance);
  return archive.GetError() == eStreamOk ? 1 : 0;
}
