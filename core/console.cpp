// The console's entries, its command-line interpreter, scripts and clock.
#include "core/console.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/name_hash.h"
#include "core/refused_file.h"
#include "core/str_convert.h"
#include "core/translation_hook.h"
#include "core/vfs_file.h"

namespace {

// Keeps named variables and commands, and turns text lines into calls, assignments and echoes.
// Execute is the hub: by a line's first characters it goes to a script, to the timed queue, or
// through FindEntry and RunEntry to an entry. Scripts and due timed lines come back through
// Execute, so both may hold whatever a typed line may. The queue stays sorted by step; Schedule
// inserts into it and Advance runs and removes what is due. Registration through the free function
// needs CreateConsole to have run first.
CConsole* g_console = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* text) {
  while (IsBlank(*text)) ++text;
  return text;
}

// Removes leading and trailing blanks and tabs in place.
char* Trim(char* text) {
  text = const_cast<char*>(SkipBlanks(text));
  size_t n = strlen(text);
  while (n > 0 && IsBlank(text[n - 1])) text[--n] = 0;
  return text;
}

// 1 when the line begins with the name, letters compared without case.
bool StartsWithNoCase(const char* line, const CNarrowStr& name) {
  // A line shorter than the name is caught by its terminating zero, which differs from the name's
  // character there, so the loop does not read past the end.
  const char* chars = name.c_str();
  for (int i = 0; i < name.GetLength(); ++i) {
    if (LowerAscii(line[i]) != LowerAscii(chars[i])) return false;
  }
  return true;
}

// Without this check an entry "fog" would also take the line "fogcolor 3". The '(' and '=' let
// "fog(3)" and "fog=3" work with no blank.
bool EndsName(char c) { return c == 0 || c == '\n' || c == ' ' || c == '(' || c == '='; }

// Reads the step, period and count of a timed line from `text` up to `end`: numbers separated
// by commas, blanks around them, an empty or missing one 0. False for any other character and
// for a number that is negative as a 32-bit int.
bool ReadTimedNumbers(const char* text, const char* end, uint32_t numbers[3]) {
  // Traced on "10, ,3": field 0 gets 10, field 1 finds no digit and gets 0, field 2 gets 3. Fields
  // that are not reached are left untouched, so the caller has to zero the array.
  int field = 0;
  for (;;) {
    while (text < end && IsBlank(*text)) ++text;
    uint64_t value = 0;
    while (text < end && *text >= '0' && *text <= '9') {
      value = value * 10 + (*text++ - '0');
      // Testing after each digit keeps the 64-bit value small enough that the next multiplication
      // by ten cannot overflow, however long the number is.
      if (value > INT32_MAX) return false;
    }
    numbers[field] = static_cast<uint32_t>(value);
    while (text < end && IsBlank(*text)) ++text;
    if (text == end) return true;
    // A third comma fails here, before a fourth number could be written past the array. "1 2"
    // fails as well, because '2' stands where a comma is due.
    if (*text != ',' || ++field == 3) return false;
    ++text;
  }
}

// The echo form of a value: void nothing, int "%i", DWORD "%u", float "%f", text "\"%s\"".
void FormatValue(char* out, size_t size, uint32_t type, CConsoleValue value, const char* text) {
  switch (type) {
    case eConsoleInt: snprintf(out, size, "%i", value.i); break;
    case eConsoleDword: snprintf(out, size, "%u", value.u); break;
    case eConsoleFloat: snprintf(out, size, "%f", static_cast<double>(value.f)); break;
    case eConsoleText: snprintf(out, size, "\"%s\"", text); break;
    default: out[0] = 0;
  }
}

}  // namespace

// ---- entries

void CConsoleEntry::Init(uint32_t entryKind, const char* nameFormat, va_list args) {
  char text[CConsole::kPrintLength + 1];
  int n = vsnprintf(text, sizeof text, nameFormat, args);
  name = n > 0 ? CNarrowStr(text) : CNarrowStr();
  // Resetting the other fields lets one descriptor be filled again for another entry with no old
  // range, default or target left over. It also means the Init forms must set target and range
  // after this call.
  kind = entryKind;
  minimum = maximum = defaultArgument = CConsoleValue{};
  defaultText = CNarrowStr();
  target = CConsoleTarget{};
}

// A macro, since va_start has to run inside the variadic function itself and name its last fixed
// parameter, which differs between the Init forms.
#define VT_INIT_ENTRY(entryKind, last) \
  va_list args;                        \
  va_start(args, last);                \
  Init(entryKind, nameFormat, args);   \
  va_end(args)

CConsoleEntry& CConsoleEntry::InitIntVariable(const char* nameFormat, int32_t* variable, ...) {
  VT_INIT_ENTRY(eConsoleInt, variable);
  target.variable = variable;
  return SetRange(INT32_MIN, INT32_MAX);
}

CConsoleEntry& CConsoleEntry::InitFloatVariable(const char* nameFormat, float* variable, ...) {
  VT_INIT_ENTRY(eConsoleFloat, variable);
  target.variable = variable;
  // The widest range still refuses infinities, because they lie outside the finite limits.
  return SetRange(-FLT_MAX, FLT_MAX);
}

CConsoleEntry& CConsoleEntry::InitCommand(const char* nameFormat, void (*function)(), ...) {
  // The kind is made of eConsoleCommand (0x800), the result type in bits 4-7 and the argument type
  // in bits 0-3. So 0x811 takes and returns nothing, while 0x825 further down takes text and
  // returns an int.
  VT_INIT_ENTRY(0x811, function);
  target.command = function;
  return *this;
}

CConsoleEntry& CConsoleEntry::InitCommandInt(const char* nameFormat, void (*function)(int32_t), ...) {
  VT_INIT_ENTRY(0x812, function);
  target.commandInt = function;
  return SetRange(INT32_MIN, INT32_MAX);
}

CConsoleEntry& CConsoleEntry::InitCommandString(const char* nameFormat, void (*function)(const char*), ...) {
  VT_INIT_ENTRY(0x815, function);
  target.commandText = function;
  return *this;
}

CConsoleEntry& CConsoleEntry::InitQuery(const char* nameFormat, int32_t (*function)(), ...) {
  VT_INIT_ENTRY(0x821, function);
  target.query = function;
  return *this;
}

CConsoleEntry& CConsoleEntry::InitFunctionInt(const char* nameFormat, int32_t (*function)(int32_t), ...) {
  VT_INIT_ENTRY(0x822, function);
  target.functionInt = function;
  return SetRange(INT32_MIN, INT32_MAX);
}

CConsoleEntry& CConsoleEntry::InitFunctionString(const char* nameFormat, int32_t (*function)(const char*),
                                                 ...) {
  VT_INIT_ENTRY(0x825, function);
  target.functionText = function;
  return *this;
}

#undef VT_INIT_ENTRY

// The overload has to match the entry's type: the limits share a union, and RunEntry reads them
// back by the entry's type. Call it after an Init form, which sets its own range.
CConsoleEntry& CConsoleEntry::SetRange(int32_t lowest, int32_t highest) {
  minimum.i = lowest;
  maximum.i = highest;
  return *this;
}

CConsoleEntry& CConsoleEntry::SetRange(uint32_t lowest, uint32_t highest) {
  minimum.u = lowest;
  maximum.u = highest;
  return *this;
}

CConsoleEntry& CConsoleEntry::SetRange(float lowest, float highest) {
  minimum.f = lowest;
  maximum.f = highest;
  return *this;
}

CConsoleEntry& CConsoleEntry::SetDefaultArgument(int32_t value) {
  defaultArgument.i = value;
  // On a variable this flag changes what a bare name does: RunEntry then assigns the default
  // instead of only showing the value.
  kind |= eConsoleHasDefault;
  return *this;
}

CConsoleEntry& CConsoleEntry::SetDefaultArgument(float value) {
  defaultArgument.f = value;
  kind |= eConsoleHasDefault;
  return *this;
}

CConsoleEntry& CConsoleEntry::SetDefaultArgument(const char* text) {
  defaultText = text;
  kind |= eConsoleHasDefault;
  return *this;
}

// ---- the console

CConsole::~CConsole() {
  // The entries are the copies that Register allocated, so the console owns them.
  for (int i = 0; i < m_entries.GetSize(); ++i) delete m_entries[i];
}

int CConsole::Register(const CConsoleEntry& descriptor) {
  for (int i = 0; i < m_entries.GetSize(); ++i) {
    if (StrEqualsNoCase(m_entries[i]->name, descriptor.name.c_str())) return 0;
  }
  m_entries.Add(new CConsoleEntry(descriptor));
  return 1;
}

int CConsole::SetOutput(OutputCallback callback, const char* startCommand) {
  if (!callback) return 0;
  // Stored before the start command runs, so that command's output already reaches the new
  // callback.
  m_output = callback;
  if (startCommand) Execute(startCommand);
  return 1;
}

int CConsole::Print(const char* format, ...) {
  if (!m_output) return 0;
  char text[kPrintLength + 1];
  va_list args;
  va_start(args, format);
  if (vsnprintf(text, sizeof text, format, args) < 0) text[0] = 0;
  va_end(args);
  char16_t wide[kPrintLength + 1];
  AnsiToWide(wide, text, kPrintLength + 1);
  m_output(wide);
  return 1;
}

int CConsole::Execute(const char* line) {
  line = SkipBlanks(line ? line : "");
  if (!*line) return 1;
  char buffer[kLineLength + 1];
  // A longer line is cut to kLineLength characters. The copy is needed because the parsing below
  // writes zeros into the text.
  size_t n = strnlen(line, kLineLength);
  memcpy(buffer, line, n);
  buffer[n] = 0;

  if (buffer[0] == '@') return RunScript(buffer + 1);
  bool timed = (buffer[0] >= '0' && buffer[0] <= '9') || buffer[0] == '+';
  // Both signs are required: a line that starts with a digit but has no colon is still looked up
  // as an entry. RunTimedLine relies on the colon being there.
  if (timed && strchr(buffer, ':')) return RunTimedLine(buffer);

  const char* rest = nullptr;
  CConsoleEntry* entry = FindEntry(buffer, &rest);
  if (!entry) {
    if (m_output) {
      CWideStr text;
      TranslateThroughHook(text, "translateUnknownCommand");
      text.Append(u"\n");
      m_output(text.c_str());
    }
    return 0;
  }
  char* argument = Trim(buffer + (rest - buffer));
  size_t length = strlen(argument);
  // "give(5)" leaves "(5)", which becomes "5"; "give 5" arrives as "5" and passes unchanged. For a
  // variable, "speed = 5" and "speed 5" likewise both end as "5".
  if (entry->IsCommand() && argument[0] == '(' && length >= 2 && argument[length - 1] == ')') {
    argument[length - 1] = 0;
    argument = Trim(argument + 1);
  } else if (!entry->IsCommand() && argument[0] == '=') {
    argument = Trim(argument + 1);
  }
  return RunEntry(*entry, argument);
}

CConsoleEntry* CConsole::FindEntry(const char* line, const char** rest) const {
  // Searching from the back lets the later registration win when two names fit, as "show" and
  // "show fps" both fit the line "show fps".
  for (int i = m_entries.GetSize() - 1; i >= 0; --i) {
    CConsoleEntry* entry = m_entries[i];
    if (StartsWithNoCase(line, entry->name) && EndsName(line[entry->name.GetLength()])) {
      *rest = line + entry->name.GetLength();
      return entry;
    }
  }
  return nullptr;
}

int CConsole::RunEntry(const CConsoleEntry& entry, char* argument) {
  const uint32_t type = entry.ArgumentType();
  CConsoleValue value{};
  const char* text = argument;
  bool query = false;
  if (*argument) {
    char* end = argument;
    bool inRange = true;
    if (type == eConsoleInt) {
      // Base 0 accepts "0x10" as 16 and "010" as 8. Parsing in 64 bits lets the range test see a
      // number too large for 32 bits before it is narrowed.
      long long v = strtoll(argument, &end, 0);
      inRange = v >= entry.minimum.i && v <= entry.maximum.i;
      value.i = static_cast<int32_t>(v);
    } else if (type == eConsoleDword) {
      unsigned long long v = strtoull(argument, &end, 0);
      inRange = v >= entry.minimum.u && v <= entry.maximum.u;
      value.u = static_cast<uint32_t>(v);
    } else if (type == eConsoleFloat) {
      double v = strtod(argument, &end);
      inRange = v >= entry.minimum.f && v <= entry.maximum.f;  // false for NaN too
      value.f = static_cast<float>(v);
    } else {
      end = argument + strlen(argument);  // text is taken as it is; void ignores it
    }
    // Anything left after the number is refused, as in "5x". With no number at all, end still
    // points at the start, so "abc" is refused here too.
    if (*end) {
      Print("Bad arguments\n");
      return 0;
    }
    if (!inRange) {
      Print("Value not in range\n");
      return 0;
    }
  } else if (type == eConsoleVoid) {
  } else if (entry.kind & eConsoleHasDefault) {
    // The default skips the range test, which covers typed arguments only.
    value = entry.defaultArgument;
    text = entry.defaultText.c_str();
  } else if (entry.IsCommand()) {
    Print("Not enough arguments\n");
    return 0;
  } else {
    query = true;
  }

  // Room for a full line's text, two quotes and the terminator; snprintf cuts a longer default
  // text.
  char argumentText[kLineLength + 8];
  char resultText[64];
  if (entry.IsCommand()) {
    CConsoleValue result{};
    const CConsoleTarget& f = entry.target;
    // The low byte holds just the argument and result types, so an entry with a default (0xA12)
    // selects the same case as one without (0x812).
    switch (entry.kind & 0xFF) {
      case 0x11: f.command(); break;
      case 0x12: f.commandInt(value.i); break;
      case 0x15: f.commandText(text); break;
      case 0x21: result.i = f.query(); break;
      case 0x22: result.i = f.functionInt(value.i); break;
      case 0x25: result.i = f.functionText(text); break;
    }
    FormatValue(argumentText, sizeof argumentText, type, value, text);
    FormatValue(resultText, sizeof resultText, entry.ResultType(), result, "");
    return Print("%s(%s) -> %s\n", entry.name.c_str(), argumentText, resultText);
  }
  void* variable = entry.target.variable;
  if (type == eConsoleInt || type == eConsoleDword || type == eConsoleFloat) {  // all 32 bits
    // Copied as raw bytes because the target is untyped. The value is then read back, so an
    // assignment and a query echo the variable's content through the same path.
    if (!query) memcpy(variable, &value, sizeof value);
    memcpy(&value, variable, sizeof value);
  }
  FormatValue(argumentText, sizeof argumentText, type, value, text);
  return Print("%s = %s\n", entry.name.c_str(), argumentText);
}

int CConsole::RunScript(const char* name) {
  // Stops a script that runs itself, directly or through others, before the recursion exhausts the
  // stack.
  if (m_scriptDepth >= kMaxScriptDepth) {
    Print("File %s not run: scripts nest too deeply\n", name);
    return 0;
  }
  CVfsFile file;
  if (!file.Open(name, eStreamRead | eStreamText)) {
    Print("Cannot open file %s\n", name);
    return 0;
  }
  // Raised only once the file is open, so the early returns above need no matching decrement.
  ++m_scriptDepth;
  char line[kLineLength + 1];
  int32_t error;
  int lines = 0;
  for (;;) {
    file.ReadUntil(line, kLineLength, '\n');
    error = file.GetError();
    if (error != eStreamOk) break;
    ++lines;
    // The result is ignored: a failing line does not end the script.
    Execute(line);
  }
  --m_scriptDepth;
  // A read error ends the script without the console's word; the refusal line says where.
  if (error != eStreamEnd)
    return RefuseFile(name, "cannot be read after line %d (stream error %d)", lines, error);
  Print("File %s successfully read\n", name);
  return 1;
}

int CConsole::RunTimedLine(const char* text) {
  int mode = eScheduleAbsolute;
  if (*text == '+') {
    ++text;
    mode = eScheduleFromNow;
    if (*text == '+') {
      ++text;
      mode = eScheduleFromLast;
    }
  }
  // The first colon ends the numbers, so the command may contain colons itself. "+5,10,3:fog 1"
  // queues "fog 1" five steps from now, repeating every ten steps, three firings in total.
  const char* colon = strchr(text, ':');
  uint32_t numbers[3] = {0, 0, 0};
  if (!ReadTimedNumbers(text, colon, numbers)) return 0;
  return Schedule(numbers[0], numbers[1], numbers[2], mode, colon + 1);
}

// Binary search that depends on the queue being sorted by step. With steps 3, 5, 5, 8, asking for
// 5 gives 3, the place behind both fives, so lines of equal step run in the order they were
// queued.
int CConsole::QueueEnd(uint32_t step) const {
  int low = 0, high = m_queue.GetSize();
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (m_queue[middle]->step <= step) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

int CConsole::Schedule(uint32_t step, uint32_t period, uint32_t count, int mode, const char* line) {
  if (mode == eScheduleFromNow) step += m_currentStep;
  if (mode == eScheduleFromLast) step += m_lastScheduledStep;
  // The current step itself is accepted; only earlier ones are refused.
  if (step < m_currentStep) {
    Print("It's too late\n");
    return 0;
  }
  // Set after the test, so a refused line does not move the base for "++". Repeats queued by
  // Advance come through here too and do move it.
  m_lastScheduledStep = step;
  auto* command = new CConsoleTimedCommand;
  command->step = step;
  command->period = period;
  command->count = count;
  command->commandLine = line;
  m_queue.InsertAt(QueueEnd(step), command);
  return 1;
}

// Lines queued while the due ones run have a step of now or later, so they go in behind them:
// the due ones keep their places, and a line queued for the current step is dropped unrun like
// one queued for it earlier.
int CConsole::Advance(int32_t step) {
  m_currentStep = step < 0 ? m_currentStep + 1 : static_cast<uint32_t>(step);
  const uint32_t now = m_currentStep;
  // Fixed before the loop, so a line that keeps queueing itself for the current step cannot make
  // the loop endless.
  const int due = QueueEnd(now);
  for (int i = 0; i < due; ++i) {
    const CConsoleTimedCommand& command = *m_queue[i];
    if (command.step != now) continue;
    // Run from a local copy, since Execute can reach commands that change the queue.
    CNarrowStr line = command.commandLine;
    // With step 10, period 5 and count 3, the line fires at 10 and is requeued for 15 with 2 left,
    // then for 20 with 1 left, where it stops. A count of 0 is passed on as 0 and so never runs
    // out.
    if (command.period != 0 && command.count != 1) {
      uint32_t left = command.count == 0 ? 0 : command.count - 1;
      Schedule(now + command.period, command.period, left, eScheduleAbsolute, line.c_str());
    }
    Execute(line.c_str());
  }
  // Counted again because the lines just run may have queued more for this step, and those leave
  // with the rest.
  const int removed = QueueEnd(now);
  m_queue.RemoveAt(0, removed);
  return removed > 0 ? 1 : 0;
}

// ---- the program's console

CConsole* GetConsole() { return g_console; }

void CreateConsole() {
  // An existing console goes first, together with its entries and queued lines, so entries must be
  // registered anew afterwards.
  DestroyConsole();
  g_console = new CConsole;
}

void DestroyConsole() {
  delete g_console;
  // Cleared so that later registrations see no console and return 0, and a second call deletes
  // null, which does nothing.
  g_console = nullptr;
}

int RegisterConsoleEntry(const CConsoleEntry& descriptor) {
  // An entry offered while no console exists is not remembered for later.
  return g_console ? g_console->Register(descriptor) : 0;
}
