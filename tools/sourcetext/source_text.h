// The lines of the data tools' text descriptions: keywords, quoted texts and numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid.h"

struct CSourceToken {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted texts ("#" outside quotes starts a comment; in quotes \"
// and \\ stand for " and \). False for an unterminated quote.
bool TokenizeSourceLine(std::string_view line, std::vector<CSourceToken>* tokens);

// A 32-bit number: decimal or 0x hex, optionally negative; any bit pattern of 32 bits.
bool ParseSourceNumber(const CSourceToken& token, int32_t* value);

// The identity of an "identity TEXT" line ("%08x-%04x-..."); false, with a reason, unless it has
// exactly one non-zero identity text.
bool ParseSourceIdentity(const std::vector<CSourceToken>& words, pal::Guid* identity, std::string* why);

// Hands the words of every line that has any to `readLine`, which answers false with a reason
// to stop. False, with "line N: reason" in `error`, for the first line refused.
using CSourceLineReader = std::function<bool(std::vector<CSourceToken>& words, std::string* why)>;
bool ReadSourceLines(std::string_view text, const CSourceLineReader& readLine, std::string* error);

// ReadSourceLines through the reader's ReadLine(words, why), then its Finish(why) for what the
// whole text lacks.
template <class Reader>
bool ReadSourceText(std::string_view text, Reader& reader, std::string* error) {
  auto readLine = [&reader](std::vector<CSourceToken>& words, std::string* why) {
    return reader.ReadLine(words, why);
  };
  if (!ReadSourceLines(text, readLine, error)) return false;
  std::string why;
  if (reader.Finish(&why)) return true;
  *error = why;
  return false;
}

// The main of a tool that compiles one text description into one file:
//   TOOL SOURCE [MORE...] OUTPUT, `count` words after the tool's name in all.
// `compile`(the source's text, the words, message) answers false with a message, which is
// printed as "TOOL: message". 0 on success, 1 for a fault, 2 for another number of words.
using CSourceCompiler =
    std::function<bool(std::string_view text, const std::vector<std::string>& words, std::string* message)>;
int RunSourceCompiler(int argc, char** argv, int count, const char* tool, const char* usage,
                      const CSourceCompiler& compile);
