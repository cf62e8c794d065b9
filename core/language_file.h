// Language files (.lan): their reader into the text table, and the loading of every one found.
//
// A file is the magic "LAN" and a zero byte, the version 2 and the entry count (32-bit
// little-endian), then per entry the key as a narrow string and the text as a wide string in the
// stream form of strings (a 32-bit count, then the characters; UTF-16LE for the text).
#pragma once

#include <cstdint>

class CStream;

constexpr uint8_t kLanguageMagic[4] = {'L', 'A', 'N', 0};
constexpr uint32_t kLanguageVersion = 2;
constexpr char kLanguagePattern[] = "Language\\*.lan";

// 1 when the magic and the version are right, else 0 and nothing is read. The entries go into
// the program's text table, a key already there (in any letter case) taking the new text. The
// reading stops at the first stream error, keeping the entries read before it. With a logical
// name, a refused or cut file is reported under it.
int LoadLanguageFile(CStream& stream, const char* name = nullptr);

// Installs TranslateTo as the translation hook, then reads every file matching "Language\*.lan"
// in the order of their names without regard to case, so later files override earlier ones key
// by key. 1 when the last file read was valid; 0 when there was none or it was not.
int LoadLanguage();
