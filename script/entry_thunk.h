// The one routine through which the engine enters compiled script code.
#pragma once

#include <cstdint>

// Calls the stdcall entry as entry(frame, arguments[0], ..., arguments[count - 1]) and returns
// its eax. Whatever the entry does to the stack pointer and the registers, the engine's stack
// pointer, ebx, esi, edi, ebp and the direction flag come back as they were (only writes into
// the engine's stack can break it). count may be 0 (arguments then unread).
extern "C" int32_t CallScriptEntry(const void* entry, void* frame, const int32_t* arguments, int32_t count);
