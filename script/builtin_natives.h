// The natives of the script runtime itself, bound by the registration of the script library, and
// the archive its serializers use.
#pragma once

#include <cstdint>

#include "script/native_table.h"

class CPersistentObject;
class CSerializable;
class CStream;

// Natives 3 and 4: nothing but a result of 0.
int32_t VT_NATIVE ReturnZero3(int32_t value, int32_t* values, int32_t count) noexcept;
int32_t VT_NATIVE ReturnZero2(int32_t* values, int32_t count) noexcept;
// Native 6, taking nothing; returns 0.
int32_t VT_NATIVE EmptyCallback() noexcept;
// One routine for natives 8, 10, 11, 207, 208, 767 and 807, whatever their declared argument:
// it takes one word and returns 0.
int32_t VT_NATIVE EmptyMethod(uint32_t word) noexcept;

// Native 2: 0 for n <= 0 (nothing drawn), else the next value of the game's shared generator
// modulo n.
int32_t VT_NATIVE Random(int32_t n) noexcept;
// Natives 7 and 9: "%d" and "%s" on the debug text screen; they return its write position. A
// null text prints as "(null)".
int32_t VT_NATIVE TraceInt(int32_t n) noexcept;
int32_t VT_NATIVE TraceString(const char* text) noexcept;

// The serializers of function 1. With the current archive open for reading they read the
// variable, else they write it; without an archive they do nothing.
// Native 5: the variable's 4 bytes.
void VT_NATIVE SerializeInt(int32_t* variable) noexcept;
// Natives 12, 103, 106, 109, 132, 135 and 901: an object reference. Reading first releases the
// object the variable holds; the object read gets no reference added (its saved count has it).
// Anything read that is not a counted game object is refused: null and error 2.
void VT_NATIVE SerializeRef(CPersistentObject** variable) noexcept;
// Native 206, for player variables: the same without the release before a read.
void VT_NATIVE SerializeObject(CSerializable** variable) noexcept;
// Natives 13, 104, 107, 110, 133, 136, 902 and 14, 105, 108, 111, 134, 137, 903: one reference
// added to or dropped from the object (the last release deactivates and deletes it); null is
// ignored.
void VT_NATIVE AddRef(CPersistentObject* object) noexcept;
void VT_NATIVE Release(CPersistentObject* object) noexcept;

// The archive of the instance save or load under way, for the serializers; instances set it
// around function 1 and clear it after.
void SetScriptArchive(CStream* archive);
CStream* GetScriptArchive();

// Binds the routines above (and the runtime's other built routines) to their numbers.
void BindBuiltinNatives();
