// The mount list, pattern mounting over directory listings, and the wildcard matcher.
#include <cstring>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "core/str_array.h"
#include "platform/path.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsWildcard(char c) { return c == '*' || c == '?' || c == '>'; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// A drive ("C:...") or network ("\\...") path without wildcards or angle brackets.
bool IsMountBase(const CNarrowStr& base) {
  if (base.View().find_first_of("*?<>") != std::string_view::npos) return false;
  return (base.GetLength() >= 2 && base[1] == ':') || base.View().starts_with("\\\\");
}

CNarrowStr Text(std::string_view a) { return CNarrowStr(a.data(), static_cast<int>(a.size())); }

CNarrowStr Join3(std::string_view a, std::string_view b, std::string_view c) {
  CNarrowStr text = Text(a);
  text.Append(b.data(), static_cast<int>(b.size()));
  text.Append(c.data(), static_cast<int>(c.size()));
  return text;
}

// The text with the character at `at` replaced.
CNarrowStr Replaced(CNarrowStr text, int at, char to) {
  text.GetWritableChars(text.GetLength())[at] = to;
  text.SetLength(text.GetLength());
  return text;
}

}  // namespace

// Entries "base/pattern" separated by ";"; the pattern's "/" become "\".
void CFileSystem::MountDataPath(const char* dataPath) {
  CNarrowStrArray entries(dataPath, ';');
  for (int i = 0; i < entries.GetSize(); ++i) {
    const CNarrowStr& entry = entries[i];
    int slash = entry.Find('/');
    if (slash < 0) continue;
    CNarrowStr base = entry.Left(slash);
    if (!IsMountBase(base)) continue;
    CNarrowStr pattern = entry.Mid(slash + 1);
    for (int k = pattern.Find('/'); k >= 0; k = pattern.Find('/', k)) pattern = Replaced(pattern, k, '\\');
    MountPattern(base.c_str(), pattern.c_str());
  }
}

// The pattern splits at its first wildcard into the directory part, the wildcard level and the
// rest. Each ">" of the level is first expanded as "*" with ">" carried on below every match,
// then stands as "*" for the level itself.
void CFileSystem::MountPattern(const char* base, const char* pattern) {
  std::string_view p(pattern ? pattern : "");
  if (p.size() > pal::kMaxPath) return;
  size_t wild = 0;
  while (wild < p.size() && !IsWildcard(p[wild])) ++wild;
  if (wild == p.size()) {
    MountFile(base, pattern);
    return;
  }
  size_t lastSeparator = p.rfind('\\', wild);
  std::string_view directory =
      lastSeparator == std::string_view::npos ? p.substr(0, 0) : p.substr(0, lastSeparator + 1);
  size_t levelEnd = p.find('\\', wild);
  if (levelEnd == std::string_view::npos) levelEnd = p.size();
  std::string_view rest = p.substr(levelEnd);
  CNarrowStr directoryText = Text(directory);
  CNarrowStr level = Text(p.substr(directory.size(), levelEnd - directory.size()));
  for (int gt = level.Find('>'); gt >= 0; gt = level.Find('>')) {
    CNarrowStr prefixLevel = Join3(level.View().substr(0, gt), "*", "");
    CNarrowStr carried = Join3("\\>", level.View().substr(gt + 1), rest);
    ExpandPattern(base, directoryText.c_str(), prefixLevel.c_str(), carried.c_str());
    level = Replaced(level, gt, '*');
  }
  ExpandPattern(base, directoryText.c_str(), level.c_str(), Text(rest).c_str());
}

// A folder already being listed further up is not listed again, so a directory link back to
// an ancestor ends the expansion instead of repeating it until the path limit.
void CFileSystem::ExpandPattern(const char* base, const char* directory, const char* level,
                                const char* rest) {
  CNarrowStr folder = JoinPath(base, directory);
  pal::FolderId id;
  std::vector<pal::DirEntry> entries;
  if (!pal::GetFolderId(folder.View(), &id) || IsExpanding(id) || !pal::ListFolder(folder.View(), &entries))
    return;
  m_expanding.Add(id);
  for (pal::DirEntry& entry : entries) {
    for (char& c : entry.name) {
      if (c == '?') c = 'x';  // a character the code page lacks
    }
    if (entry.name == "." || entry.name == ".." || !MatchWildcard(entry.name.c_str(), level)) continue;
    CNarrowStr next = Join3(directory, entry.name, rest);
    MountPattern(base, next.c_str());
  }
  m_expanding.SetSize(m_expanding.GetSize() - 1);
}

bool CFileSystem::IsExpanding(const pal::FolderId& folder) const {
  for (int i = 0; i < m_expanding.GetSize(); ++i) {
    if (m_expanding[i] == folder) return true;
  }
  return false;
}

int CFileSystem::MatchWildcard(const char* name, const char* pattern) {
  for (int i = 0;; ++i) {
    char p = pattern[i];
    char n = name[i];
    if (p == '\0') return n == '\0';
    if (p == '?') {
      if (n == '\0' || IsSeparator(n)) return 0;
    } else if (IsSeparator(p)) {
      if (!IsSeparator(n)) return 0;
    } else if (p == '*' || p == '>') {
      int k = i;
      while (pattern[k] == '*' || pattern[k] == '>') ++k;
      char c = pattern[k];
      const char* after = pattern + k;
      if (pattern[i] == '>' || pattern[k - 1] == '>') {
        if (c == '\0') return 1;
        // Across levels; the character after the run is compared exactly.
        for (int j = i; name[j]; ++j) {
          bool candidate = c == '?' || (IsSeparator(c) && IsSeparator(name[j])) || c == name[j];
          if (candidate && MatchWildcard(name + j, after)) return 1;
        }
        return 0;
      }
      // Within a level unless "?" or a separator follows the run.
      for (int j = i; name[j]; ++j) {
        if (c == '?') {
          if (MatchWildcard(name + j, after)) return 1;
        } else if (IsSeparator(c)) {
          if (IsSeparator(name[j]) && MatchWildcard(name + j, after)) return 1;
        } else if (IsSeparator(name[j])) {
          return MatchWildcard(name + j, after);
        } else if (MatchWildcard(name + j, after)) {
          return 1;
        }
      }
      return c == '\0';
    } else if (UpperAscii(p) != UpperAscii(n)) {
      return 0;
    }
  }
}
