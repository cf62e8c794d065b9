// Menu resources: a menu as a small tree of items with the Win32 values of their type and
// state, its block form, and the two calls the GUI makes of a menu (count, item by position).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pal {

// Item type and state bits.
constexpr uint32_t kMenuTypeBarBreak = 0x20;    // MFT_MENUBARBREAK
constexpr uint32_t kMenuTypeSeparator = 0x800;  // MFT_SEPARATOR
constexpr uint32_t kMenuStateGrayed = 0x1;
constexpr uint32_t kMenuStateDisabled = 0x2;
constexpr uint32_t kMenuStateChecked = 0x8;     // MFS_CHECKED
// Item texts as the menu calls hand them out: at most this many bytes with the 0 byte.
constexpr int kMenuTextSize = 260;

struct MenuEntry;

struct MenuTree {
  std::vector<MenuEntry> items;
};

struct MenuEntry {
  uint32_t type = 0;
  uint32_t state = 0;
  uint32_t id = 0;
  std::string text;  // code-page bytes
  bool hasSubmenu = false;
  MenuTree submenu;
};

// What GetMenuItemInfo tells of the item at a position.
struct MenuItemInfo {
  uint32_t type = 0;
  uint32_t state = 0;
  uint32_t id = 0;
  const MenuTree* submenu = nullptr;  // none for a command item
  std::string text;                   // cut to kMenuTextSize - 1 bytes
};

int GetMenuItemCount(const MenuTree& menu);
// False for a position outside the menu.
bool GetMenuItemInfo(const MenuTree& menu, int position, MenuItemInfo* info);

// Block form: a 32-bit item count, then per item type, state, id, text length and the text,
// then 1 and the submenu or 0; little-endian. Decoding checks every count and length and refuses
// menus nested deeper than kMaxMenuDepth.
constexpr int kMaxMenuDepth = 16;
std::string EncodeMenu(const MenuTree& menu);
bool DecodeMenu(std::string_view bytes, MenuTree* menu);

}  // namespace pal
