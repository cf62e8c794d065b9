// The interface read-back: the game's reader over the packed archive, then the skin table.
#include "tools/guicheck/interface_check.h"

#include <string>

#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/window_manager.h"
#include "tools/sourcetext/tool_file_system.h"

namespace {

// The skins the controls take when a template names none.
constexpr int kDefaultSkins[] = {0, 2, 3, 4, 5, 6, 10, 12, 13, 15, 17, 19, 47, 54, 99};

// Returns false in every case, so a check can record its reason and fail in one return statement.
bool Fault(std::string* error, const std::string& what) {
  *error = what;
  return false;
}

// Stops at the first fault, so `error` names one problem even when several skins are broken. It
// reads the loaded skin table and must run after LoadInterface.
bool CheckSkins(std::string* error) {
  for (int index : kDefaultSkins)
    if (!FindSkinPart(GetInterfaceSkin(index), 0))
      return Fault(error, "default skin " + std::to_string(index) + " is missing or has no frame part");
  if (!FindSkinPartChunk(GetInterfaceSkin(0), 0, eChunkSlideTable))
    return Fault(error, "the window skin 0 has no slide table (chunk 3)");
  // Skins can refer to others by index through chunk 2, so each index listed there must lead to a
  // skin that has part 0.
  for (int index = 0; index < InterfaceSkins.GetSize(); ++index) {
    int length = 0;
    const int32_t* subSkins = FindSkinPartChunk(InterfaceSkins[index], 0, eChunkSubSkins, &length);
    // A skin without the chunk gives a null pointer and is passed over; `length` counts 32-bit
    // words, not bytes.
    for (int word = 0; subSkins && word < length; ++word)
      if (!FindSkinPart(GetInterfaceSkin(subSkins[word]), 0))
        return Fault(error, "skin " + std::to_string(index) + " names skin " + std::to_string(subSkins[word]) +
                                " in chunk 2, which is missing");
  }
  return true;
}

}  // namespace

// Loads the definition that `nameFile` names from the mounted archives, checks the result and
// unloads it again. On false, `error` holds the reason.
bool CheckInterfaceArchives(const std::vector<std::string>& archives, const char* nameFile, std::string* error) {
  CToolFileSystem files("guicheck");
  for (const std::string& archive : archives) files.Mount(archive);
  // The screen size is set before the interface loads, with the integer and float fields kept
  // equal.
  RendererOps.screenWidth = 640;
  RendererOps.screenHeight = 480;
  RendererOps.screenWidthF = 640.0f;
  RendererOps.screenHeightF = 480.0f;
  const std::string definition = InterfaceDefinitionNamedBy(nameFile, nullptr);
  if (definition.empty()) return Fault(error, std::string(nameFile) + " names no interface definition");
  // Only a return of exactly 1 counts as loaded; the table sizes and skins are looked at only
  // then.
  bool good = LoadInterface(definition.c_str()) == 1;
  if (!good)
    Fault(error, definition + " does not load");
  else if (InterfaceFonts.GetSize() == 0 || InterfaceTextures.GetSize() == 0)
    good = Fault(error, definition + " has no fonts or no textures");
  else
    good = CheckSkins(error);
  // Reached whether the load or the checks passed or failed, and while `files` is still alive,
  // since that local is destroyed only on return.
  FreeInterfaceResources();
  PurgeTextures();
  CloseInterfaceRegistry();
  return good;
}
