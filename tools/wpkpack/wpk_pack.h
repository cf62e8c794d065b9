// The sound pack writer: two groups of (percent, sample name) entries to the bytes of a .wpk
// file, and the text list that wpkpack reads them from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CWpkEntry {
  int32_t percent = 100;
  std::string sample;
};

struct CWpkGroups {
  std::vector<CWpkEntry> groups[2];
};

// The header (magic, 0, A, B, N) and the name block of A + B entries.
std::string BuildWpkFile(const CWpkGroups& groups);
// Lines "group 0" or "group 1" start a group; "<percent> <sample name>" adds an entry to it;
// "#" starts a comment. 0 with the line's fault in `error`.
int ParseWpkList(const std::string& text, CWpkGroups* groups, std::string* error);
