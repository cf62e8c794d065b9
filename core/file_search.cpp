// Searches over the file system's logical names, and unique names made from a pattern.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace {

// The characters of the name at the positions where the pattern has "?".
CNarrowStr KeyOf(const char* name, const char* pattern) {
  CNarrowStr key;
  size_t length = strlen(name);
  for (size_t i = 0; pattern[i] && i < length; ++i) {
    if (pattern[i] == '?') key.Append(name + i, 1);
  }
  return key;
}

bool ByteLess(const CNarrowStr& a, const CNarrowStr& b) {
  return std::lexicographical_compare(
      a.View().begin(), a.View().end(), b.View().begin(), b.View().end(),
      [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
}

// Counts the key up by one in decimal from its last character; false when it carries out of
// the first.
bool Increment(CNarrowStr* key) {
  char* chars = key->GetWritableChars(key->GetLength());
  bool carried = true;
  for (int i = key->GetLength() - 1; i >= 0 && carried; --i) {
    carried = chars[i] == '9';
    chars[i] = carried ? '0' : static_cast<char>(chars[i] + 1);
  }
  key->SetLength(key->GetLength());
  return !carried;
}

// The key's decimal value when it is all digits, else -1. Values above `limit` count as
// `limit` + 1: only the lowest free value matters, and it is at most the number of keys.
int64_t DecimalValue(const CNarrowStr& key, int64_t limit) {
  int64_t value = 0;
  for (char c : key.View()) {
    if (c < '0' || c > '9') return -1;
    value = std::min(value * 10 + (c - '0'), limit + 1);
  }
  return value;
}

// The pattern with its "?" positions taken from the key, in order.
CNarrowStr FillPattern(const char* pattern, const CNarrowStr& key) {
  CNarrowStr name(pattern);
  char* chars = name.GetWritableChars(name.GetLength());
  int k = 0;
  for (int i = 0; i < name.GetLength(); ++i) {
    if (chars[i] == '?') chars[i] = key[k++];
  }
  name.SetLength(name.GetLength());
  return name;
}

}  // namespace

CFileSystem::CSearchSlot* CFileSystem::OpenSearch(int handle) {
  if (handle < 0 || handle >= m_searches.GetSize() || m_searches[handle].cursor == kSearchFree)
    return nullptr;
  return &m_searches[handle];
}

// The next node in table order: the rest of the chain, then the next non-empty bucket.
const CFileSystem::CNameTable::Node* CFileSystem::NodeAfter(const CNameTable::Node* node) const {
  if (node && node->next) return node->next;
  for (int b = node ? static_cast<int>(node->bucket) + 1 : 0; b < m_names.GetBucketCount(); ++b) {
    if (const CNameTable::Node* head = m_names.GetBucketHead(b)) return head;
  }
  return nullptr;
}

int CFileSystem::FindFirst(const char* pattern, CNarrowStr* name) {
  int handle = 0;
  while (handle < m_searches.GetSize() && m_searches[handle].cursor != kSearchFree) ++handle;
  if (handle == m_searches.GetSize()) m_searches.SetSize(handle + 1);
  CSearchSlot& slot = m_searches[handle];
  slot.pattern = pattern ? pattern : "";
  slot.cursor = m_names.GetCount() == 0 ? kSearchDone : kSearchNotStarted;
  slot.node = nullptr;
  slot.removals = m_removals;
  if (FindNext(handle, name) == 0) return handle;
  FindClose(handle);
  return -1;
}

int CFileSystem::FindNext(int handle, CNarrowStr* name) {
  CSearchSlot* slot = OpenSearch(handle);
  if (!slot) return -2;
  if (slot->removals != m_removals) slot->cursor = kSearchDone;  // its node may be gone
  if (slot->cursor == kSearchDone) return -1;
  const CNameTable::Node* node = slot->cursor == kSearchNotStarted ? NodeAfter(nullptr) : slot->node;
  for (; node; node = NodeAfter(node)) {
    if (!MatchWildcard(node->key.c_str(), slot->pattern.c_str())) continue;
    const CNameTable::Node* next = NodeAfter(node);
    slot->cursor = next ? kSearchAt : kSearchDone;
    slot->node = next;
    if (name) *name = node->key;
    return 0;
  }
  slot->cursor = kSearchDone;
  slot->node = nullptr;
  return -1;
}

int CFileSystem::FindClose(int handle) {
  CSearchSlot* slot = OpenSearch(handle);
  if (!slot) return -2;
  slot->cursor = kSearchFree;
  int end = m_searches.GetSize();
  for (int i = handle; i < end; ++i) {
    if (m_searches[i].cursor != kSearchFree) return -1;
  }
  m_searches.SetSize(handle);
  return -1;
}

CNarrowStr CFileSystem::MakeUniqueName(const char* pattern) const {
  if (!pattern) pattern = "";
  int digits = static_cast<int>(std::count(pattern, pattern + strlen(pattern), '?'));
  std::vector<CNarrowStr> keys;  // the keys of every matching name
  m_names.ForEach([&](const CNameTable::Node& node) {
    if (!MatchWildcard(node.key.c_str(), pattern)) return;
    CNarrowStr key = KeyOf(node.key.c_str(), pattern);
    if (key.GetLength() == digits) keys.push_back(key);
  });
  const CNarrowStr* largest = nullptr;
  for (const CNarrowStr& key : keys) {
    if ((key.IsEmpty() || key[0] != '!') && (!largest || ByteLess(*largest, key))) largest = &key;
  }
  std::string zeros(digits, '0');
  if (!largest) return FillPattern(pattern, CNarrowStr(zeros.c_str()));
  CNarrowStr next = *largest;
  if (Increment(&next)) {
    CNarrowStr name = FillPattern(pattern, next);
    if (!FindName(name.c_str())) return name;
  }
  // All nines wrapped, or the count ran into a name in use: the lowest free decimal key.
  int64_t limit = static_cast<int64_t>(keys.size());
  std::vector<bool> used(limit + 1);
  for (const CNarrowStr& key : keys) {
    int64_t value = DecimalValue(key, limit);
    if (value >= 0 && value <= limit) used[value] = true;
  }
  int64_t free = std::find(used.begin(), used.end(), false) - used.begin();
  int64_t space = 1;  // 10 to the digits, or enough to tell that the free key fits
  for (int i = 0; i < digits && space <= limit; ++i) space *= 10;
  if (free >= space) return CNarrowStr();
  for (int i = digits - 1; i >= 0 && free > 0; --i, free /= 10) zeros[i] = static_cast<char>('0' + free % 10);
  return FillPattern(pattern, CNarrowStr(zeros.c_str()));
}
