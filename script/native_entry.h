// The records of the declarative native and declaration lists, and the compile-time builder that
// reads their short signature texts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The types a signature names: the built-in value types, then the script classes.
enum ScriptTypeCode : uint8_t {
  kVoidType,
  kIntType,
  kStringType,
  kIntArrayType,
  kRootType,
  kObjectClass,
  kMapObjectClass,
  kUnitClass,
  kWeaponCarrierClass,
  kClass3,
  kClass4,
  kClass5,
  kGameClass,
  kPlayerClass,
  kCampaignClass,
  kMissionClass,
  kScriptTypeCodeCount
};

// Flags of a native.
enum : uint8_t {
  kStatic = 0x1,         // called without a host
  kTypeOperation = 0x2,  // declared non-static, called with its one argument only
  kFlagB = 0x4,
};

enum DeclarationKind : uint8_t { kFunctionDecl, kEventDecl };

constexpr int32_t kNativeCount = 904;
constexpr int kMaxNativeArguments = 14;
constexpr int kMaxDeclarationArguments = 6;
constexpr int kMaxNativeNameLength = 31;

struct CNativeEntry {
  char name[kMaxNativeNameLength + 1];
  ScriptTypeCode owner;
  uint8_t flags;
  ScriptTypeCode result;
  uint8_t argumentCount;
  ScriptTypeCode arguments[kMaxNativeArguments];

  constexpr std::string_view GetName() const {
    size_t length = 0;
    while (length < sizeof name && name[length]) ++length;
    return {name, length};
  }
  constexpr bool IsStatic() const { return (flags & kStatic) != 0; }
  constexpr bool IsTypeOperation() const { return (flags & kTypeOperation) != 0; }
  constexpr bool HasFlagB() const { return (flags & kFlagB) != 0; }
  // The words the routine takes off the stack.
  constexpr int32_t Words() const {
    if (IsTypeOperation()) return 1;
    return argumentCount + (IsStatic() ? 0 : 1);
  }
};

// A function that a class's host calls, or an event that it sends, by number.
struct CDeclarationEntry {
  ScriptTypeCode owner;
  DeclarationKind kind;
  int16_t number;
  ScriptTypeCode result;
  uint8_t argumentCount;
  ScriptTypeCode arguments[kMaxDeclarationArguments];
};

namespace native_entry {

// Reached only when a list line is malformed; being no constant expression, it stops the build.
inline void BadListLine(const char*) {}

// The helpers below are constexpr rather than consteval because clang 14 refuses consteval calls
// inside function templates; only the consteval builders call them, so all runs at compile time.

constexpr void Require(bool ok, const char* why) {
  if (!ok) BadListLine(why);
}

constexpr std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

constexpr ScriptTypeCode TypeNamed(std::string_view name) {
  constexpr std::pair<std::string_view, ScriptTypeCode> kNames[] = {
      {"void", kVoidType},          {"int", kIntType},
      {"string", kStringType},      {"int array", kIntArrayType},
      {"object", kObjectClass},     {"map object", kMapObjectClass},
      {"unit", kUnitClass},         {"weapon carrier", kWeaponCarrierClass},
      {"class 3", kClass3},         {"class 4", kClass4},
      {"class 5", kClass5},         {"player", kPlayerClass},
      {"campaign", kCampaignClass}, {"mission", kMissionClass},
  };
  for (const auto& [text, code] : kNames) {
    if (text == name) return code;
  }
  Require(false, "unknown type name");
  return kVoidType;
}

// Reads "int x3, string, map object" (an empty text: no arguments) into codes; returns the count.
template <size_t N>
constexpr int ParseArguments(std::string_view text, ScriptTypeCode (&out)[N], int count = 0) {
  text = Trim(text);
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : Trim(text.substr(comma + 1));
    int repeat = 1;
    size_t times = item.rfind(" x");
    if (times != std::string_view::npos) {
      repeat = 0;
      for (char c : item.substr(times + 2)) {
        Require(c >= '0' && c <= '9', "bad repeat count");
        repeat = repeat * 10 + (c - '0');
      }
      item = item.substr(0, times);
    }
    ScriptTypeCode code = TypeNamed(item);
    Require(code != kVoidType, "void argument");
    for (int i = 0; i < repeat; ++i) {
      Require(count < static_cast<int>(N), "too many arguments");
      out[count++] = code;
    }
  }
  return count;
}

class CNativeListBuilder {
 public:
  // The natives that follow belong to this class.
  consteval void Class(ScriptTypeCode owner) { m_owner = owner; }

  // The native numbered `number`, which must be the next one.
  consteval void Native(int number, std::string_view name, std::string_view arguments,
                        std::string_view result, uint8_t flags = 0) {
    Require(number == m_count, "native out of order");
    Require(m_count < kNativeCount, "too many natives");
    Require(name.size() <= kMaxNativeNameLength, "name too long");
    CNativeEntry& entry = list[m_count++];
    for (size_t i = 0; i < name.size(); ++i) entry.name[i] = name[i];
    entry.owner = m_owner;
    entry.flags = flags;
    entry.result = TypeNamed(result);
    entry.argumentCount = static_cast<uint8_t>(ParseArguments(arguments, entry.arguments));
    Require(!(flags & kTypeOperation) || (entry.argumentCount == 1 && !(flags & kStatic)),
            "a type operation has one argument and a host-less call of its own");
  }

  // Natives first..last named stem + digit, the digit counting down from firstDigit.
  consteval void CountDown(int first, int last, std::string_view stem, int firstDigit,
                           std::string_view arguments, std::string_view result, uint8_t flags = 0) {
    Require(firstDigit - (last - first) >= 0, "digits run below 0");
    for (int number = first; number <= last; ++number) {
      char name[kMaxNativeNameLength + 1] = {};
      size_t length = stem.size();
      Require(length + 2 <= kMaxNativeNameLength, "name too long");
      for (size_t i = 0; i < length; ++i) name[i] = stem[i];
      int digit = firstDigit - (number - first);
      if (digit >= 10) name[length++] = static_cast<char>('0' + digit / 10);
      name[length++] = static_cast<char>('0' + digit % 10);
      Native(number, std::string_view(name, length), arguments, result, flags);
    }
  }

  // The 126 members of a formatted-text family: the fixed arguments, then 6 down to 1 extra ones,
  // each run of one length going from all strings down to all ints, the last extra argument the
  // lowest bit of the pattern.
  consteval void TextFamily(int first, std::string_view name, std::string_view fixedArguments) {
    for (int extra = 6; extra >= 1; --extra) {
      for (int pattern = (1 << extra) - 1; pattern >= 0; --pattern) {
        Require(m_count == first + 127 - (1 << extra) - pattern, "family member out of place");
        Native(m_count, name, fixedArguments, "void");
        CNativeEntry& entry = list[m_count - 1];
        for (int k = 0; k < extra; ++k) {
          Require(entry.argumentCount < kMaxNativeArguments, "too many arguments");
          bool text = (pattern >> (extra - 1 - k)) & 1;
          entry.arguments[entry.argumentCount++] = text ? kStringType : kIntType;
        }
      }
    }
  }

  consteval int Count() const { return m_count; }

  std::array<CNativeEntry, kNativeCount> list{};

 private:
  int m_count = 0;
  ScriptTypeCode m_owner = kRootType;
};

template <int kCount>
class CDeclarationListBuilder {
 public:
  consteval void Class(ScriptTypeCode owner) { m_owner = owner; }

  // Declarations first..last of one kind, all of one signature.
  consteval void Functions(int first, int last, std::string_view arguments, std::string_view result) {
    Add(kFunctionDecl, first, last, arguments, result);
  }
  consteval void Events(int first, int last, std::string_view arguments, std::string_view result) {
    Add(kEventDecl, first, last, arguments, result);
  }

  consteval int Count() const { return m_count; }

  std::array<CDeclarationEntry, kCount> list{};

 private:
  consteval void Add(DeclarationKind kind, int first, int last, std::string_view arguments,
                     std::string_view result) {
    for (int number = first; number <= last; ++number) {
      Require(m_count < kCount, "too many declarations");
      CDeclarationEntry& entry = list[m_count++];
      entry.owner = m_owner;
      entry.kind = kind;
      entry.number = static_cast<int16_t>(number);
      entry.result = TypeNamed(result);
      entry.argumentCount = static_cast<uint8_t>(ParseArguments(arguments, entry.arguments));
    }
  }

  int m_count = 0;
  ScriptTypeCode m_owner = kRootType;
};

}  // namespace native_entry
