// The stand-ins of the start-up's services: what each later subsystem's service does until that
// subsystem installs its own, which is the least the start-up relies on and nothing more.
#include <cstdio>
#include <string>

#include "app/startup_services.h"
#include "core/sound/sound_pack.h"
#include "core/sound/sound_sample.h"
#include "core/text_map.h"
#include "game/game_flow.h"
#include "game/front_end.h"
#include "graphics/object_model.h"
#include "objects/order_kinds.h"
#include "platform/code_page.h"
#include "scene/terrain_textures.h"
#include "script/script_library.h"
#include "sound/sound_bank.h"
#include "world/game_flow_state.h"
#include "world/param_database.h"

namespace {

// The game flow: its hash tables, the parameter database, the script classes and the order-kind
// table are there; there are no profiles, screens or windows yet, and the console's output goes
// to stderr.
class CStandInGameFlowStartup : public CGameFlowStartup {
 public:
  void CreateGameHashTables() override {
    GetTextMap().InitHashTable(1511);
    CreateParamHashTables(199, 101);
    CreateModelCacheTable(503);
    SetSampleCacheBuckets(1009);
    SetSoundPackCacheBuckets(101);
    SetSoundBankCacheBuckets(101);
  }
  void InitGameData() override {
    LoadParameterDatabase();
    InitCampaignGameData();
    RegisterScriptLibrary();
    BuildOrderKindTable();
    ResetVisibleArea();
  }
  void ShutdownGameData() override {
    ReleaseVisibleArea();
    ShutdownCampaignGameData();
    FreeParameterDatabase();
    UnregisterScriptLibrary();
  }
  void ResetSessionState() override {}
  void SetScoreServerName(const CNarrowStr&) override {}
  void SetFrameSize(int, int) override {}
  int LoadProfile(const char*) override { return 0; }
  int CreateProfile(const char*) override { return 0; }
  void SaveProfile() override {}
  int GetProfileSound3D() override { return 0; }
  void ResetStartScreen() override {}
  // The corners go to the game-mode object, whose drag rectangle the placement cursor reads.
  void SetDragRectCorners(int x1, int y1, int x2, int y2) override {
    if (CGameController* controller = GameModeObject()) controller->SetDragRectCorners(x1, y1, x2, y2);
  }
  void CreateInterfaceRoot() override {}
  void InitInterface(int width, int height, int, int) override { ::InitInterface(width, height); }
  // The front end's windows go before the interface definition they use.
  void DestroyInterfaceRoot() override { CloseFrontEnd(); }
  // One message a line: a console line printed without its end of line gets one.
  void ShowOutputMessage(const char16_t* text) override {
    std::string utf8 = pal::Utf16ToUtf8(text);
    if (utf8.empty() || utf8.back() != '\n') utf8 += '\n';
    fputs(utf8.c_str(), stderr);
  }
  void SetBackgroundMovieAvailable(int) override {}
  void ReleasePopupWindowRef() override {}
};

// The GUI toolkit keeps no settings keys or resources yet; the keys are opened and closed as
// the toolkit will.
}  // namespace

// Made once and never destroyed: the clean-ups at exit still call them after the destructors
// of static objects have begun to run.
CStartupServices StandInStartupServices() {
  static CStandInGameFlowStartup* gameFlow = new CStandInGameFlowStartup;
  return {gameFlow, ProgramGraphicsStartup(), ProgramDirect3DStartup(), ProgramSceneStartup(),
          ProgramSoundStartup(), ProgramGuiStartup()};
}
