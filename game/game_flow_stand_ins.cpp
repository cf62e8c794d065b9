// The game flow's stand-ins: no screens, profile or editor yet; the front end takes the session
// state, the input and the interface drawing.
#include "game/game_flow_stand_ins.h"

#include "core/sound/sound_neighbours.h"
#include "game/front_end.h"
#include "gui/gui_game_flow.h"
#include "media/media_neighbours.h"
#include "scene/scene_neighbours.h"
#include "world/game_flow_state.h"

namespace {

constexpr int kViewPanes = 4;
constexpr int kFullVolume = 255;

class CStandInSceneGameFlow : public CSceneGameFlow {
 public:
  void SetSessionState(int state) override { ::SetSessionState(state); }
  void DrawInterfaceOverlay() override { ::DrawInterfaceOverlay(); }
  uint32_t InterfaceFlags() override { return 0; }
  uint32_t GetCursorShape() override { return 0; }
  uint32_t GetCursorForMapPoint(CMapObject*, int, int) override { return 0; }
  void InterfaceFrameSelectors(uint32_t selectors[2]) override { selectors[0] = selectors[1] = 0; }
  int IsEditorKeyHeld() override { return 0; }
  void CloseHelpWindow() override {}
  void SetViewTunnelMode(int pane, int on) override {
    if (pane >= 0 && pane < kViewPanes) m_tunnelMode[pane] = on;
  }
  CSceneGameOptions& GameOptions() override { return m_options; }

 private:
  int m_tunnelMode[kViewPanes] = {};
  CSceneGameOptions m_options;
};

// Without a profile every volume is full and 3D is off; no game mode holds a music controller.
class CStandInSoundGameFlow : public CSoundGameFlow {
 public:
  int GetProfileMusicVolume() override { return kFullVolume; }
  int GetProfileMainVolume() override { return kFullVolume; }
  int GetOptionsSound3D() override { return 0; }
  CMusicController* GetGameModeMusicController() override { return nullptr; }
};

// The front end takes the messages; no profile holds device records.
class CStandInMediaGameFlow : public CMediaGameFlow {
 public:
  void MouseMessageToInterface(uint32_t code, const int32_t* record, uint8_t flags) override {
    ::MouseMessageToInterface(code, record, flags);
  }
  float GetCursorScale() override { return InterfaceCursorScale(); }
  int GetProfileDeviceRecord(int, CInputDeviceRecord*) override { return 0; }
  int ForceFeedbackEnabled() override { return 0; }
  int JoystickCursorEnabled() override { return 0; }
};

// The GUI reads the world's game flow state; pausing, hiding the views and the help window wait
// for the game flow's interface.
class CStandInGuiGameFlow : public CGuiGameFlow {
 public:
  int GameState() override { return ::GameState; }
  uint32_t GameFlags() override { return ::GameFlags; }
  int HasGameModeObject() override { return GameModeObject() != nullptr; }
  uint32_t GameTickCounter() override { return GameTick; }
  void SetGamePaused(int) override {}
  void HideWorldViews(int) override {}
  void CloseHelpWindow() override {}
  void InterfaceFrameSelectors(uint32_t selectors[2]) override { selectors[0] = selectors[1] = 0; }
};

}  // namespace

void InstallGameFlowStandIns() {
  // Made once and never destroyed: clean-ups at exit may still reach them.
  static CStandInSceneGameFlow* scene = new CStandInSceneGameFlow;
  static CStandInSoundGameFlow* sound = new CStandInSoundGameFlow;
  static CStandInMediaGameFlow* media = new CStandInMediaGameFlow;
  static CStandInGuiGameFlow* gui = new CStandInGuiGameFlow;
  GetSceneNeighbours().gameFlow = scene;
  GetSoundNeighbours().gameFlow = sound;
  GetMediaNeighbours().gameFlow = media;
  SetGuiGameFlow(gui);
}
