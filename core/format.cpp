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
  // Taking an argument advances this one list, so arguments must be read in format order and with
  // the type that was passed.
  va_list ap;
};

// kWide is a single 'l'. It matters for text; the integer conversions d, i, u, o and x read a
// plain int for it, and PutNumber adds no size prefix.
enum class ESize { kInt, kShort, kChar, kWide, k64 };

struct CDirective {
  // PutNumber copies these into the format it builds, while text and characters are padded by
  // `left`. Both must agree about '-'.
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
  // The 64-bit sum can't overflow, because it is cut to INT_MAX after each digit. Without digits
  // the result is 0, so "%.f" has precision 0, not none.
  int64_t n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p++ - '0');
    if (n > INT_MAX) n = INT_MAX;
  }
  return static_cast<int>(n);
}

// Parses one conversion after its '%', taking '*' widths and precisions from the arguments.
template <class Char>
const Char* ParseDirective(const Char* p, CArgs& args, CDirective& directive) {
  for (;; ++p) {
    if (*p == '-')
      directive.left = true;
    else if (*p == '#')
      directive.alt = true;
    else if (*p != '+' && *p != ' ' && *p != '0')
      break;
    // '0' counts as a flag only ahead of the width: "%050d" gives the flag "0" and the width 50.
    directive.flags += static_cast<char>(*p);
  }
  if (*p == '*') {
    ++p;
    int w = va_arg(args.ap, int);
    if (w < 0) {
      // A negative '*' width means left alignment in its absolute value: -8 becomes the flag '-'
      // and width 8. INT_MIN has no positive counterpart in an int, so it becomes INT_MAX.
      directive.left = true;
      directive.flags += '-';
      w = w == INT_MIN ? INT_MAX : -w;
    }
    directive.width = w;
  } else {
    directive.width = ReadNumber(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      int prec = va_arg(args.ap, int);
      // A negative '*' precision counts as none given, as in the C library.
      directive.precision = prec < 0 ? -1 : prec;
    } else {
      directive.precision = ReadNumber(p);
    }
  }
  for (;; ++p) {
    if (*p == 'h') {
      // One 'h' means short, a second one char.
      directive.size = directive.size == ESize::kShort ? ESize::kChar : ESize::kShort;
      directive.narrowPrefix = true;
    } else if (*p == 'l') {
      // The first 'l' sets widePrefix, and the second finds it set and makes the size 64 bits.
      directive.size = directive.widePrefix ? ESize::k64 : ESize::kWide;
      directive.widePrefix = true;
    } else if (*p == 'w') {
      directive.widePrefix = true;
    } else if (*p == 'j' || *p == 'q') {
      directive.size = ESize::k64;
    } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
      directive.size = ESize::k64;
      // Two characters are skipped here and the third by the loop's own step. "I32" below leaves
      // the size as it is, since int is the default.
      p += 2;
    } else if (*p == 'I' && p[1] == '3' && p[2] == '2') {
      p += 2;
    } else if (*p != 'F' && *p != 'L' && *p != 'N' && *p != 'z' && *p != 't' && *p != 'I') {
      break;
    }
  }
  directive.conversion = *p;
  // At the end of the format p stays on the terminator, so the callers' loops stop there. The
  // conversion is then 0 and matches none of the sets.
  return *p ? p + 1 : p;
}

// The range test is needed because strchr also finds the terminator for 0, and it narrows its
// argument to char: the wide character 0164 hex would pass for 'd', which is 64 hex.
bool IsOneOf(int c, const char* set) { return c > 0 && c < 128 && strchr(set, c); }
bool IsIntegerConversion(int c) { return IsOneOf(c, "diouxXp"); }
bool IsFloatConversion(int c) { return IsOneOf(c, "eEfgGaA"); }

template <class Char>
int64_t LengthOf(const Char* s) {
  int64_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Whether a %s or %c of this directive takes a wide argument, in a format of the given kind.
bool TakesWide(const CDirective& directive, bool wideFormat) {
  // Lower case takes text of the format's own kind, upper case the other kind: in a wide format
  // "%s" is wide and "%S" narrow, in a narrow format the reverse. A prefix overrides this, and the
  // wide one wins if both are given.
  bool wide = (directive.conversion == 's' || directive.conversion == 'c') == wideFormat;
  if (directive.narrowPrefix) wide = false;
  if (directive.widePrefix) wide = true;
  return wide;
}

template <class Char>
int Estimate(const Char* p, va_list original, bool wideFormat) {
  CArgs args;
  // Works on a copy, so the caller can still print with the same list afterwards.
  va_copy(args.ap, original);
  int64_t total = 0;
  while (*p) {
    // Moves past the '%' only when there is one. For "%%" p then stands on the second '%', which
    // counts as one character.
    if (*p != '%' || *++p == '%') {
      ++total;
      ++p;
      continue;
    }
    CDirective directive;
    p = ParseDirective(p, args, directive);
    // Room for the "0x" that '#' can add.
    int64_t item = directive.alt ? 2 : 0;
    int64_t precision = directive.precision < 0 ? 0 : directive.precision;
    int64_t widthPlusPrecision = int64_t{directive.width} + precision;
    switch (directive.conversion) {
      case 'c':
      case 'C':
        // The value is not needed, but the argument must be taken or the next conversion would
        // read it.
        va_arg(args.ap, int);
        item += 2;
        break;
      case 's':
      case 'S': {
        const void* text = va_arg(args.ap, const void*);
        // The length of "(null)", printed for a null pointer.
        int64_t n = 6;
        if (text) {
          n = TakesWide(directive, wideFormat) ? LengthOf(static_cast<const char16_t*>(text))
                                          : LengthOf(static_cast<const char*>(text));
          if (n < 1) n = 1;
        }
        if (n < directive.width) n = directive.width;
        if (directive.precision >= 0 && n > directive.precision) n = directive.precision;
        item += n;
        break;
      }
      // Takes its argument but adds no output.
      case 'n': va_arg(args.ap, void*); break;
      default:
        if (IsIntegerConversion(directive.conversion)) {
          if (directive.size == ESize::k64)
            va_arg(args.ap, long long);
          else
            va_arg(args.ap, int);
          // 32 characters hold a 64-bit number even in octal, which needs 22 digits. A larger
          // width and precision raise the estimate: "%.40d" counts 40.
          item += widthPlusPrecision > 32 ? widthPlusPrecision : 32;
        } else if (IsFloatConversion(directive.conversion)) {
          va_arg(args.ap, double);
          item += widthPlusPrecision > 128 ? widthPlusPrecision : 128;
        }
        break;
    }
    total += item;
    // Also keeps the cast to int at the end in range.
    if (total > INT_MAX / 4) total = INT_MAX / 4;  // a first pass only; the print sizes exactly
  }
  va_end(args.ap);
  return static_cast<int>(total);
}

// Collects the wide output like vsnprintf: stores what fits, counts everything.
class CWideSink {
 public:
  // The size includes the terminator. With 0 nothing is written through the pointer, so a call can
  // merely count.
  CWideSink(char16_t* out, int size) : m_out(out), m_size(size) {}
  void Put(char16_t c) {
    // The last cell is kept for the terminator. With size 4, "hello" stores "hel", Finish puts the
    // zero at index 3, and the count returned is 5.
    if (m_total < int64_t{m_size} - 1) m_out[m_total] = c;
    ++m_total;
  }
  void Pad(int64_t n) {
    // A negative count adds nothing, so callers can pass width minus length without a test.
    for (; n > 0; --n) Put(u' ');
  }
  int64_t Total() const { return m_total; }
  int Finish() {
    // The terminator goes after the text, or into the last cell when the text was cut.
    if (m_size > 0) m_out[m_total < m_size - 1 ? m_total : m_size - 1] = 0;
    // A length that doesn't fit an int is reported as -1.
    return m_total > INT_MAX ? -1 : static_cast<int>(m_total);
  }

 private:
  char16_t* m_out;
  int m_size;
  int64_t m_total = 0;
};

// The cast matters where char is signed: a byte of 80 hex or more would otherwise arrive as a
// negative value.
char16_t WidenByte(char c) { return pal::CodePageToUnicode(static_cast<uint8_t>(c)); }

template <class Char>
void PutText(CWideSink& sink, const CDirective& directive, const Char* text) {
  // The precision is tested before the character is read, so text with a precision needs no
  // terminator within that length.
  int64_t n = 0;
  while ((directive.precision < 0 || n < directive.precision) && text[n]) ++n;
  if (!directive.left) sink.Pad(directive.width - n);
  for (int64_t i = 0; i < n; ++i) {
    // Narrow text goes through the code page one byte at a time, wide text is copied unchanged.
    if constexpr (sizeof(Char) == 1)
      sink.Put(WidenByte(text[i]));
    else
      sink.Put(text[i]);
  }
  if (directive.left) sink.Pad(directive.width - n);
}

void PutChar(CWideSink& sink, const CDirective& directive, char16_t c) {
  if (!directive.left) sink.Pad(directive.width - 1);
  sink.Put(c);
  if (directive.left) sink.Pad(directive.width - 1);
}

// A number through the C library's own conversion, rebuilt as a narrow format.
template <class Value>
void PutNumber(CWideSink& sink, const CDirective& directive, Value value) {
  // The format is rebuilt with '*' values filled in and size prefixes in standard form:
  // "%-8.3I64x" becomes "%-8.3llx".
  std::string format = "%" + directive.flags;
  if (directive.width > 0) format += std::to_string(directive.width);
  if (directive.precision >= 0) format += "." + std::to_string(directive.precision);
  if (directive.size == ESize::k64)
    format += "ll";
  else if (directive.size == ESize::kShort)
    format += "h";
  else if (directive.size == ESize::kChar)
    format += "hh";
  format += static_cast<char>(directive.conversion);
  char small[128];
  // The return value is the full length without the terminator, so 128 already means the text was
  // cut. "%.200f" of 1.0 needs 202 characters and is printed again into a buffer of 203.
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

void PutConversion(CWideSink& sink, const CDirective& directive, CArgs& args) {
  // Printed through PutText like other text, so width and precision apply: "%.3s" with a null
  // pointer gives "(nu".
  static const char16_t kNull[] = u"(null)";
  switch (directive.conversion) {
    case 'c':
    case 'C': {
      // A character passed through variable arguments arrives as an int and must be read as one.
      int c = va_arg(args.ap, int);
      PutChar(sink, directive,
              TakesWide(directive, true) ? static_cast<char16_t>(c) : WidenByte(static_cast<char>(c)));
      return;
    }
    case 's':
    case 'S': {
      const void* text = va_arg(args.ap, const void*);
      if (!text)
        PutText(sink, directive, kNull);
      else if (TakesWide(directive, true))
        PutText(sink, directive, static_cast<const char16_t*>(text));
      else
        PutText(sink, directive, static_cast<const char*>(text));
      return;
    }
    case 'n': {
      void* target = va_arg(args.ap, void*);
      // Counts the characters produced so far, including those that did not fit the buffer.
      int count = sink.Total() > INT_MAX ? INT_MAX : static_cast<int>(sink.Total());
      if (!target) return;
      if (directive.size == ESize::kShort)
        *static_cast<short*>(target) = static_cast<short>(count);
      else if (directive.size == ESize::k64)
        *static_cast<long long*>(target) = count;
      else
        *static_cast<int*>(target) = count;
      return;
    }
    // The look of a pointer is left to the C library.
    case 'p': PutNumber(sink, directive, va_arg(args.ap, void*)); return;
  }
  if (IsIntegerConversion(directive.conversion)) {
    // Signed and unsigned values are read separately so that the type handed to snprintf matches
    // the conversion. Short and char values arrive as int, and the 'h' in the rebuilt format
    // narrows them: "%hd" of 65537 prints 1.
    bool isSigned = directive.conversion == 'd' || directive.conversion == 'i';
    if (directive.size == ESize::k64) {
      if (isSigned)
        PutNumber(sink, directive, va_arg(args.ap, long long));
      else
        PutNumber(sink, directive, va_arg(args.ap, unsigned long long));
    } else {
      if (isSigned)
        PutNumber(sink, directive, va_arg(args.ap, int));
      else
        PutNumber(sink, directive, va_arg(args.ap, unsigned));
    }
  } else if (IsFloatConversion(directive.conversion)) {
    PutNumber(sink, directive, va_arg(args.ap, double));
  }
}

}  // namespace

// The last argument tells TakesWide which kind of text a plain "%s" means in this format.
int EstimateFormatLength(const char* format, va_list args) { return Estimate(format, args, false); }
int EstimateFormatLength(const char16_t* format, va_list args) { return Estimate(format, args, true); }

// Returns the full length even when the output was cut, so a caller can enlarge the buffer and
// print again. The argument list is copied, which leaves the caller's own usable for that second
// call.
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
    // Kept so that a directive with an unknown conversion can be written out again from its '%'.
    const char16_t* start = p++;
    if (*p == '%') {
      sink.Put(*p++);
      continue;
    }
    CDirective directive;
    p = ParseDirective(p, args, directive);
    // An unknown conversion such as "%y" comes out as "%y", and a lone '%' at the end as '%'. A
    // '*' in such a directive has still used up its argument.
    if (IsIntegerConversion(directive.conversion) || IsFloatConversion(directive.conversion) ||
        IsOneOf(directive.conversion, "cCsSn")) {
      PutConversion(sink, directive, args);
    } else {
      while (start < p) sink.Put(*start++);  // not a conversion: the text as written
    }
  }
  va_end(args.ap);
  return sink.Finish();
}
