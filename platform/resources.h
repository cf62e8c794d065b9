// The program's resources (string table, version record, menus, later dialogs) compiled into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/menu_resource.h"

namespace pal {

// Kinds of resource, numbered as the engine knows them.
enum class ResourceType : uint32_t {
  kMenu = 4,
  kDialog = 5,
  kString = 6,
  kVersion = 16,
};

// The id of the version record.
constexpr uint32_t kVersionResourceId = 1;

struct ResourceItem {
  ResourceItem() = default;
  ResourceItem(ResourceType itemType, uint32_t itemId, std::string itemBytes, std::string itemName = {})
      : type(itemType), id(itemId), bytes(std::move(itemBytes)), name(std::move(itemName)) {}

  ResourceType type = ResourceType::kString;
  uint32_t id = 0;
  std::string bytes;  // a string's code-page bytes; other kinds their binary layout
  std::string name;   // found by this name (any case) instead of the id when not empty
};

// Ids with this bit are named entries: their bytes start with a 32-bit name length and the name.
constexpr uint32_t kNamedResourceBit = 0x80000000;

// A set of resources read from one block (the layout BuildResourceBlob writes).
class Resources {
 public:
  // Reads a block, checking every count, offset and size. False leaves the set empty.
  bool Load(std::string_view blob);

  bool Find(ResourceType type, uint32_t id, std::string_view* bytes) const;
  // The resource of that name, compared without regard to ASCII case.
  bool Find(ResourceType type, std::string_view name, std::string_view* bytes) const;

  // Copies string `id` into `buffer` of `size` bytes: at most size - 1 bytes and a 0 byte.
  // Returns the bytes copied without the 0; a missing string gives an empty buffer and 0.
  int LoadString(uint32_t id, char* buffer, int size) const;
  // String `id`, or the empty text.
  std::string String(uint32_t id) const;

  // The version record (the layout of EncodeFixedVersion); false when there is none.
  bool Version(std::string_view* bytes) const;
  // Menu `id` as a tree; false when there is none or its block does not decode.
  bool LoadMenu(uint32_t id, MenuTree* menu) const;

 private:
  struct Entry {
    uint32_t type;
    uint32_t id;
    uint32_t offset;
    uint32_t size;
  };
  std::string blob_;
  std::vector<Entry> entries_;
};

// The resources compiled into this program from resources/*.txt (library vt_resources).
const Resources& ProgramResources();

// Writes the block form: "VRES", a 32-bit count, then per resource (in ascending type and id)
// type, id, offset and size as 32-bit values, then the data; all little-endian. Named items get
// the ids kNamedResourceBit + 0, 1, ... of their kind in name order. False when two resources
// share a type and id, or a type and name (any case).
bool BuildResourceBlob(std::vector<ResourceItem> items, std::string* blob);

// The version record: 13 little-endian 32-bit words: the signature 0xFEEF04BD, the record
// version 0x00010000, the file version (most, then least significant word), the product
// version (the same), then flags, system, file kind and date, all 0 here. Each version word
// holds two 16-bit parts, the first in the high half (1.2.3.4 is 0x00010002, 0x00030004).
struct FixedVersion {
  uint32_t fileMost = 0;
  uint32_t fileLeast = 0;
  uint32_t productMost = 0;
  uint32_t productLeast = 0;
};
constexpr uint32_t kFixedVersionSignature = 0xFEEF04BD;
constexpr size_t kFixedVersionSize = 52;
std::string EncodeFixedVersion(const FixedVersion& version);
// False when the bytes are too short or lack the signature.
bool DecodeFixedVersion(std::string_view bytes, FixedVersion* version);

}  // namespace pal
