// The lines of the data tools' text descriptions: keywords, quoted texts and numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CSourceToken {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted texts ("#" outside quotes starts a comment; in quotes \"
// and \\ stand for " and \). False for an unterminated quote.
bool TokenizeSourceLine(std::string_view line, std::vector<CSourceToken>* tokens);

// A 32-bit number: decimal or 0x hex, optionally negative; any bit pattern of 32 bits.
bool ParseSourceNumber(const CSourceToken& token, int32_t* value);

// Hands the words of every line that has any to `readLine`, which answers false with a reason
// to stop. False, with "line N: reason" in `error`, for the first line refused.
using CSourceLineReader = std::function<bool(std::vector<CSourceToken>& words, std::string* why)>;
bool ReadSourceLines(std::string_view text, const CSourceLineReader& readLine, std::string* error);
