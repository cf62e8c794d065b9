// The Glide name table and its binding through pal::glide's exports.
#include "graphics/glide_binding.h"

#include "graphics/name_table.h"
#include "platform/glide_library.h"

// The same function list is expanded twice: here into one null pointer per call, below into the
// rows that pair each pointer with its export name.
#define VT_GLIDE(name, bytes) decltype(&pal::glide::name) name = nullptr;
#include "graphics/glide_functions.inc"
#undef VT_GLIDE

namespace {

// The name is built in the stdcall form, so grDrawTriangle with 12 argument bytes becomes
// "_grDrawTriangle@12".
const CEntryPointRow kGlideRows[] = {
#define VT_GLIDE(name, bytes) {"_" #name "@" #bytes, &StoreEntryPoint<name>},
#include "graphics/glide_functions.inc"
#undef VT_GLIDE
};
static_assert(std::size(kGlideRows) == 84);

const pal::glide::Module* g_module = nullptr;

}  // namespace

int BindGlide(const char* libraryName) {
  const pal::glide::Module* module = pal::glide::OpenLibrary(libraryName);
  if (!module) return 0;
  BindEntryPoints(kGlideRows, [&](const char* name) {
    return reinterpret_cast<void*>(pal::glide::FindExport(module, name));
  });
  // The previous library is closed only after the new one has loaded and the pointers are
  // refilled.
  UnbindGlide();
  g_module = module;
  return 1;
}

void UnbindGlide() {
  if (g_module) pal::glide::CloseLibrary(g_module);
  g_module = nullptr;
}
