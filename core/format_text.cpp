// The placeholder scan of FormatText.
#include "core/format_text.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "core/array.h"
#include "core/translation_hook.h"

namespace {

// Builds the finished text in one left-to-right pass over the translated key, with four states
// that follow the placeholder pattern one character at a time. Plain characters are copied at
// once, while a possible placeholder is held back until it completes or breaks.
enum CScanState { kCopying, kAfterLess, kAfterPercent, kInNumber };

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void FormatText(CWideStr& out, const char* key, ...) {
  CGrowableArray<const char16_t*> arguments;
  int64_t argumentLength = 0;
  va_list args;
  va_start(args, key);
  while (const char16_t* argument = va_arg(args, const char16_t*)) {
    arguments.Add(argument);
    argumentLength += std::char_traits<char16_t>::length(argument);
  }
  va_end(args);

  CWideStr text;
  TranslateThroughHook(text, key);
  const char16_t* chars = text.c_str();
  CWideStr result;
  result.Reserve(static_cast<int>(std::min<int64_t>(text.GetLength() + 1 + argumentLength, kMaxStrCapacity)));

  CScanState state = kCopying;
  int start = 0;  // where the placeholder being read began
  int number = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = chars[i];
    if (state == kCopying) {
      if (c == u'<') {
        state = kAfterLess;
        start = i;
      } else {
        result.Append(&c, 1);
      }
      continue;
    }
    if (state == kAfterLess && c == u'%') {
      state = kAfterPercent;
      number = 0;
    } else if (state != kAfterLess && IsDigit(c)) {
      state = kInNumber;
      // The cap keeps the product within int: at most 1000000 * 10 + 9 before clamping.
      number = std::min(number * 10 + (c - u'0'), kPlaceholderNumberCap);
    } else if (state == kInNumber && c == u'>') {
      result.Append(number < arguments.GetSize() ? arguments[number] : u"<null>");
      state = kCopying;
    } else {
      // A broken pattern such as <%x is copied whole, from its < through the breaking character.
      result.Append(chars + start, i - start + 1);
      state = kCopying;
    }
  }
  // Assigned last, so an argument may point into the old text of out.
  out = result;
}
