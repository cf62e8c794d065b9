// The 3-D board library as a loadable module: its name and its table of decorated export names.
#pragma once

#include <span>

#include "platform/glide.h"

namespace pal::glide {

// The module's file name; other names (an older version's "glide2x.dll" among them) do not
// open.
constexpr const char* kLibraryName = "glide3x.dll";

// One export: its decorated name ("_grDrawTriangle@12": the call and its parameter bytes) and
// its address, to be cast back to the call's own type.
struct Export {
  const char* name;
  GrProc proc;
};

// The 84 exports in the table's order.
std::span<const Export> Exports();

// A loaded module. Opening it when the knobs say the library is missing, or by another name
// (compared without case), gives null.
struct Module;
const Module* OpenLibrary(const char* name);
void CloseLibrary(const Module* module);
// Null for a null module, an unknown name or a name the knobs dropped.
GrProc FindExport(const Module* module, const char* decoratedName);
// Opens not yet closed.
int OpenLibraryCount();

}  // namespace pal::glide
