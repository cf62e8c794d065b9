// Keyword tests, fixed-position values and the C-locale number parsing of model text lines.
#include "graphics/model_lines.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <charconv>
#include <system_error>

#include "graphics/object_model.h"

namespace {

// Tests and parses the model line that CurrentModelLine points at. The keyword tests and
// ModelLineFrom work on that shared pointer, so they see whatever line was read last, while the
// number parsers take a text pointer of their own. ParseModelInt, ParseModelFloat and
// ScanModelText skip blanks and then rely on ScanInt and ScanFloat, which report failure by
// returning their start pointer.
char Lower(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The digits of a number as strtol reads them: optional sign, then digits. The end, or the start
// when there are none.
const char* ScanInt(const char* p, long long* out) {
  const char* start = p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!isdigit(static_cast<unsigned char>(*p))) return start;
  long long value = 0;
  // Growth stops once the value reaches 2^40, so a long run of digits cannot overflow; the
  // remaining digits are still consumed and the end pointer lands after the number.
  for (; isdigit(static_cast<unsigned char>(*p)); ++p)
    if (value < (1LL << 40)) value = value * 10 + (*p - '0');
  *out = negative ? -value : value;
  return p;
}

// A float as strtod reads decimal text: sign, digits with one point, exponent; inf and nan.
const char* ScanFloat(const char* p, float* out) {
  const char* start = p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // from_chars takes a minus but no plus, so the sign is read by hand; without this test "+-5"
  // would pass as -5.
  if (*p == '+' || *p == '-') return start;  // a second sign
  double value = 0.0;
  auto [end, error] = std::from_chars(p, p + strlen(p), value, std::chars_format::general);
  if (end == p) return start;
  if (error == std::errc::result_out_of_range) {
    // Beyond a double: zero for a negative exponent, else infinity, as strtod gives.
    const char* e = std::find_if(p, end, [](char c) { return c == 'e' || c == 'E'; });
    // from_chars leaves the value unset on a range error, so the exponent's sign decides: 1e-400
    // gives 0, 1e400 infinity.
    value = e != end && e[1] == '-' ? 0.0 : std::numeric_limits<double>::infinity();
  }
  *out = static_cast<float>(negative ? -value : value);
  return end;
}

}  // namespace

bool ModelLineIs(const char* keyword) {
  const char* line = CurrentModelLine;
  size_t n = strlen(keyword);
  if (strlen(line) != n) return false;
  return ModelLineStartsWith(keyword);
}

bool ModelLineStartsWith(const char* keyword) {
  const char* line = CurrentModelLine;
  for (size_t i = 0; keyword[i]; ++i)
    if (!line[i] || Lower(line[i]) != Lower(keyword[i])) return false;
  return true;
}

const char* ModelLineFrom(int position) {
  const char* line = CurrentModelLine;
  size_t n = strlen(line);
  return position >= 0 && static_cast<size_t>(position) <= n ? line + position : line + n;
}

int ParseModelInt(const char* text) {
  while (IsBlank(*text)) ++text;
  long long value = 0;
  ScanInt(text, &value);
  return static_cast<int>(value);
}

float ParseModelFloat(const char* text) {
  while (IsBlank(*text)) ++text;
  float value = 0.0f;
  ScanFloat(text, &value);
  return value;
}

int ScanModelText(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int stored = 0;
  const char* p = text;
  for (const char* f = format; *f; ++f) {
    if (IsBlank(*f)) {
      while (IsBlank(*p)) ++p;
      continue;
    }
    if (*f != '%') {
      // A literal that differs ends the scan: "%d,%d" on "7;8" returns 1 and leaves the second int
      // alone.
      if (*p != *f) break;
      ++p;
      continue;
    }
    char conversion = *++f;
    // %c takes the next character as it is, a blank included, where %d and %f skip blanks first.
    if (conversion == 'c') {
      if (!*p) break;
      *va_arg(args, char*) = *p++;
    } else if (conversion == 'd') {
      while (IsBlank(*p)) ++p;
      long long value = 0;
      const char* end = ScanInt(p, &value);
      if (end == p) break;
      *va_arg(args, int*) = static_cast<int>(value);
      p = end;
    } else if (conversion == 'f') {
      while (IsBlank(*p)) ++p;
      float value = 0.0f;
      const char* end = ScanFloat(p, &value);
      if (end == p) break;
      *va_arg(args, float*) = value;
      p = end;
    } else {
      break;
    }
    ++stored;
  }
  va_end(args);
  return stored;
}

int32_t TruncModelValue(double v) {
  // NaN would fail both range tests, so it goes first; the limits come before the cast because
  // converting an out-of-range double is undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
