// The script error lines, each with its own fixed format.
#include "script/script_errors.h"

#include <cstdint>

#include "core/debug_screen.h"

namespace {

// %08X takes an unsigned int, so the pointer passes through uintptr_t, which holds any address,
// before it is narrowed; null prints as 00000000.
unsigned Hex(const void* pointer) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer)); }

// Natives check their keys only where they report them; a null one must not reach "%s".
const char* Text(const char* text) { return text ? text : "(null)"; }

}  // namespace

// The parentheses stay empty even for a native that takes arguments. The placeholders of
// script/native_table.cpp report through this routine, with a null host for static natives and
// type operations.
int ScriptError(const char* name, const void* host) {
  return DebugPrintf("\nError in script -> (%08X)->%s()", Hex(host), Text(name));
}

// The name is a %s argument and not part of the format, so a percent sign in it prints as it
// stands. With the name Foo, a null host and a = -3 the line ends in (00000000)->Foo(-3).
int ScriptErrorInt(const char* name, const void* host, int32_t a) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d)", Hex(host), Text(name), a);
}

int ScriptError2Int(const char* name, const void* host, int32_t a, int32_t b) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,%d)", Hex(host), Text(name), a, b);
}

int ScriptError3Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,%d,%d)", Hex(host), Text(name), a, b, c);
}

int ScriptError4Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,%d,%d,%d)", Hex(host), Text(name), a, b, c, d);
}

int ScriptError5Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,%d,%d,%d,%d)", Hex(host), Text(name), a, b, c, d, e);
}

int ScriptError6Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                    int32_t f) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,%d,%d,%d,%d,%d)", Hex(host), Text(name), a, b, c, d,
                     e, f);
}

int ScriptError7Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                    int32_t f, int32_t g) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,%d,%d,%d,%d,%d,%d)", Hex(host), Text(name), a, b, c,
                     d, e, f, g);
}

int ScriptError8Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                    int32_t f, int32_t g, int32_t h) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,%d,%d,%d,%d,%d,%d,%d)", Hex(host), Text(name), a, b,
                     c, d, e, f, g, h);
}

int ScriptError9Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                    int32_t f, int32_t g, int32_t h, int32_t i) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,%d,%d,%d,%d,%d,%d,%d,%d)", Hex(host), Text(name), a,
                     b, c, d, e, f, g, h, i);
}

// The quotes make an empty string visible as ''. %s reads up to the terminating zero, so a text
// that is not null must have one.
int ScriptErrorStr(const char* name, const void* host, const char* text) {
  return DebugPrintf("\nError in script -> (%08X)->%s('%s')", Hex(host), Text(name), Text(text));
}

int ScriptErrorIntStr(const char* name, const void* host, int32_t a, const char* text) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%d,'%s')", Hex(host), Text(name), a, Text(text));
}

// Only the address is printed and the object is not read, so a null or already deleted object can
// be reported; address 0x1A2B gives 00001A2B.
int ScriptErrorPtr(const char* name, const void* host, const void* object) {
  return DebugPrintf("\nError in script -> (%08X)->%s(%08X)", Hex(host), Text(name), Hex(object));
}

// The text comes before the numbers here, the reverse of ScriptErrorIntStr; values must keep the
// order of the conversions, since %s would take a number for an address.
int ScriptErrorStr5Int(const char* name, const void* host, const char* text, int32_t a, int32_t b, int32_t c,
                       int32_t d, int32_t e) {
  return DebugPrintf("\nError in script -> (%08X)->%s('%s',%d,%d,%d,%d,%d)", Hex(host), Text(name), Text(text),
                     a, b, c, d, e);
}
