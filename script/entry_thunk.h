// The one routine through which the engine enters compiled script code.
#pragma once

#include <cstdint>

// Calls the stdcall entry as entry(frame, arguments[0], ..., arguments[count - 1]) and returns
// its eax. Whatever the entry does to the stack pointer, the engine's comes back as it was, and
// ebx, esi, edi and the direction flag are restored too; only ebp must survive the entry, as
// compiled code keeps it by contract. count may be 0 (arguments then unread).
extern "C" int32_t CallScriptEntry(const void* entry, void* frame, const int32_t* arguments, int32_t count);
