// The script runtime's own natives: the empty ones, Random, tracing, serializers and references.
#include "script/builtin_natives.h"

#include "core/debug_screen.h"
#include "core/object_base.h"
#include "core/object_stream.h"
#include "core/random.h"
#include "core/stream.h"
#include "world/object_services.h"

namespace {

// Gives scripts a small set of native routines, bound by number in BindBuiltinNatives. The
// serializers share g_archive, which SetScriptArchive must set beforehand; its open flags decide
// whether they read or write.
CStream* g_archive = nullptr;

// The direction of the archive's transfers: bit 0 of its open flags is reading.
bool Loading(const CStream& archive) { return (archive.GetFlags() & eStreamRead) != 0; }

}  // namespace

// The stream is borrowed and is not closed here, so pass null before it goes away; the serializers
// then do nothing.
void SetScriptArchive(CStream* archive) { g_archive = archive; }

CStream* GetScriptArchive() { return g_archive; }

int32_t VT_NATIVE ReturnZero3(int32_t, int32_t*, int32_t) noexcept { return 0; }

int32_t VT_NATIVE ReturnZero2(int32_t*, int32_t) noexcept { return 0; }

int32_t VT_NATIVE EmptyCallback() noexcept { return 0; }

int32_t VT_NATIVE EmptyMethod(uint32_t) noexcept { return 0; }

int32_t VT_NATIVE Random(int32_t n) noexcept {
  // Keeps the remainder below from dividing by zero, and does not advance the game's generator.
  if (n <= 0) return 0;
  return ScriptServices().GameRandom().Next() % n;
}

int32_t VT_NATIVE TraceInt(int32_t n) noexcept { return DebugPrintf("%d", n); }

// The text is an argument and not the format, so a percent sign in it prints as it stands.
int32_t VT_NATIVE TraceString(const char* text) noexcept { return DebugPrintf("%s", text ? text : "(null)"); }

void VT_NATIVE SerializeInt(int32_t* variable) noexcept {
  if (!g_archive || !variable) return;
  if (Loading(*g_archive)) {
    g_archive->ReadDword(*variable);
  } else {
    g_archive->WriteDword(static_cast<uint32_t>(*variable));
  }
}

void VT_NATIVE SerializeRef(CPersistentObject** variable) noexcept {
  if (!g_archive || !variable) return;
  if (Loading(*g_archive)) {
    // The slot gives up its old reference and is nulled before reading, so it does not point at a
    // released object meanwhile.
    ReleasePersistentRef(*variable);
    *variable = nullptr;
    ReadObjectRef(*g_archive, *variable);
  } else {
    WriteObjectRef(*g_archive, *variable);
  }
}

void VT_NATIVE SerializeObject(CSerializable** variable) noexcept {
  if (!g_archive || !variable) return;
  if (Loading(*g_archive)) {
    // Unlike SerializeRef, the old pointer is replaced without a release.
    ReadObjectRef(*g_archive, *variable);
  } else {
    WriteObjectRef(*g_archive, *variable);
  }
}

void VT_NATIVE AddRef(CPersistentObject* object) noexcept {
  if (object) object->AddRef();
}

void VT_NATIVE Release(CPersistentObject* object) noexcept { ReleasePersistentRef(object); }

void BindBuiltinNatives() {
  BindNative<2>(Random);
  BindNative<3>(ReturnZero3);
  BindNative<4>(ReturnZero2);
  BindNative<5>(SerializeInt);
  BindNative<6>(EmptyCallback);
  BindNative<7>(TraceInt);
  BindNative<9>(TraceString);
  BindNative<206>(SerializeObject);
  BindNatives<8, 10, 11, 207, 208, 767, 807>(EmptyMethod);
  // One routine per type operation, whatever the class.
  BindNatives<12, 103, 106, 109, 132, 135, 901>(SerializeRef);
  // The three lists run in step: a type's SerializeRef number n is followed by AddRef at n + 1 and
  // Release at n + 2, as in 103, 104, 105.
  BindNatives<13, 104, 107, 110, 133, 136, 902>(AddRef);
  BindNatives<14, 105, 108, 111, 134, 137, 903>(Release);
}
