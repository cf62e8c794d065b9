// The global native table, the bindings made at start-up, and the placeholders of natives whose
// routines are not built.
#include "script/native_table.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "script/script_errors.h"

namespace {

CGrowableArray<NativeCallback> g_nativeTable;
NativeCallback g_bindings[kNativeCount];

void ReportPlaceholder(int32_t native, uint32_t host) {
  ScriptError(kNativeList[native].name, reinterpret_cast<const void*>(static_cast<uintptr_t>(host)));
}

template <size_t>
using Word = uint32_t;

// One instance per native, so that each takes its own number of words and can tell its name.
template <int32_t kNumber, class Words = std::make_index_sequence<kNativeList[kNumber].Words()>>
struct CPlaceholder;

template <int32_t kNumber, size_t... kWord>
struct CPlaceholder<kNumber, std::index_sequence<kWord...>> {
  static int32_t VT_NATIVE Call(Word<kWord>... words) noexcept {
    constexpr bool kHasHost = !kNativeList[kNumber].IsStatic() && !kNativeList[kNumber].IsTypeOperation();
    const uint32_t first[] = {words..., 0u};
    ReportPlaceholder(kNumber, kHasHost ? first[0] : 0);
    return 0;
  }
};

// Type operations of one name share one routine across their classes, and so one placeholder:
// that of the first of them.
constexpr int32_t PlaceholderOwner(int32_t native) {
  const CNativeEntry& entry = kNativeList[native];
  if (!entry.IsTypeOperation()) return native;
  for (int32_t n = 0; n < native; ++n) {
    if (kNativeList[n].IsTypeOperation() && kNativeList[n].GetName() == entry.GetName()) return n;
  }
  return native;
}

template <size_t... kNumber>
std::array<NativeCallback, kNativeCount> MakePlaceholders(std::index_sequence<kNumber...>) {
  return {CheckedNative<static_cast<int32_t>(kNumber)>(&CPlaceholder<PlaceholderOwner(kNumber)>::Call)...};
}

const std::array<NativeCallback, kNativeCount>& Placeholders() {
  static const std::array<NativeCallback, kNativeCount> placeholders =
      MakePlaceholders(std::make_index_sequence<kNativeCount>());
  return placeholders;
}

}  // namespace

const CGrowableArray<NativeCallback>& GetNativeTable() { return g_nativeTable; }

int32_t AppendNative(NativeCallback callback) {
  g_nativeTable.Add(callback);
  return g_nativeTable.GetSize() - 1;
}

NativeCallback GetPlaceholderNative(int32_t native) {
  return native >= 0 && native < kNativeCount ? Placeholders()[native] : nullptr;
}

NativeCallback GetNativeRoutine(int32_t native) {
  if (native < 0 || native >= kNativeCount) return nullptr;
  return g_bindings[native] ? g_bindings[native] : Placeholders()[native];
}

int32_t CountPlaceholderNatives() {
  int32_t count = 0;
  for (int32_t n = 0; n < g_nativeTable.GetSize() && n < kNativeCount; ++n) {
    if (g_nativeTable[n] == Placeholders()[n]) ++count;
  }
  return count;
}

void SetNativeBinding(int32_t native, NativeCallback callback) {
  if (native >= 0 && native < kNativeCount) g_bindings[native] = callback;
}

void ResetNativeTable() {
  g_nativeTable.SetSize(0, -1, 1);
  memset(g_bindings, 0, sizeof g_bindings);
}
