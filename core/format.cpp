// The format walker shared by the capacity estimate and the wide printer.
#include "core/format.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/code_page.h"

namespace {

// va_list wrapped so it can be passed by reference on every ABI.
struct CArgs {
  va_list ap;
};

enum class ESize { kInt, kShort, kChar, kWide, k64 };

struct CSpec {
  std::string flags;  // as written, for the C library
  bool left = false;
  bool alt = false;
  int width = 0;
  int precision = -1;  // -1: none
  ESize size = ESize::kInt;
  bool narrowPrefix = false;  // 'h' on a character or string conversion
  bool widePrefix = false;    // 'l' or 'w'
  int conversion = 0;
};

template <class Char>
int ReadNumber(const Char*& p) {
  int64_t n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p++ - '0');
    if (n > INT_MAX) n = INT_MAX;
  }
  return static_cast<int>(n);
}

// Parses one conversion after its '%', taking '*' widths and precisions from the arguments.
template <class Char>
const Char* ParseSpec(const Char* p, CArgs& args, CSpec& spec) {
  for (;; ++p) {
    if (*p == '-')
      spec.left = true;
    else if (*p == '#')
      spec.alt = true;
    else if (*p != '+' && *p != ' ' && *p != '0')
      break;
    spec.flags += static_cast<char>(*p);
  }
  if (*p == '*') {
    ++p;
    int w = va_arg(args.ap, int);
    if (w < 0) {
      spec.left = true;
      spec.flags += '-';
      w = w == INT_MIN ? INT_MAX : -w;
    }
    spec.width = w;
  } else {
    spec.width = ReadNumber(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      int prec = va_arg(args.ap, int);
      spec.precision = prec < 0 ? -1 : prec;
    } else {
      spec.precision = ReadNumber(p);
    }
  }
  for (;; ++p) {
    if (*p == 'h') {
      spec.size = spec.size == ESize::kShort ? ESize::kChar : ESize::kShort;
      spec.narrowPrefix = true;
    } else if (*p == 'l') {
      spec.size = spec.widePrefix ? ESize::k64 : ESize::kWide;
      spec.widePrefix = true;
    } else if (*p == 'w') {
      spec.widePrefix = true;
    } else if (*p == 'j' || *p == 'q') {
      spec.size = ESize::k64;
    } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
      spec.size = ESize::k64;
      p += 2;
    } else if (*p == 'I' && p[1] == '3' && p[2] == '2') {
      p += 2;
    } else if (*p != 'F' && *p != 'L' && *p != 'N' && *p != 'z' && *p != 't' && *p != 'I') {
      break;
    }
  }
  spec.conversion = *p;
  return *p ? p + 1 : p;
}

bool IsOneOf(int c, const char* set) { return c > 0 && c < 128 && strchr(set, c); }
bool IsIntegerConversion(int c) { return IsOneOf(c, "diouxXp"); }
bool IsFloatConversion(int c) { return IsOneOf(c, "eEfgGaA"); }

template <class Char>
int64_t LengthOf(const Char* s) {
  int64_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Whether a %s or %c of this spec takes a wide argument, in a format of the given kind.
bool TakesWide(const CSpec& spec, bool wideFormat) {
  bool wide = (spec.conversion == 's' || spec.conversion == 'c') == wideFormat;
  if (spec.narrowPrefix) wide = false;
  if (spec.widePrefix) wide = true;
  return wide;
}

template <class Char>
int Estimate(const Char* p, va_list original, bool wideFormat) {
  CArgs args;
  va_copy(args.ap, original);
  int64_t total = 0;
  while (*p) {
    if (*p != '%' || *++p == '%') {
      ++total;
      ++p;
      continue;
    }
    CSpec spec;
    p = ParseSpec(p, args, spec);
    int64_t item = spec.alt ? 2 : 0;
    int64_t widthPlusPrecision = int64_t{spec.width} + (spec.precision < 0 ? 0 : spec.precision);
    switch (spec.conversion) {
      case 'c':
      case 'C':
        va_arg(args.ap, int);
        item += 2;
        break;
      case 's':
      case 'S': {
        const void* text = va_arg(args.ap, const void*);
        int64_t n = 6;
        if (text) {
          n = TakesWide(spec, wideFormat) ? LengthOf(static_cast<const char16_t*>(text))
                                          : LengthOf(static_cast<const char*>(text));
          if (n < 1) n = 1;
        }
        if (n < spec.width) n = spec.width;
        if (spec.precision >= 0 && n > spec.precision) n = spec.precision;
        item += n;
        break;
      }
      case 'n': va_arg(args.ap, void*); break;
      default:
        if (IsIntegerConversion(spec.conversion)) {
          if (spec.size == ESize::k64)
            va_arg(args.ap, long long);
          else
            va_arg(args.ap, int);
          item += widthPlusPrecision > 32 ? widthPlusPrecision : 32;
        } else if (IsFloatConversion(spec.conversion)) {
          va_arg(args.ap, double);
          item += widthPlusPrecision > 128 ? widthPlusPrecision : 128;
        }
        break;
    }
    total += item;
    if (total > INT_MAX / 4) total = INT_MAX / 4;  // a first pass only; the print sizes exactly
  }
  va_end(args.ap);
  return static_cast<int>(total);
}

// Collects the wide output like vsnprintf: stores what fits, counts everything.
class CWideSink {
 public:
  CWideSink(char16_t* out, int size) : m_out(out), m_size(size) {}
  void Put(char16_t c) {
    if (m_total < int64_t{m_size} - 1) m_out[m_total] = c;
    ++m_total;
  }
  void Pad(int64_t n) {
    for (; n > 0; --n) Put(u' ');
  }
  int64_t Total() const { return m_total; }
  int Finish() {
    if (m_size > 0) m_out[m_total < m_size - 1 ? m_total : m_size - 1] = 0;
    return m_total > INT_MAX ? -1 : static_cast<int>(m_total);
  }

 private:
  char16_t* m_out;
  int m_size;
  int64_t m_total = 0;
};

char16_t WidenByte(char c) { return pal::CodePageToUnicode(static_cast<uint8_t>(c)); }

template <class Char>
void PutText(CWideSink& sink, const CSpec& spec, const Char* text) {
  int64_t n = 0;
  while ((spec.precision < 0 || n < spec.precision) && text[n]) ++n;
  if (!spec.left) sink.Pad(spec.width - n);
  for (int64_t i = 0; i < n; ++i) {
    if constexpr (sizeof(Char) == 1)
      sink.Put(WidenByte(text[i]));
    else
      sink.Put(text[i]);
  }
  if (spec.left) sink.Pad(spec.width - n);
}

void PutChar(CWideSink& sink, const CSpec& spec, char16_t c) {
  if (!spec.left) sink.Pad(spec.width - 1);
  sink.Put(c);
  if (spec.left) sink.Pad(spec.width - 1);
}

// A number through the C library's own conversion, rebuilt as a narrow format.
template <class Value>
void PutNumber(CWideSink& sink, const CSpec& spec, Value value) {
  std::string format = "%" + spec.flags;
  if (spec.width > 0) format += std::to_string(spec.width);
  if (spec.precision >= 0) format += "." + std::to_string(spec.precision);
  if (spec.size == ESize::k64)
    format += "ll";
  else if (spec.size == ESize::kShort)
    format += "h";
  else if (spec.size == ESize::kChar)
    format += "hh";
  format += static_cast<char>(spec.conversion);
  char small[128];
  int n = snprintf(small, sizeof small, format.c_str(), value);
  if (n < 0) return;
  if (n < static_cast<int>(sizeof small)) {
    for (int i = 0; i < n; ++i) sink.Put(static_cast<unsigned char>(small[i]));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  snprintf(big.data(), big.size(), format.c_str(), value);
  for (int i = 0; i < n; ++i) sink.Put(static_cast<unsigned char>(big[i]));
}

void PutConversion(CWideSink& sink, const CSpec& spec, CArgs& args) {
  static const char16_t kNull[] = u"(null)";
  switch (spec.conversion) {
    case 'c':
    case 'C': {
      int c = va_arg(args.ap, int);
      PutChar(sink, spec, TakesWide(spec, true) ? static_cast<char16_t>(c) : WidenByte(static_cast<char>(c)));
      return;
    }
    case 's':
    case 'S': {
      const void* text = va_arg(args.ap, const void*);
      if (!text)
        PutText(sink, spec, kNull);
      else if (TakesWide(spec, true))
        PutText(sink, spec, static_cast<const char16_t*>(text));
      else
        PutText(sink, spec, static_cast<const char*>(text));
      return;
    }
    case 'n': {
      void* target = va_arg(args.ap, void*);
      int count = sink.Total() > INT_MAX ? INT_MAX : static_cast<int>(sink.Total());
      if (!target) return;
      if (spec.size == ESize::kShort)
        *static_cast<short*>(target) = static_cast<short>(count);
      else if (spec.size == ESize::k64)
        *static_cast<long long*>(target) = count;
      else
        *static_cast<int*>(target) = count;
      return;
    }
    case 'p': PutNumber(sink, spec, va_arg(args.ap, void*)); return;
  }
  if (IsIntegerConversion(spec.conversion)) {
    bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    if (spec.size == ESize::k64) {
      if (isSigned)
        PutNumber(sink, spec, va_arg(args.ap, long long));
      else
        PutNumber(sink, spec, va_arg(args.ap, unsigned long long));
    } else {
      if (isSigned)
        PutNumber(sink, spec, va_arg(args.ap, int));
      else
        PutNumber(sink, spec, va_arg(args.ap, unsigned));
    }
  } else if (IsFloatConversion(spec.conversion)) {
    PutNumber(sink, spec, va_arg(args.ap, double));
  }
}

}  // namespace

int EstimateFormatLength(const char* format, va_list args) { return Estimate(format, args, false); }
int EstimateFormatLength(const char16_t* format, va_list args) { return Estimate(format, args, true); }

int PrintWide(char16_t* out, int size, const char16_t* format, va_list original) {
  CWideSink sink(out, size);
  CArgs args;
  va_copy(args.ap, original);
  const char16_t* p = format;
  while (*p) {
    if (*p != '%') {
      sink.Put(*p++);
      continue;
    }
    const char16_t* start = p++;
    if (*p == '%') {
      sink.Put(*p++);
      continue;
    }
    CSpec spec;
    p = ParseSpec(p, args, spec);
    if (IsIntegerConversion(spec.conversion) || IsFloatConversion(spec.conversion) ||
        IsOneOf(spec.conversion, "cCsSn")) {
      PutConversion(sink, spec, args);
    } else {
      while (start < p) sink.Put(*start++);  // not a conversion: the text as written
    }
  }
  va_end(args.ap);
  return sink.Finish();
}
