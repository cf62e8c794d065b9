// The formatted-text natives of mission scripts: four families (console text in a player's
// colour, console text, briefing line, goal text) of 126 members each, one for every list of 1 to
// 6 int or string arguments that fill the placeholders of the translated key. All are made from
// one template; a member's number follows from its family and argument kinds.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/format_text.h"
#include "core/str_convert.h"
#include "script/native_table.h"
#include "script/script_errors.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/mission_lists.h"
#include "scriptapi/script_natives.h"
#include "scriptapi/script_neighbours.h"

namespace {

enum class Family { ConsoleTextCol, ConsoleText, Briefing, Goal };

template <Family F>
struct FamilyOf;
template <>
struct FamilyOf<Family::ConsoleTextCol> {
  static constexpr int32_t kBase = 209;
  static constexpr std::string_view kName = "SetConsoleTextCol2";
  static constexpr int kFixed = 3;  // entry, player, key
};
template <>
struct FamilyOf<Family::ConsoleText> {
  static constexpr int32_t kBase = 335;
  static constexpr std::string_view kName = "SetConsoleText2";
  static constexpr int kFixed = 2;  // entry, key
};
template <>
struct FamilyOf<Family::Briefing> {
  static constexpr int32_t kBase = 461;
  static constexpr std::string_view kName = "AddBriefing2";
  static constexpr int kFixed = 1;  // key
};
template <>
struct FamilyOf<Family::Goal> {
  static constexpr int32_t kBase = 587;
  static constexpr std::string_view kName = "RegisterGoal2";
  static constexpr int kFixed = 2;  // goal, key
};

constexpr int kMembers = 126;

// Member m has n arguments, 2^n - 2 <= m < 2^(n+1) - 2, and kinds c = m + 2 - 2^n: argument k
// is bit n - 1 - k of c, a string when set.
constexpr int ArgumentCountOf(int m) {
  int n = 1;
  while ((1 << (n + 1)) - 2 <= m) ++n;
  return n;
}
constexpr int KindsOf(int m) { return m + 2 - (1 << ArgumentCountOf(m)); }
constexpr bool IsString(int n, int c, int k) { return ((c >> (n - 1 - k)) & 1) != 0; }

template <Family F>
constexpr int32_t NumberOf(int n, int c) {
  return FamilyOf<F>::kBase + 127 - (1 << n) - c;
}

// The declared entry has the family's name, its fixed arguments and then these kinds.
template <Family F>
constexpr bool DeclaredAs(int n, int c) {
  const CNativeEntry& entry = kNativeList[NumberOf<F>(n, c)];
  if (entry.GetName() != FamilyOf<F>::kName || entry.argumentCount != FamilyOf<F>::kFixed + n) return false;
  for (int k = 0; k < n; ++k) {
    ScriptTypeCode kind = entry.arguments[FamilyOf<F>::kFixed + k];
    if (kind != (IsString(n, c, k) ? kStringType : kIntType)) return false;
  }
  return true;
}

// One argument as wide text that lives as long as this holder: an int in signed decimal, a
// string through the code page; a null string stays null.
class CWideArgument {
 public:
  explicit CWideArgument(int32_t value) : m_isText(false) {
    // Unsigned, so the most negative int keeps all its digits.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char16_t reversed[10];
    int length = 0;
    do {
      reversed[length++] = static_cast<char16_t>(u'0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude);
    int at = 0;
    if (value < 0) m_digits[at++] = u'-';
    while (length) m_digits[at++] = reversed[--length];
    m_digits[at] = 0;
  }
  explicit CWideArgument(const char* text) : m_isText(true), m_isNull(text == nullptr) {
    if (text) AssignNarrowToWide(m_text, text);
  }
  const char16_t* Get() const { return m_isNull ? nullptr : m_isText ? m_text.c_str() : m_digits; }

 private:
  bool m_isText;
  bool m_isNull = false;
  char16_t m_digits[12] = {};
  CWideStr m_text;
};

template <int n, int c, size_t k>
using ArgumentType = std::conditional_t<IsString(n, c, static_cast<int>(k)), const char*, int32_t>;

// The key's translation with the arguments in place; the list ends at the first null string.
template <class... A>
CWideStr Formatted(const char* key, A... arguments) {
  const CWideArgument held[] = {CWideArgument(arguments)...};
  CWideStr text;
  [&]<size_t... K>(std::index_sequence<K...>) {
    FormatText(text, key, held[K].Get()..., static_cast<const char16_t*>(nullptr));
  }(std::make_index_sequence<sizeof...(A)>());
  return text;
}

void AddFormattedBriefing(CMissionHost* host, const CWideStr& text) {
  if (host) AddBriefingLine(*host, text.c_str());
}

void SetFormattedGoal(CMissionHost* host, int32_t goal, const CWideStr& text) {
  // Negative and too high numbers are ignored silently; an existing goal keeps its state.
  if (CTextEntry* entry = host ? GrowGoalsTo(*host, goal) : nullptr) entry->text = text;
}

void SetFormattedConsoleText(CMissionHost* host, int32_t entry, const CWideStr& text) {
  if (!host) {
    ScriptError("SetConsoleText2", nullptr);
    return;
  }
  ScriptGameFlow().SetConsoleText(host->world, entry, text.c_str());
}

void SetFormattedConsoleTextCol(CMissionHost* host, int32_t entry, int32_t player, const CWideStr& text) {
  if (!host) {
    ScriptError("SetConsoleTextCol2", nullptr);
    return;
  }
  ScriptGameFlow().SetConsoleTextParts(host->world, entry, player, text.c_str());
}

template <Family F, int n, int c, class K = std::make_index_sequence<n>>
struct Member;

template <int n, int c, size_t... K>
struct Member<Family::Briefing, n, c, std::index_sequence<K...>> {
  static void VT_NATIVE Run(CMissionHost* host, const char* key, ArgumentType<n, c, K>... arguments) noexcept {
    if (key) AddFormattedBriefing(host, Formatted(key, arguments...));
  }
};

template <int n, int c, size_t... K>
struct Member<Family::Goal, n, c, std::index_sequence<K...>> {
  static void VT_NATIVE Run(CMissionHost* host, int32_t goal, const char* key,
                            ArgumentType<n, c, K>... arguments) noexcept {
    if (key) SetFormattedGoal(host, goal, Formatted(key, arguments...));
  }
};

template <int n, int c, size_t... K>
struct Member<Family::ConsoleText, n, c, std::index_sequence<K...>> {
  static void VT_NATIVE Run(CMissionHost* host, int32_t entry, const char* key,
                            ArgumentType<n, c, K>... arguments) noexcept {
    if (key) SetFormattedConsoleText(host, entry, Formatted(key, arguments...));
  }
};

template <int n, int c, size_t... K>
struct Member<Family::ConsoleTextCol, n, c, std::index_sequence<K...>> {
  static void VT_NATIVE Run(CMissionHost* host, int32_t entry, int32_t player, const char* key,
                            ArgumentType<n, c, K>... arguments) noexcept {
    if (key) SetFormattedConsoleTextCol(host, entry, player, Formatted(key, arguments...));
  }
};

template <Family F, int m>
void BindMember() {
  constexpr int n = ArgumentCountOf(m);
  constexpr int c = KindsOf(m);
  static_assert(DeclaredAs<F>(n, c), "the member's number does not match its declared name and kinds");
  BindNative<NumberOf<F>(n, c)>(&Member<F, n, c>::Run);
}

template <Family F, int... M>
void BindFamily(std::integer_sequence<int, M...>) {
  (BindMember<F, M>(), ...);
}

}  // namespace

void BindTextNatives() {
  constexpr auto members = std::make_integer_sequence<int, kMembers>();
  BindFamily<Family::ConsoleTextCol>(members);
  BindFamily<Family::ConsoleText>(members);
  BindFamily<Family::Briefing>(members);
  BindFamily<Family::Goal>(members);
}
