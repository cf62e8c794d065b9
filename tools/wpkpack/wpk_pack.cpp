// The sound pack writer and its text list.
#include "tools/wpkpack/wpk_pack.h"

#include <cstdlib>
#include <sstream>

namespace {

// Turns the text list into two groups of entries, and the groups into the bytes of a pack.
// ParseWpkList appends to the groups it is given, so entries read before a faulty line stay in
// them. BuildWpkFile writes a 20-byte header, then group 0's entries and group 1's; only the
// header's counts tell where one group ends. Numbers go out lowest byte first on any host: 258
// becomes 2, 1, 0, 0.
void PutLe32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string BuildWpkFile(const CWpkGroups& groups) {
  std::string block;
  for (const auto& group : groups.groups) {
    for (const CWpkEntry& entry : group) {
      PutLe32(&block, static_cast<uint32_t>(entry.percent));
      block += entry.sample;
      block.push_back('\0');
    }
  }
  // The length 4 takes in the literal's closing zero byte as part of the magic.
  std::string out("WPK", 4);
  PutLe32(&out, 0);
  PutLe32(&out, static_cast<uint32_t>(groups.groups[0].size()));
  PutLe32(&out, static_cast<uint32_t>(groups.groups[1].size()));
  PutLe32(&out, static_cast<uint32_t>(block.size()));
  return out + block;
}

int ParseWpkList(const std::string& text, CWpkGroups* groups, std::string* error) {
  std::istringstream in(text);
  std::string line;
  // Entries that come before any group line go to group 0.
  int group = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    if (line.rfind("group ", 0) == 0) {
      std::string which = Trim(line.substr(6));
      if (which != "0" && which != "1") return *error = "line " + std::to_string(number) + ": group 0 or 1", 0;
      group = which[0] - '0';
      continue;
    }
    char* end = nullptr;
    long percent = strtol(line.c_str(), &end, 10);
    // The name is all that follows the number, so it may hold inner spaces but no '#'.
    std::string sample = Trim(end);
    if (end == line.c_str() || sample.empty())
      return *error = "line " + std::to_string(number) + ": a percent and a sample name", 0;
    groups->groups[group].push_back({static_cast<int32_t>(percent), sample});
  }
  return 1;
}
