// Menu resources: the menu tree's block form and the item calls.
#include "platform/menu_resource.h"

#include "platform/resource_bytes.h"

namespace pal {
namespace {

// Turns a menu tree into one byte block and back, depth first: a submenu's item list directly
// follows its owner, so both directions recurse and must keep the same field order. Decoding
// builds a separate tree that reaches the caller only when the whole block has parsed. The item
// calls read a tree in place and copy nothing but the text.
void EncodeItems(const std::vector<MenuEntry>& items, std::string& out) {
  AppendU32(out, static_cast<uint32_t>(items.size()));
  for (const MenuEntry& e : items) {
    AppendU32(out, e.type);
    AppendU32(out, e.state);
    AppendU32(out, e.id);
    AppendU32(out, static_cast<uint32_t>(e.text.size()));
    out += e.text;
    AppendU32(out, e.hasSubmenu ? 1 : 0);
    if (e.hasSubmenu) EncodeItems(e.submenu.items, out);
  }
}

// Keeps at_ at or below bytes_.size(), so the remaining size, a subtraction of unsigned values,
// can't wrap.
class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : bytes_(bytes) {}

  // The top list has depth 0. One item "File" without a submenu makes a 28-byte block: after the
  // count 24 bytes remain, and 24 / 20 allows exactly one item.
  bool Items(std::vector<MenuEntry>* items, int depth) {
    uint32_t count = 0;
    // Each item takes at least 20 bytes, so the count is checked against what remains.
    if (depth > kMaxMenuDepth || !U32(&count) || count > (bytes_.size() - at_) / 20) return false;
    items->resize(count);
    for (MenuEntry& e : *items) {
      uint32_t length = 0, nested = 0;
      if (!U32(&e.type) || !U32(&e.state) || !U32(&e.id) || !U32(&length)) return false;
      // Comparing with the remaining bytes avoids a sum of at_ and length that could overflow.
      if (length > bytes_.size() - at_) return false;
      e.text.assign(bytes_.substr(at_, length));
      at_ += length;
      if (!U32(&nested) || nested > 1) return false;
      e.hasSubmenu = nested == 1;
      if (e.hasSubmenu && !Items(&e.submenu.items, depth + 1)) return false;
    }
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  bool U32(uint32_t* v) {
    if (bytes_.size() - at_ < 4) return false;
    *v = ReadU32(bytes_, at_);
    at_ += 4;
    return true;
  }
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

int GetMenuItemCount(const MenuTree& menu) { return static_cast<int>(menu.items.size()); }

bool GetMenuItemInfo(const MenuTree& menu, int position, MenuItemInfo* info) {
  if (position < 0 || position >= GetMenuItemCount(menu)) return false;
  const MenuEntry& e = menu.items[static_cast<size_t>(position)];
  info->type = e.type;
  info->state = e.state;
  info->id = e.id;
  // Points into the caller's tree, so it holds only while that tree lives and its items stay put.
  info->submenu = e.hasSubmenu ? &e.submenu : nullptr;
  info->text = e.text.substr(0, kMenuTextSize - 1);
  return true;
}

std::string EncodeMenu(const MenuTree& menu) {
  std::string out;
  EncodeItems(menu.items, out);
  return out;
}

bool DecodeMenu(std::string_view bytes, MenuTree* menu) {
  MenuTree tree;
  Decoder decoder(bytes);
  // Bytes left over after the last item also fail, and *menu then keeps its old content.
  if (!decoder.Items(&tree.items, 0) || !decoder.AtEnd()) return false;
  *menu = std::move(tree);
  return true;
}

}  // namespace pal
