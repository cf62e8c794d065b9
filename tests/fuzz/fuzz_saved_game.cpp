// The saved game's object stream read into a cleared game, which is cleared again after each input.
#include <cstdlib>
#include <cstring>

#include "core/math_tables.h"
#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "game/saved_game.h"
#include "objects/movement/route_search.h"
#include "objects/objects_setup.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/scriptapi_setup.h"
#include "script/script_program.h"
#include "world/world_setup.h"

// As with the object stream's target, a graph may count more holders than it has; leaks are not
// looked for.
extern "C" int __lsan_is_turned_off() { return 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    BuildMathTables();
    RegisterWorldClasses();
    RegisterObjectClasses();
    RegisterScriptProgramClass();
    RegisterScriptInterfaceClasses();
    InstallWorldHooks();
    ResetRouteSearchBudget();
    CreateCampaignState();
    return true;
  }();
  (void)ready;
  auto* input = new CMemoryStream;
  auto* block = static_cast<uint8_t*>(malloc(size + 1));
  if (size) memcpy(block, data, size);
  int32_t count = static_cast<int32_t>(size);
  input->Open(&block, &count, eStreamRead);
  {
    CObjectStream stream;
    stream.Attach(input);
    ReadGameState(stream);
    stream.Close();
  }
  free(block);
  ClearRunningGame();
  return 0;
}
