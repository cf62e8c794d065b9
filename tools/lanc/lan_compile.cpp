// Parsing of language sources and the .lan file writer.
#include "tools/lanc/lan_compile.h"

#include <cstdint>
#include <map>

#include "platform/code_page.h"

namespace lanc {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string LowerKey(std::string key) {
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return key;
}

// Decodes one UTF-8 sequence at text[*i]; false for a malformed one (overlong forms, surrogates
// and values past U+10FFFF included).
bool DecodeUtf8(std::string_view text, size_t* i, char32_t* cp) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b0 = byte(*i);
  int extra = b0 < 0x80             ? 0
              : (b0 & 0xE0) == 0xC0 ? 1
              : (b0 & 0xF0) == 0xE0 ? 2
              : (b0 & 0xF8) == 0xF0 ? 3
                                    : -1;
  if (extra < 0 || *i + extra >= text.size()) return false;
  char32_t value = extra == 0 ? b0 : b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(*i + k) & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte(*i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *i += extra + 1;
  *cp = value;
  return true;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
    return;
  }
  cp -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (cp >> 10));
  out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

// The text after the "=": UTF-8 with its escapes, into UTF-16; false with the fault.
bool DecodeText(std::string_view text, std::u16string* out, std::string* fault) {
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\\') {
      char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (next == 'n') {
        *out += u'\n';
      } else if (next == 't') {
        *out += u'\t';
      } else if (next == '\\') {
        *out += u'\\';
      } else {
        *fault = next ? std::string("unknown escape \\") + next : "a backslash at the end of the line";
        return false;
      }
      i += 2;
      continue;
    }
    char32_t cp = 0;
    if (!DecodeUtf8(text, &i, &cp)) {
      *fault = "the text is not UTF-8";
      return false;
    }
    AppendUtf16(*out, cp);
  }
  return true;
}

void PutDword(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

bool ParseLanguageSource(std::string_view source, std::string_view name, std::vector<LanEntry>* entries,
                         std::string* error) {
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  std::map<std::string, int> defined;  // lower-case key -> line
  int lineNumber = 0;
  while (!source.empty()) {
    ++lineNumber;
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](const std::string& what) {
      *error = std::string(name) + ":" + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    if (Trim(line).empty() || Trim(line).front() == '#') continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("no \"=\" after the key");
    std::string_view keyText = Trim(line.substr(0, equals));
    if (keyText.empty()) return fail("no key before the \"=\"");
    LanEntry entry;
    bool lossless = false;
    entry.key = pal::Utf8ToCodePage(keyText, '?', &lossless);
    if (!lossless) return fail("the key " + std::string(keyText) + " is not in the code page");
    auto [first, added] = defined.emplace(LowerKey(entry.key), lineNumber);
    if (!added)
      return fail("the key " + std::string(keyText) + " is defined before, on line " +
                  std::to_string(first->second));
    std::string fault;
    if (!DecodeText(line.substr(equals + 1), &entry.text, &fault)) return fail(fault);
    entries->push_back(std::move(entry));
  }
  return true;
}

std::string BuildLanguageFile(const std::vector<LanEntry>& entries) {
  std::string out("LAN\0", 4);
  PutDword(out, 2);
  PutDword(out, static_cast<uint32_t>(entries.size()));
  for (const LanEntry& entry : entries) {
    PutDword(out, static_cast<uint32_t>(entry.key.size()));
    out += entry.key;
    PutDword(out, static_cast<uint32_t>(entry.text.size()));
    for (char16_t c : entry.text) {
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>(c >> 8);
    }
  }
  return out;
}

}  // namespace lanc
