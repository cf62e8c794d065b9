// Words, quoted texts and numbers of the data tools' text descriptions.
#include "tools/sourcetext/source_text.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/file_system.h"

// Splits text into lines and tokens and drives the command line tools built on it. ReadSourceLines
// cuts the text at line feeds, has TokenizeSourceLine split the piece and hands non-empty results
// to a reader, stopping at the first refusal. Readers turn tokens into values with
// ParseSourceNumber and ParseSourceIdentity. RunSourceCompiler loads the source, calls the tool's
// compile function and turns its answer into an exit code.
bool TokenizeSourceLine(std::string_view line, std::vector<CSourceToken>* tokens) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      CSourceToken token{"", true};
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // The character after a backslash is taken as it is, so \n gives the letter n and \" does
        // not end the text.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        token.text.push_back(line[i]);
      }
      if (i == line.size()) return false;
      ++i;
      tokens->push_back(token);
    } else {
      // A quote or "#" also ends a word, so ab"c" gives the word ab and the quoted text c.
      size_t end = line.find_first_of(" \t\r#\"", i);
      if (end == std::string_view::npos) end = line.size();
      tokens->push_back({std::string(line.substr(i, end - i)), false});
      i = end;
    }
  }
  return true;
}

bool ParseSourceNumber(const CSourceToken& token, int32_t* value) {
  if (token.quoted || token.text.empty()) return false;
  const std::string& s = token.text;
  bool negative = s[0] == '-';
  size_t at = negative ? 1 : 0;
  int base = s.compare(at, 2, "0x") == 0 || s.compare(at, 2, "0X") == 0 ? 16 : 10;
  if (base == 16) at += 2;
  if (at == s.size()) return false;
  uint64_t n = 0;
  for (size_t i = at; i < s.size(); ++i) {
    char c = s[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    if (digit >= base) return false;
    n = n * base + digit;
    // Checked per digit, so n stays below 2^32 before the next multiplication and cannot overflow
    // 64 bits.
    if (n > 0xFFFFFFFFull) return false;
  }
  // The lowest negative is -0x80000000. Without a sign the full 32 bits pass, so 0xFFFFFFFF
  // becomes -1.
  if (negative && n > 0x80000000ull) return false;
  *value = static_cast<int32_t>(negative ? 0 - static_cast<uint32_t>(n) : static_cast<uint32_t>(n));
  return true;
}

bool ParseSourceIdentity(const std::vector<CSourceToken>& words, pal::Guid* identity, std::string* why) {
  if (words.size() == 2) *identity = CFileSystem::TextToIdentity(words[1].text.c_str());
  if (words.size() == 2 && identity->bytes != pal::Guid().bytes) return true;
  *why = "\"identity\" takes a non-zero identity text";
  return false;
}

bool ReadSourceLines(std::string_view text, const CSourceLineReader& readLine, std::string* error) {
  int lineNumber = 0;
  // With "<=" an empty text still counts as one line, as does the empty rest after a final line
  // feed.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNumber;
    std::vector<CSourceToken> words;
    std::string why;
    if (!TokenizeSourceLine(text.substr(start, end - start), &words)) {
      why = "a quoted text does not end";
    } else if (!words.empty() && !readLine(words, &why) && why.empty()) {
      why = "refused";
    }
    // A reason left in `why` refuses the line even when the reader answered true.
    if (!why.empty()) {
      *error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    }
    start = end + 1;
  }
  return true;
}

int RunSourceCompiler(int argc, char** argv, int count, const char* tool, const char* usage,
                      const CSourceCompiler& compile) {
  if (argc != count + 1) {
    std::fprintf(stderr, "usage: %s %s\n", tool, usage);
    return 2;
  }
  std::vector<std::string> words(argv + 1, argv + argc);
  std::ifstream in(words[0], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string message;
  if (!in && !in.eof()) {
    message = "cannot read " + words[0];
  } else if (compile(text, words, &message)) {
    return 0;
  }
  std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
  return 1;
}
