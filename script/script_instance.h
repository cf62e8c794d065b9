// Script instances: one running copy of a program for one host, the calls into its numbered
// functions, events and states, and its stored form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/guid.h"
#include "script/native_table.h"

class CScriptProgram;
class CStream;

// One plain block: this 12-byte header, then the frame of the program's frame size. Compiled code
// gets the frame's address only and reaches the header at frame - 12 (host), frame - 8 (wait
// counter) and frame - 4 (program). Frame word 0 is the current state index, which only compiled
// code changes; word 1 is 200 at creation (campaign and mission hosts set 0x10000).
class CScriptInstance {
 public:
  static constexpr uint32_t kInitialFrameWord1 = 200;
  // Calls, events and states that may run inside one another at once. Natives raise events in
  // the same or other instances; a chain this deep is runaway recursion, refused like an
  // absent entry with a line on the debug text screen.
  static constexpr int kMaxNesting = 128;

  // 12 + the program's frame size zero-filled bytes with the program (one reference added), the
  // host, frame word 1 of 200 and a wait counter of 0. Null without a program.
  static CScriptInstance* Create(CScriptProgram* program, void* host);
  // The same block without a program or a host, as loading makes it.
  static CScriptInstance* CreateRaw(uint32_t frameSize);
  // Gives the block back (plain deallocation), after Destroy; null is allowed.
  static void Free(CScriptInstance* instance);

  // Function 0, the script's clean-up, then the program released and cleared. The block stays.
  void Destroy();
  // Adds a reference to the new program, then releases the old one.
  void SetProgram(CScriptProgram* newProgram);
  void SetFrameWord1(uint32_t value) { Frame()[1] = value; }

  // The program's identity (zero without one) and its choice lists read against this frame;
  // for a function the program does not define: the empty text, -1 and null.
  pal::Guid GetIdentity() const;
  const char16_t* GetFunctionChoiceText(int32_t n) const;
  int32_t GetFunctionChoice(int32_t n) const;
  const char16_t* GetFunctionItemText(int32_t n, int32_t i) const;

  uint32_t* Frame() { return reinterpret_cast<uint32_t*>(this + 1); }
  const uint32_t* Frame() const { return reinterpret_cast<const uint32_t*>(this + 1); }

  // Entry n called with the frame and the arguments: its eax, or 0 when the instance, its program
  // or the entry is absent (nothing is called then). Compiled code pops its own arguments; the
  // engine's stack is whole afterwards whatever it does. No class declares functions of 2 or 4
  // arguments, so there are no such variants.
  static int32_t VT_STDCALL CallFunction(CScriptInstance* instance, int32_t n);
  static int32_t VT_STDCALL CallFunction1(CScriptInstance* instance, int32_t n, int32_t a);
  static int32_t VT_STDCALL CallFunction3(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c);
  static int32_t VT_STDCALL CallFunction5(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c,
                                          int32_t d, int32_t e);
  static int32_t VT_STDCALL CallFunction6(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c,
                                          int32_t d, int32_t e, int32_t f);
  static int32_t VT_STDCALL SendEvent(CScriptInstance* instance, int32_t n);
  static int32_t VT_STDCALL SendEvent1(CScriptInstance* instance, int32_t n, int32_t a);
  static int32_t VT_STDCALL SendEvent2(CScriptInstance* instance, int32_t n, int32_t a, int32_t b);
  static int32_t VT_STDCALL SendEvent3(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c);
  static int32_t VT_STDCALL SendEvent4(CScriptInstance* instance, int32_t n, int32_t a, int32_t b, int32_t c,
                                       int32_t d);
  // Once per simulation step: a positive wait counter counts down; at 0 or below the state of
  // frame word 0 runs and its result is the new wait counter. A state index the program does
  // not have is an absent state: nothing runs and the counter stays.
  static void VT_STDCALL Tick(CScriptInstance* instance);

  void* host;
  int32_t waitCounter;
  CScriptProgram* program;
};

static_assert(sizeof(CScriptInstance) == 12 && offsetof(CScriptInstance, host) == 0 &&
                  offsetof(CScriptInstance, waitCounter) == 4 && offsetof(CScriptInstance, program) == 8,
              "compiled code reads the header at frame - 12, - 8 and - 4");

// A tracing tool's view of the calls the engine makes into instances: every function and event
// (found in the program or not, before it runs) with its arguments; states are not shown. Null,
// the default, shows nothing. Set on the thread that runs the scripts, while none runs.
enum class EScriptEntryKind { eFunction, eEvent };
using ScriptEntryObserver = void (*)(CScriptInstance* instance, EScriptEntryKind kind, int32_t n,
                                     const int32_t* arguments, int32_t count);
void SetScriptEntryObserver(ScriptEntryObserver observer);

// The stored form: a presence word (0: no instance, nothing follows), the frame size, the program
// reference through the object stream, the wait counter, then what function 1 writes with the
// archive set for the serializer natives. 1 when the archive took it all without an error.
int SaveScriptInstance(CStream& archive, CScriptInstance* instance);
// Reads the same into a new instance for the host, stored in out. 1 on success (a presence word
// of 0 included: out is then null). A record whose frame size is not its program's, or that
// names no program, is refused before anything is made: out null, error 2, result 0, and the
// reference the record held on its program dropped (as for a record cut short). When the
// archive fails inside function 1 the result is 0 with the instance in out for the host to
// destroy.
int LoadScriptInstance(CStream& archive, CScriptInstance** out, void* host);

// Releases and clears the reference.
void ReleaseProgramRef(CScriptProgram*& program);
// Releases the reference, then reads a program reference into it through the object stream
// (no reference added: the loaded program carries its saved count). Null for anything but a
// program.
void ReadProgramRef(CStream& archive, CScriptProgram*& program);
