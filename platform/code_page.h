// The engine's single-byte code page (Central European) and its conversions to UTF-16 and UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pal {

// UTF-16 code unit of a code-page byte. Every byte maps; the five bytes the code page leaves
// undefined map to the C1 control of the same value, so every byte string round-trips.
char16_t CodePageToUnicode(uint8_t byte);

// Code-page byte of a UTF-16 code unit, or -1 when the code page has no such character.
int UnicodeToCodePage(char16_t unit);

// Lower case of a code-page letter (ASCII and the code page's own letters), for file-name
// matching at the POSIX boundary; other bytes are returned unchanged.
uint8_t CodePageFoldCase(uint8_t byte);

// Conversions at the POSIX boundary. Characters the code page lacks become `replacement`;
// `lossless` (when given) tells whether every character mapped.
std::string CodePageToUtf8(std::string_view text);
std::string Utf8ToCodePage(std::string_view utf8, char replacement = '?', bool* lossless = nullptr);

// Appends the UTF-8 form of one Unicode scalar value.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-8 and UTF-16 of the same text: a lone surrogate becomes U+FFFD, a malformed UTF-8 byte
// reads as the Latin-1 character of its value (nothing is dropped).
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace pal
