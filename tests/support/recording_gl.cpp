// The recording OpenGL library: one recorder per call, made from the binding's own call types.
#include "tests/support/recording_gl.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "graphics/gl_binding.h"
#include "platform/shared_library.h"
#include "platform/str_printf.h"

namespace vt_test {
namespace {

// Stands in for the OpenGL library and logs the calls made to it as text. RecordingGl registers
// Lookup as the library's name resolver; Lookup hands out a Recorder function for each known name,
// and these all lead to Recorded, which writes the line and returns a neutral value. They find
// their log through this one global, so only one RecordingGl should be alive at a time.
RecordingGl* g_current = nullptr;

// Calls whose float array is written out, and its length.
struct CountedArray {
  const char* name;
  int count;
};
constexpr CountedArray kCountedArrays[] = {{"glCombinerParameterfvNV", 4},
                                           {"glColor3fv", 3},
                                           {"glColor4fv", 4},
                                           {"glFogfv", 4},
                                           {"glVertex3fv", 3},
                                           {"glTexCoord2fv", 2}};

// A pointer does not carry its length, so an array without an entry gives 0 and is not read.
int CountOf(const char* name) {
  for (const CountedArray& a : kCountedArrays) {
    if (strcmp(a.name, name) == 0) return a.count;
  }
  return 0;
}

template <class T>
std::string Argument(const char* name, T value) {
  // This test must come before the general pointer case, which would take float arrays too. Other
  // pointers log as p, which keeps the text the same from run to run.
  if constexpr (std::is_same_v<T, const float*>) {
    int count = CountOf(name);
    if (count == 0 || !value) return "p";
    std::string text = "{";
    for (int i = 0; i < count; ++i)
      text += (i ? "," : "") + pal::StrPrintf("%g", static_cast<double>(value[i]));
    return text + "}";
  } else if constexpr (std::is_pointer_v<T>) {
    return "p";
  } else if constexpr (std::is_floating_point_v<T>) {
    return pal::StrPrintf("%g", static_cast<double>(value));
  } else if constexpr (std::is_unsigned_v<T>) {
    // Enums are unsigned and so come out in hex: enabling GL_BLEND logs as glEnable(0xbe2).
    return pal::StrPrintf("0x%x", static_cast<unsigned>(value));
  } else {
    return pal::StrPrintf("%d", static_cast<int>(value));
  }
}

const GLubyte* StringFor(GLenum which) {
  const std::string* text = which == GL_VENDOR       ? &g_current->vendor
                            : which == GL_RENDERER   ? &g_current->renderer
                            : which == GL_VERSION    ? &g_current->version
                            : which == GL_EXTENSIONS ? &g_current->extensions
                                                     : nullptr;
  // Points into the string itself, so it holds only until the test changes that string.
  return text ? reinterpret_cast<const GLubyte*>(text->c_str()) : nullptr;
}

template <class R, class... A>
R Recorded(const char* name, A... args) {
  if (g_current) {
    std::string line = std::string(name) + "(";
    // The fold below goes through the arguments from left to right, and only the first goes
    // without a comma.
    bool first = true;
    ((line += (first ? "" : ", ") + Argument(name, args), first = false), ...);
    g_current->log.Record(line + ")");
  }
  // A call returning a string must take exactly one argument, the name to look up.
  if constexpr (std::is_same_v<R, const GLubyte*>) {
    return g_current ? StringFor(static_cast<GLenum>(args)...) : nullptr;
  } else {
    return R();
  }
}

template <auto& Variable, const char* Name, class Call = std::remove_reference_t<decltype(Variable)>>
struct Recorder;

// Splits the call type into result and arguments, so each function gets a recorder with its exact
// signature.
template <auto& Variable, const char* Name, class R, class... A>
struct Recorder<Variable, Name, R (*)(A...)> {
  static R Call(A... args) { return Recorded<R, A...>(Name, args...); }
};

// A string literal cannot be a template argument, so each name gets an array of its own.
#define VT_GL(result, name, parameters) constexpr char k_##name[] = #name;
#include "graphics/gl_functions.inc"
#undef VT_GL
#define VT_GL_EXTENSION(table, name, parameters) constexpr char k_##name[] = #name;
#include "graphics/gl_extension_functions.inc"
#undef VT_GL_EXTENSION

struct CRecordedCall {
  const char* name;
  void* address;
};

const CRecordedCall kCalls[] = {
#define VT_GL(result, name, parameters) {#name, reinterpret_cast<void*>(&Recorder<name, k_##name>::Call)},
#include "graphics/gl_functions.inc"
#undef VT_GL
};

void* Lookup(const char* name) {
  if (!g_current) return nullptr;
  const std::vector<std::string>& missing = g_current->missing;
  // Checked first, so a name listed as missing stays missing even when a recorder or window system
  // entry exists.
  if (std::find(missing.begin(), missing.end(), name) != missing.end()) return nullptr;
  auto own = g_current->windowSystem.find(name);
  if (own != g_current->windowSystem.end()) return own->second;
  for (const CRecordedCall& call : kCalls) {
    if (strcmp(call.name, name) == 0) return call.address;
  }
  return nullptr;
}

}  // namespace

RecordingGl::RecordingGl() {
  g_current = this;
  log.SetRecording(true);
  // Comes last, so that g_current and the log are ready before any lookup.
  pal::ProvideLibrary(kRecordingGlLibrary, Lookup);
}

RecordingGl::~RecordingGl() {
  pal::ProvideLibrary(kRecordingGlLibrary, nullptr);
  // Function pointers that are still held stay callable: without a current recorder they log
  // nothing and return zero or null.
  g_current = nullptr;
}

void RecordingGl::RecordExtensions() {
// Sets the extension variables directly, as Lookup's table holds only the functions of
// gl_functions.inc.
#define VT_GL_EXTENSION(table, name, parameters) name = &Recorder<name, k_##name>::Call;
#include "graphics/gl_extension_functions.inc"
#undef VT_GL_EXTENSION
}

}  // namespace vt_test
