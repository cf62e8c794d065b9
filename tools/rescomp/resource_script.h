// Resource scripts: the text form of the program's resources, read into resource items.
//
// A script is a list of blocks; each starts with a keyword line and ends with a line "END".
// Blank lines and lines starting with "#" are ignored. Texts are UTF-8 in double quotes with
// the escapes \n, \r, \t, \" and \\, stored in the program's code page.
//
//   STRINGTABLE
//     4352 "Terrains"
//   END
//   VERSIONINFO
//     FILEVERSION 1, 0, 0, 0
//     PRODUCTVERSION 1, 0, 0, 0
//   END
//   MENU 126
//     POPUP "translateMenuEditorMain"
//       MENUITEM "translateMenuNew", 40352
//       MENUITEM SEPARATOR
//       MENUITEM "translateMenuEnd", 8202, GRAYED
//     END
//   END
// Menu item flags: CHECKED, GRAYED, INACTIVE, MENUBARBREAK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"

namespace rescomp {

struct ScriptItem {
  pal::ResourceItem item;
  std::string where;  // "file:line" of its definition
};

// Reads `text` (named `name` in messages) and appends its resources. False with a message
// "name:line: what" on the first fault; `items` then holds what came before it.
bool ParseResourceScript(std::string_view text, std::string_view name, std::vector<ScriptItem>* items,
                         std::string* error);

// The resource block of all items; false with a message when a kind and id is defined twice.
bool CompileResources(const std::vector<ScriptItem>& items, std::string* blob, std::string* error);

}  // namespace rescomp
