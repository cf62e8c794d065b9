// The language compiler: UTF-8 "key=text" sources into .lan language files.
//
// One entry a line: the key, "=", the text. Blank lines and lines starting with "#" are
// skipped, a line may end in CR LF, and a UTF-8 byte-order mark at the start is skipped. The key
// is what comes before the first "=" without the blanks around it; it must be in the program's
// code page and be defined once (without regard to case). The text is everything after the "="
// (blanks included), UTF-8, with the escapes \n (line feed), \t (tab) and \\ (backslash).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanc {

struct LanEntry {
  std::string key;      // code-page bytes
  std::u16string text;  // UTF-16
};

// Appends the entries of the source (named `name` in messages) in their order. False with a
// message "name:line: what" on the first fault.
bool ParseLanguageSource(std::string_view source, std::string_view name, std::vector<LanEntry>* entries,
                         std::string* error);

// The .lan file of the entries: "LAN" and a zero byte, version 2, the count, then each key as a
// narrow and each text as a wide string (32-bit count, then the characters), all little-endian.
std::string BuildLanguageFile(const std::vector<LanEntry>& entries);

}  // namespace lanc
