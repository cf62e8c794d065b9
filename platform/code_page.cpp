// The Central European code page table and the conversions built on it.
#include "platform/code_page.h"

#include <algorithm>
#include <array>

namespace pal {
namespace {

// Bytes 0x80..0xFF; 0x81, 0x83, 0x88, 0x90 and 0x98 are undefined and map to themselves.
constexpr char16_t kHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct Pair {
  char16_t unit;
  uint8_t byte;
};

constexpr std::array<Pair, 128> MakeReverse() {
  std::array<Pair, 128> pairs{};
  for (int i = 0; i < 128; ++i) pairs[i] = {kHigh[i], static_cast<uint8_t>(0x80 + i)};
  std::sort(pairs.begin(), pairs.end(), [](Pair a, Pair b) { return a.unit < b.unit; });
  return pairs;
}
constexpr std::array<Pair, 128> kReverse = MakeReverse();

// Simple lower case of the Latin letters the code page holds.
constexpr char16_t LowerLatin(char16_t u) {
  if (u >= u'A' && u <= u'Z') return u + 0x20;
  if (u >= 0x00C0 && u <= 0x00DE && u != 0x00D7) return u + 0x20;
  if (u >= 0x0100 && u <= 0x0137 && u % 2 == 0) return u + 1;
  if (u >= 0x0139 && u <= 0x0148 && u % 2 == 1) return u + 1;
  if (u >= 0x014A && u <= 0x0177 && u % 2 == 0) return u + 1;
  if (u >= 0x0179 && u <= 0x017E && u % 2 == 1) return u + 1;
  return u;
}

}  // namespace

char16_t CodePageToUnicode(uint8_t byte) { return byte < 0x80 ? byte : kHigh[byte - 0x80]; }

int UnicodeToCodePage(char16_t unit) {
  if (unit < 0x80) return unit;
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), unit,
                             [](Pair p, char16_t u) { return p.unit < u; });
  if (it != kReverse.end() && it->unit == unit) return it->byte;
  return -1;
}

uint8_t CodePageFoldCase(uint8_t byte) {
  int lower = UnicodeToCodePage(LowerLatin(CodePageToUnicode(byte)));
  return lower < 0 ? byte : static_cast<uint8_t>(lower);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string CodePageToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, CodePageToUnicode(static_cast<uint8_t>(c)));
  return out;
}

namespace {

// Decodes one UTF-8 sequence at text[i]; a malformed byte decodes as itself (Latin-1),
// so no input is ever dropped.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t b0 = byte(i);
  int extra = (b0 >= 0xC2 && b0 < 0xE0) ? 1 : (b0 >= 0xE0 && b0 < 0xF0) ? 2
            : (b0 >= 0xF0 && b0 < 0xF5) ? 3 : 0;
  if (extra == 0 || i + extra >= text.size()) {
    ++i;
    return b0;
  }
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

std::string Utf8ToCodePage(std::string_view utf8, char replacement, bool* lossless) {
  std::string out;
  out.reserve(utf8.size());
  bool all = true;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, i);
    int b = cp < 0x10000 ? UnicodeToCodePage(static_cast<char16_t>(cp)) : -1;
    if (b < 0) {
      all = false;
      out += replacement;
    } else {
      out += static_cast<char>(b);
    }
  }
  if (lossless) *lossless = all;
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, i);
    if ((cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) cp = 0xFFFD;  // no character
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

}  // namespace pal
