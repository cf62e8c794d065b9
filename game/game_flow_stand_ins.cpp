// The game flow's stand-ins: no screens, profile or editor yet; the interface is the GUI's window
// stack, which gets the input, the ticks and the drawing.
#include "game/game_flow_stand_ins.h"

#include <algorithm>

#include "core/sound/sound_neighbours.h"
#include "gui/gui_game_flow.h"
#include "gui/window_manager.h"
#include "media/keyboard_mouse.h"
#include "media/media_neighbours.h"
#include "scene/scene_neighbours.h"
#include "world/game_flow_state.h"

namespace {

constexpr int kViewPanes = 4;
constexpr int kFullVolume = 255;

class CStandInSceneGameFlow : public CSceneGameFlow {
 public:
  // No front end to enter: the request is kept, the game state stays as it is.
  void SetSessionState(int state) override { m_requestedState = state; }
  void DrawInterfaceOverlay() override { DrawWindows(); }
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
  int m_requestedState = 0;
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

// A key or mouse message of the input layer to the window stack's dispatcher for it.
void DispatchToWindows(uint32_t code, const int32_t record[3], uint8_t flags) {
  using Mouse = int (*)(int, int, uint32_t);
  struct CRoute {
    uint32_t code;
    Mouse dispatch;
  };
  static const CRoute kMouse[] = {
      {0x201, DispatchLButtonDown},   {0x202, DispatchLButtonUp},    {0x204, DispatchRButtonDown},
      {0x205, DispatchRButtonUp},     {0x207, DispatchMButtonDown},  {0x208, DispatchMButtonUp},
      {0x210, DispatchLButtonClick},  {0x203, DispatchLButtonDblClk}, {0x211, DispatchRButtonClick},
      {0x206, DispatchRButtonDblClk}, {0x212, DispatchMButtonClick}, {0x209, DispatchMButtonDblClk},
  };
  if (code == kMsgKeyDown) DispatchKeyDown(static_cast<uint32_t>(record[1]), flags);
  if (code == kMsgKeyUp) DispatchKeyUp(static_cast<uint32_t>(record[1]), flags);
  if (code == kMsgWheel) DispatchMouseWheel(record[0], record[1], record[2], flags);
  for (const CRoute& route : kMouse)
    if (route.code == code) route.dispatch(record[0], record[1], static_cast<uint32_t>(record[2]));
}

// The windows take the messages; no profile holds device records.
class CStandInMediaGameFlow : public CMediaGameFlow {
 public:
  void MouseMessageToInterface(uint32_t code, const int32_t* record, uint8_t flags) override {
    DispatchToWindows(code, record, flags);
  }
  float GetCursorScale() override { return cursorScale; }
  int GetProfileDeviceRecord(int, CInputDeviceRecord*) override { return 0; }
  int ForceFeedbackEnabled() override { return 0; }
  int JoystickCursorEnabled() override { return 0; }

  float cursorScale = 1.0f;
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

// The interface's screen, in pixels.
struct CInterfaceScreen {
  int width = 0;
  int height = 0;
};
CInterfaceScreen g_screen;

CStandInMediaGameFlow& MediaStandIn() {
  static CStandInMediaGameFlow* media = new CStandInMediaGameFlow;
  return *media;
}

}  // namespace

void InstallGameFlowStandIns() {
  // Made once and never destroyed: clean-ups at exit may still reach them.
  static CStandInSceneGameFlow* scene = new CStandInSceneGameFlow;
  static CStandInSoundGameFlow* sound = new CStandInSoundGameFlow;
  static CStandInGuiGameFlow* gui = new CStandInGuiGameFlow;
  GetSceneNeighbours().gameFlow = scene;
  GetSoundNeighbours().gameFlow = sound;
  GetMediaNeighbours().gameFlow = &MediaStandIn();
  SetGuiGameFlow(gui);
}

void StandInInitInterface(int width, int height) {
  g_screen = {width, height};
  MediaStandIn().cursorScale = 1.0f;
  InputCursor.x = width * 8 / 2;
  InputCursor.y = height * 8 / 2;
  InputCursor.wheel = 0;
}

void StandInInterfaceStep() {
  PollInput();
  InputCursor.x = std::clamp(InputCursor.x, 0, std::max(0, g_screen.width * 8 - 1));
  InputCursor.y = std::clamp(InputCursor.y, 0, std::max(0, g_screen.height * 8 - 1));
  DispatchMouseMove(InputCursor.x / 8, InputCursor.y / 8, InputButtonFlags);
  TickWindows();
}
