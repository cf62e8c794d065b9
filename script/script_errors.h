// The script error lines natives print on the debug text screen for a bad host or argument.
#pragma once

#include <cstdint>

// Each prints "\nError in script -> (HOST)->NAME(ARGUMENTS)": the host as eight upper-case
// hexadecimal digits, then the native's name and the arguments its routine takes. A null name
// or text prints as "(null)". Each returns what DebugPrintf returns.
int ScriptError(const char* name, const void* host);
int ScriptErrorInt(const char* name, const void* host, int32_t a);
int ScriptError2Int(const char* name, const void* host, int32_t a, int32_t b);
int ScriptError3Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c);
int ScriptError4Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d);
int ScriptError5Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
int ScriptError6Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                    int32_t f);
int ScriptError7Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                    int32_t f, int32_t g);
int ScriptError8Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                    int32_t f, int32_t g, int32_t h);
int ScriptError9Int(const char* name, const void* host, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                    int32_t f, int32_t g, int32_t h, int32_t i);
int ScriptErrorStr(const char* name, const void* host, const char* text);
int ScriptErrorIntStr(const char* name, const void* host, int32_t a, const char* text);
int ScriptErrorPtr(const char* name, const void* host, const void* object);
int ScriptErrorStr5Int(const char* name, const void* host, const char* text, int32_t a, int32_t b, int32_t c,
                       int32_t d, int32_t e);
