// The JPEG name table and its binding through pal::jpeg's exports.
#include "graphics/jpeg_binding.h"

#include "graphics/name_table.h"

// These start null and are filled by the rows below, so a call is usable only after
// BindJpegLibrary has found its export.
decltype(&pal::jpeg::ijlInit) ijlInit = nullptr;
decltype(&pal::jpeg::ijlFree) ijlFree = nullptr;
decltype(&pal::jpeg::ijlRead) ijlRead = nullptr;
decltype(&pal::jpeg::ijlWrite) ijlWrite = nullptr;
decltype(&pal::jpeg::ijlGetLibVersion) ijlGetLibVersion = nullptr;
decltype(&pal::jpeg::ijlErrorStr) ijlErrorStr = nullptr;

namespace {

// The export is looked up under the plain name, without the decoration that the Glide table adds.
#define VT_ROW(name) \
  { #name, &StoreEntryPoint < name> }

const CEntryPointRow kJpegRows[] = {VT_ROW(ijlInit),  VT_ROW(ijlFree),          VT_ROW(ijlRead),
                                    VT_ROW(ijlWrite), VT_ROW(ijlGetLibVersion), VT_ROW(ijlErrorStr)};

#undef VT_ROW

// Null means no library is held; both the release and IsJpegLibraryBound go by this.
const pal::jpeg::Module* g_module = nullptr;

}  // namespace

int BindJpegLibrary(const char* libraryName) {
  const pal::jpeg::Module* module = pal::jpeg::OpenLibrary(libraryName);
  if (!module) return 0;
  BindEntryPoints(kJpegRows, [&](const char* name) {
    return reinterpret_cast<void*>(pal::jpeg::FindExport(module, name));
  });
  // Releasing the earlier library comes after the new one has loaded, and before g_module is
  // overwritten, which would lose the old handle.
  UnbindJpegLibrary();
  g_module = module;
  return 1;
}

void UnbindJpegLibrary() {
  if (g_module) pal::jpeg::CloseLibrary(g_module);
  g_module = nullptr;
}

int IsJpegLibraryBound() { return g_module ? 1 : 0; }
