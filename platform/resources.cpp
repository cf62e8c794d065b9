// Resource blocks: checked reading, look-up by kind and id, and writing.
#include "platform/resources.h"

#include <algorithm>
#include <cstring>

#include "platform/resource_bytes.h"

namespace pal {
namespace {

constexpr char kMagic[4] = {'V', 'R', 'E', 'S'};
constexpr size_t kHeaderSize = 8;
constexpr size_t kEntrySize = 16;

bool Before(uint32_t typeA, uint32_t idA, uint32_t typeB, uint32_t idB) {
  return typeA < typeB || (typeA == typeB && idA < idB);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

std::string UpperName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// A named entry's name and payload; false when its name length runs past its bytes.
bool SplitNamed(std::string_view bytes, std::string_view* name, std::string_view* payload) {
  if (bytes.size() < 4) return false;
  const uint32_t length = ReadU32(bytes, 0);
  if (length > bytes.size() - 4) return false;
  *name = bytes.substr(4, length);
  *payload = bytes.substr(4 + length);
  return true;
}

}  // namespace

bool Resources::Load(std::string_view blob) {
  blob_.clear();
  entries_.clear();
  if (blob.size() < kHeaderSize || std::memcmp(blob.data(), kMagic, 4) != 0) return false;
  uint32_t count = ReadU32(blob, 4);
  if (count > (blob.size() - kHeaderSize) / kEntrySize) return false;
  std::vector<Entry> entries;
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = kHeaderSize + i * kEntrySize;
    Entry e{ReadU32(blob, at), ReadU32(blob, at + 4), ReadU32(blob, at + 8), ReadU32(blob, at + 12)};
    if (uint64_t{e.offset} + e.size > blob.size()) return false;
    std::string_view name, payload;
    if ((e.id & kNamedResourceBit) && !SplitNamed(blob.substr(e.offset, e.size), &name, &payload)) return false;
    // Strictly ascending, so look-ups can halve and no two resources share a kind and id.
    if (!entries.empty() && !Before(entries.back().type, entries.back().id, e.type, e.id)) return false;
    entries.push_back(e);
  }
  blob_.assign(blob);
  entries_ = std::move(entries);
  return true;
}

bool Resources::Find(ResourceType type, uint32_t id, std::string_view* bytes) const {
  uint32_t t = static_cast<uint32_t>(type);
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), Entry{t, id, 0, 0},
                       [](const Entry& a, const Entry& b) { return Before(a.type, a.id, b.type, b.id); });
  if (it == entries_.end() || it->type != t || it->id != id) return false;
  *bytes = std::string_view(blob_).substr(it->offset, it->size);
  return true;
}

bool Resources::Find(ResourceType type, std::string_view name, std::string_view* bytes) const {
  const uint32_t t = static_cast<uint32_t>(type);
  for (const Entry& e : entries_) {
    if (e.type != t || !(e.id & kNamedResourceBit)) continue;
    std::string_view entryName, payload;
    if (SplitNamed(std::string_view(blob_).substr(e.offset, e.size), &entryName, &payload) &&
        SameName(entryName, name)) {
      *bytes = payload;
      return true;
    }
  }
  return false;
}

int Resources::LoadString(uint32_t id, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  std::string_view text;
  if (!Find(ResourceType::kString, id, &text)) text = {};
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

std::string Resources::String(uint32_t id) const {
  std::string_view text;
  return Find(ResourceType::kString, id, &text) ? std::string(text) : std::string();
}

bool Resources::Version(std::string_view* bytes) const {
  return Find(ResourceType::kVersion, kVersionResourceId, bytes);
}

// Gives named items their ids (in name order per kind) and their name prefix.
bool NumberNamedItems(std::vector<ResourceItem>* items) {
  std::vector<ResourceItem*> named;
  for (ResourceItem& item : *items) {
    if (!item.name.empty())
      named.push_back(&item);
    else if (item.id & kNamedResourceBit)
      return false;  // would be read as a named entry
  }
  std::stable_sort(named.begin(), named.end(), [](const ResourceItem* a, const ResourceItem* b) {
    return a->type != b->type ? a->type < b->type : UpperName(a->name) < UpperName(b->name);
  });
  uint32_t next = 0;
  for (size_t i = 0; i < named.size(); ++i) {
    if (i > 0 && named[i]->type == named[i - 1]->type) {
      if (SameName(named[i]->name, named[i - 1]->name)) return false;
    } else {
      next = 0;
    }
    named[i]->id = kNamedResourceBit | next++;
    std::string prefixed;
    AppendU32(prefixed, static_cast<uint32_t>(named[i]->name.size()));
    prefixed += named[i]->name;
    named[i]->bytes = prefixed + named[i]->bytes;
  }
  return true;
}

bool BuildResourceBlob(std::vector<ResourceItem> items, std::string* blob) {
  if (!NumberNamedItems(&items)) return false;
  std::stable_sort(items.begin(), items.end(), [](const ResourceItem& a, const ResourceItem& b) {
    return Before(static_cast<uint32_t>(a.type), a.id, static_cast<uint32_t>(b.type), b.id);
  });
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i].type == items[i - 1].type && items[i].id == items[i - 1].id) return false;
  }
  std::string out(kMagic, 4);
  AppendU32(out, static_cast<uint32_t>(items.size()));
  uint32_t offset = static_cast<uint32_t>(kHeaderSize + items.size() * kEntrySize);
  for (const ResourceItem& item : items) {
    AppendU32(out, static_cast<uint32_t>(item.type));
    AppendU32(out, item.id);
    AppendU32(out, offset);
    AppendU32(out, static_cast<uint32_t>(item.bytes.size()));
    offset += static_cast<uint32_t>(item.bytes.size());
  }
  for (const ResourceItem& item : items) out += item.bytes;
  *blob = std::move(out);
  return true;
}

std::string EncodeFixedVersion(const FixedVersion& version) {
  std::string out;
  AppendU32(out, kFixedVersionSignature);
  AppendU32(out, 0x00010000);
  AppendU32(out, version.fileMost);
  AppendU32(out, version.fileLeast);
  AppendU32(out, version.productMost);
  AppendU32(out, version.productLeast);
  while (out.size() < kFixedVersionSize) AppendU32(out, 0);
  return out;
}

bool DecodeFixedVersion(std::string_view bytes, FixedVersion* version) {
  if (bytes.size() < kFixedVersionSize || ReadU32(bytes, 0) != kFixedVersionSignature) return false;
  version->fileMost = ReadU32(bytes, 8);
  version->fileLeast = ReadU32(bytes, 12);
  version->productMost = ReadU32(bytes, 16);
  version->productLeast = ReadU32(bytes, 20);
  return true;
}

bool Resources::LoadMenu(uint32_t id, MenuTree* menu) const {
  std::string_view bytes;
  return Find(ResourceType::kMenu, id, &bytes) && DecodeMenu(bytes, menu);
}

}  // namespace pal
