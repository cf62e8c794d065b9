// The console: named variables and commands, command lines, console scripts and timed lines.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "core/str.h"

// Entry kinds: bits 0-3 the value type of a variable or the argument type of a command, bits
// 4-7 the result type of a command.
enum : uint32_t {
  eConsoleVoid = 1,
  eConsoleInt = 2,
  eConsoleDword = 3,
  eConsoleFloat = 4,
  eConsoleText = 5,
  eConsoleTypeMask = 0xF,
  eConsoleResultShift = 4,
  eConsoleHasDefault = 0x200,
  eConsoleCommand = 0x800,
};

// A 32-bit value read as the entry's type says.
union CConsoleValue {
  int32_t i;
  uint32_t u;
  float f;
};

// A variable, or one of the six forms of command function.
union CConsoleTarget {
  void* variable;
  void (*command)();
  void (*commandInt)(int32_t);
  void (*commandText)(const char*);
  int32_t (*query)();
  int32_t (*functionInt)(int32_t);
  int32_t (*functionText)(const char*);
};

// A console entry. Registrars build a descriptor with one of the Init forms (the name is a
// printf format, formatted into at most 259 characters), refine it with SetRange and
// SetDefaultArgument, and hand it to RegisterConsoleEntry, which keeps a copy.
class CConsoleEntry {
 public:
  CConsoleEntry& InitIntVariable(const char* nameFormat, int32_t* variable, ...)
      __attribute__((format(printf, 2, 4)));
  CConsoleEntry& InitFloatVariable(const char* nameFormat, float* variable, ...)
      __attribute__((format(printf, 2, 4)));
  CConsoleEntry& InitCommand(const char* nameFormat, void (*function)(), ...)
      __attribute__((format(printf, 2, 4)));
  CConsoleEntry& InitCommandInt(const char* nameFormat, void (*function)(int32_t), ...)
      __attribute__((format(printf, 2, 4)));
  CConsoleEntry& InitCommandString(const char* nameFormat, void (*function)(const char*), ...)
      __attribute__((format(printf, 2, 4)));
  CConsoleEntry& InitQuery(const char* nameFormat, int32_t (*function)(), ...)
      __attribute__((format(printf, 2, 4)));
  CConsoleEntry& InitFunctionInt(const char* nameFormat, int32_t (*function)(int32_t), ...)
      __attribute__((format(printf, 2, 4)));
  CConsoleEntry& InitFunctionString(const char* nameFormat, int32_t (*function)(const char*), ...)
      __attribute__((format(printf, 2, 4)));

  CConsoleEntry& SetRange(int32_t lowest, int32_t highest);
  CConsoleEntry& SetRange(uint32_t lowest, uint32_t highest);
  CConsoleEntry& SetRange(float lowest, float highest);
  // The argument used when a line gives none; sets eConsoleHasDefault.
  CConsoleEntry& SetDefaultArgument(int32_t value);
  CConsoleEntry& SetDefaultArgument(float value);
  CConsoleEntry& SetDefaultArgument(const char* text);

  uint32_t ArgumentType() const { return kind & eConsoleTypeMask; }
  uint32_t ResultType() const { return (kind >> eConsoleResultShift) & eConsoleTypeMask; }
  bool IsCommand() const { return (kind & eConsoleCommand) != 0; }

  CNarrowStr name;
  uint32_t kind = 0;
  CConsoleValue minimum{};
  CConsoleValue maximum{};
  CConsoleValue defaultArgument{};
  CNarrowStr defaultText;  // the default argument of a text command
  CConsoleTarget target{};

 private:
  void Init(uint32_t entryKind, const char* nameFormat, va_list args);
};

// A command line waiting for its step of the console clock.
class CConsoleTimedCommand : public CPersistentObject {
 public:
  ~CConsoleTimedCommand() override = default;

  uint32_t step = 0;    // when it fires
  uint32_t period = 0;  // steps between repeats; 0 fires once
  uint32_t count = 0;   // total firings; 0 repeats without end
  CNarrowStr commandLine;
};

// How Schedule counts its step.
enum : int {
  eScheduleAbsolute = 0,
  eScheduleFromNow = 1,   // "+": from the current step
  eScheduleFromLast = 2,  // "++": from the last scheduled step
};

class CConsole {
 public:
  // Receives every line of output as wide text.
  using OutputCallback = void (*)(const char16_t* text);

  static constexpr int kLineLength = 260;  // characters of a command line, a script line
  static constexpr int kPrintLength = 259;
  static constexpr int kMaxScriptDepth = 8;  // scripts running scripts

  CConsole() = default;
  ~CConsole();
  CConsole(const CConsole&) = delete;
  CConsole& operator=(const CConsole&) = delete;

  // 1 when added, 0 when an entry of the same name (without regard to case) exists.
  int Register(const CConsoleEntry& descriptor);
  // 0 for a null callback; else stores it, runs the start command when there is one, returns 1.
  int SetOutput(OutputCallback callback, const char* startCommand);
  // Runs a command line, a console script ("@" and a logical file name) or a timed line
  // ("step[,period[,count]]:line", "+" from now, "++" from the last scheduled line). 1 on
  // success, 0 on any failure.
  int Execute(const char* line);
  // Formats at most 259 characters and passes them on as wide text; 0 without an output.
  int Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Queues a line behind every queued one whose step is not later; 0 (with a message) for a
  // step before the current one.
  int Schedule(uint32_t step, uint32_t period, uint32_t count, int mode, const char* line);
  // Moves the clock to the step (a negative one: the next step) and runs the lines due at it;
  // lines of earlier steps are dropped. 1 when any queued line was due.
  int Advance(int32_t step);

  uint32_t GetCurrentStep() const { return m_currentStep; }
  uint32_t GetLastScheduledStep() const { return m_lastScheduledStep; }
  int GetEntryCount() const { return m_entries.GetSize(); }
  int GetQueuedCount() const { return m_queue.GetSize(); }

 private:
  int RunScript(const char* name);
  int RunTimedLine(const char* text);
  CConsoleEntry* FindEntry(const char* line, const char** rest) const;
  int RunEntry(const CConsoleEntry& entry, char* argument);
  // Index of the first queued line whose step is later than `step`.
  int QueueEnd(uint32_t step) const;

  CGrowableArray<CConsoleEntry*> m_entries;
  CRefArray<CConsoleTimedCommand> m_queue;
  OutputCallback m_output = nullptr;
  uint32_t m_currentStep = 0;
  uint32_t m_lastScheduledStep = 0;
  int m_scriptDepth = 0;
};

// The program's console, made at start-up and ended at exit; null before.
CConsole* GetConsole();
void CreateConsole();
void DestroyConsole();

// Registers with the program's console; 0 when there is none.
int RegisterConsoleEntry(const CConsoleEntry& descriptor);
