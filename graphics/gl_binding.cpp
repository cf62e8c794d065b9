// The OpenGL name table and its binding, the extension set and the four extension tables.
#include "graphics/gl_binding.h"

#include <memory>

#include "core/hash_table.h"
#include "core/name_hash.h"
#include "graphics/gl_window_system.h"
#include "graphics/name_table.h"
#include "graphics/renderer_ops.h"
#include "platform/shared_library.h"

#define VT_GL(result, name, parameters) result(*name) parameters = nullptr;
#include "graphics/gl_functions.inc"
#undef VT_GL

#define VT_GL_EXTENSION(table, name, parameters) void(*name) parameters = nullptr;
#include "graphics/gl_extension_functions.inc"
#undef VT_GL_EXTENSION

#define VT_WGL(result, name, parameters) result(*name) parameters = nullptr;
#include "graphics/gl_window_system_functions.inc"
#undef VT_WGL

namespace {

#define VT_ROW(name) {#name, &StoreEntryPoint<name>},

// The library's rows: "glGetString" first, then every OpenGL 1.1 call (glGetString again among
// them, filling the same variable).
// clang-format off
const CEntryPointRow kLibraryRows[] = {
    VT_ROW(glGetString)
#define VT_GL(result, name, parameters) VT_ROW(name)
#include "graphics/gl_functions.inc"
#undef VT_GL
};
// clang-format on
static_assert(std::size(kLibraryRows) == 337);

const CEntryPointRow kWindowSystemRows[] = {
#define VT_WGL(result, name, parameters) VT_ROW(name)
#include "graphics/gl_window_system_functions.inc"
#undef VT_WGL
};
static_assert(std::size(kWindowSystemRows) == 18);

enum EExtensionTable { eRegisterCombiners, eMultitexture, eSecondaryColor, eFogCoord };

// An extension's row also knows its table and the do-nothing function of its call type.
struct CExtensionRow {
  EExtensionTable table;
  CEntryPointRow entryPoint;
  void (*installDefault)();
};

template <auto& Variable>
void InstallDoNothing() {
  FillEmpty(Variable);
}

const CExtensionRow kExtensionRows[] = {
#define VT_GL_EXTENSION(table, name, parameters) \
  {e##table, {#name, &StoreEntryPoint<name>}, &InstallDoNothing<name>},
#include "graphics/gl_extension_functions.inc"
#undef VT_GL_EXTENSION
};
static_assert(std::size(kExtensionRows) == 13 + 34 + 17 + 5);

#undef VT_ROW

std::unique_ptr<pal::SharedLibrary> g_library;

// Names hashed without regard to case into 17 buckets, each present name holding 1.
CHashTable<CNarrowStr, int, CNameKeyTraits> GLExtensionSet(17);

int SetupExtension(const char* extension, EExtensionTable table) {
  int present = HasGLExtension(extension);
  for (const CExtensionRow& row : kExtensionRows) {
    if (row.table != table) continue;
    if (!present) {
      row.installDefault();
      continue;
    }
    GlProc proc = wglGetProcAddress ? wglGetProcAddress(row.entryPoint.name) : nullptr;
    row.entryPoint.store(reinterpret_cast<void*>(proc));
  }
  return present;
}

void InsertExtension(const char* name) { GLExtensionSet.Insert(name)->value = 1; }

}  // namespace

int BindOpenGL(const char* libraryName) {
  std::unique_ptr<pal::SharedLibrary> library =
      pal::SharedLibrary::Open(pal::GlLibraryFile(libraryName ? libraryName : ""));
  if (!library) return 0;
  BindEntryPoints(kLibraryRows, [&](const char* name) { return library->Symbol(name); });
  // The system's libGL has none of them: they come from the window-system layer.
  BindEntryPoints(kWindowSystemRows, [&](const char* name) {
    void* own = library->Symbol(name);
    return own ? own : WindowSystemCall(name);
  });
  g_library = std::move(library);
  return 1;
}

void UnbindOpenGL() {
  g_library.reset();
  GLExtensionSet.RemoveAll();
  ClearEntryPoints(kLibraryRows);
  ClearEntryPoints(kWindowSystemRows);
  for (const CExtensionRow& row : kExtensionRows) row.entryPoint.store(nullptr);
}

void InitGLExtensions() {
  GLExtensionSet.RemoveAll();
  const GLubyte* text = glGetString ? glGetString(GL_EXTENSIONS) : nullptr;
  if (!text) return;
  // Each blank ends a name, so two blanks in a row give an empty one; the end of the text ends
  // the last name only when it has characters.
  CNarrowStr name;
  const char* start = reinterpret_cast<const char*>(text);
  const char* p = start;
  for (;; ++p) {
    if (*p != ' ' && *p != '\0') continue;
    if (*p == ' ' || p != start) {
      name.Assign(start, static_cast<int>(p - start));
      InsertExtension(name.c_str());
    }
    if (*p == '\0') break;
    start = p + 1;
  }
}

int HasGLExtension(const char* name) { return name && GLExtensionSet.Find(name) ? 1 : 0; }

int SetupGLRegisterCombiners() { return SetupExtension("GL_NV_register_combiners", eRegisterCombiners); }

int SetupGLMultitexture() { return SetupExtension("GL_ARB_Multitexture", eMultitexture); }

int SetupGLSecondaryColor() { return SetupExtension("GL_EXT_secondary_color", eSecondaryColor); }

int SetupGLFogCoord() { return SetupExtension("GL_EXT_fog_coord", eFogCoord); }
