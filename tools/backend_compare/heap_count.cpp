// The counting allocator of backend_compare: the program is linked with the malloc family
// wrapped (every engine library's calls come here) and with its symbols exported, and operator
// new is replaced, so that a frame's heap allocations can be recorded with their call stacks and
// told apart by who made them.
#include <dlfcn.h>
#include <execinfo.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tools/backend_compare/backend_frames.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
}

namespace {

constexpr int kDepth = 24, kStacks = 4096;
struct Stack {
  void* frames[kDepth];
  int depth;
};
Stack g_stacks[kStacks];  // static: recording allocates nothing
int g_recorded = 0, g_unrecorded = 0;
bool g_recording = false;

[[gnu::noinline]] void Record() {
  if (!g_recording) return;
  if (g_recorded == kStacks) {
    ++g_unrecorded;
    return;
  }
  g_recording = false;  // an unwinder that allocates does not record itself
  Stack& s = g_stacks[g_recorded++];
  s.depth = backtrace(s.frames, kDepth);
  g_recording = true;
}

bool StartsWith(const char* name, const char* prefix) { return !strncmp(name, prefix, strlen(prefix)); }

const char* NameOf(void* frame, void** base) {
  Dl_info info;
  if (!dladdr(frame, &info)) return nullptr;
  *base = info.dli_fbase;
  return info.dli_sname ? info.dli_sname : "";
}

// The allocation functions above: the stack's own frames (with an unwinder that intercepts,
// its frames come first).
bool IsAllocator(const char* name) {
  for (const char* a : {"__wrap_malloc", "__wrap_calloc", "__wrap_realloc", "_Znwj", "_Znaj", "_ZnwjRKSt9nothrow_t",
                        "_ZnajRKSt9nothrow_t"})
    if (!strcmp(name, a)) return true;
  return false;
}

// Who asked for the allocation of a stack: its first named caller past the allocation function
// and the standard library's templates (functions of an unnamed namespace have no exported name:
// their callers decide). The device layers are the system's OpenGL (outside the program) and the
// Direct3D and Glide stand-ins (namespace pal); anything else is the engine.
bool MadeByDevice(const Stack& s, void* programBase) {
  int first = 0;
  for (int f = 0; f < s.depth; ++f) {
    void* base = nullptr;
    const char* name = NameOf(s.frames[f], &base);
    if (name && IsAllocator(name)) first = f + 1;
  }
  for (int f = first; f < s.depth; ++f) {
    void* base = nullptr;
    const char* name = NameOf(s.frames[f], &base);
    if (!name) return false;
    if (base != programBase) return true;
    if (StartsWith(name, "_ZN3pal") || StartsWith(name, "_ZNK3pal")) return true;
    bool standard = StartsWith(name, "_ZNSt") || StartsWith(name, "_ZNKSt") || StartsWith(name, "_ZSt") ||
                    StartsWith(name, "_ZN9__gnu_cxx") || StartsWith(name, "_ZNK9__gnu_cxx");
    if (!standard && *name) return false;
  }
  return false;
}

}  // namespace

extern "C" {
void* __wrap_malloc(size_t size) {
  Record();
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  Record();
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* block, size_t size) {
  Record();
  return __real_realloc(block, size);
}
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  Record();
  if (void* p = __real_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  Record();
  if (void* p = __real_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The no-throw forms too, so that every new is paired with the delete below (libraries mix them).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Record();
  return __real_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  Record();
  return __real_malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace backend_compare {

void StartAllocationCount() {
  void* warm[2];
  backtrace(warm, 2);  // the first call loads the unwinder
  g_recorded = g_unrecorded = 0;
  g_recording = true;
}

AllocationCount StopAllocationCount() {
  g_recording = false;
  Dl_info self;
  dladdr(reinterpret_cast<void*>(&StartAllocationCount), &self);
  AllocationCount count;
  count.device = 0;
  count.engine = g_unrecorded;  // unknown: counted against the engine
  for (int i = 0; i < g_recorded; ++i) {
    ++(MadeByDevice(g_stacks[i], self.dli_fbase) ? count.device : count.engine);
  }
  return count;
}

}  // namespace backend_compare
