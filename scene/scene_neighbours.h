// What the scene renderer needs of its neighbours above it: the game flow and interface, the
// arcade mode and the attached effects' node chains. The program installs the neighbours' own
// forms; tests install recording ones.
#pragma once

#include <cstdint>

class CGuiWindow;
class CMapObject;
class CObjectModel;
struct CArcadePlayerSlot;

// The game options the scene reads, and writes with the detail level.
struct CSceneGameOptions {
  int meshShadows = 0;
  int meshSpots = 0;
  int dynamicSelection = 1;
  int shinningSideColor = 0;
  int storedDetailLevel = 0;  // kept in the player profile
};

// The game flow, menus and interface.
class CSceneGameFlow {
 public:
  virtual ~CSceneGameFlow() = default;
  // The first frame drawn in state 5 enters the front end (4).
  virtual void SetSessionState(int state) = 0;
  // The GUI windows, the drag rectangle and the front-end strips over the frame.
  virtual void DrawInterfaceOverlay() = 0;
  // Bit 0x4000 hides the mouse cursor.
  virtual uint32_t InterfaceFlags() = 0;
  // The cursor shape under the mouse (four layer bytes); 36 or more leaves it to the map.
  virtual uint32_t GetCursorShape() = 0;
  virtual uint32_t GetCursorForMapPoint(CMapObject* picked, int x, int y) = 0;
  // Four 16-bit frame selectors of the interface state, as two 32-bit words.
  virtual void InterfaceFrameSelectors(uint32_t selectors[2]) = 0;
  // 1 while, in the editor, the key of the editor's camera binding is held.
  virtual int IsEditorKeyHeld() = 0;
  // Closes the focused help window, when there is one.
  virtual void CloseHelpWindow() = 0;
  // The underground-view flag of the camera of view pane `pane`.
  virtual void SetViewTunnelMode(int pane, int on) = 0;
  virtual CSceneGameOptions& GameOptions() = 0;
};

// The arcade helicopter mode.
class CSceneArcade {
 public:
  virtual ~CSceneArcade() = default;
  // The HUD's pulse colour for the brightness, as packed RGB bytes.
  virtual uint32_t ArcadeHudPulseColour(float brightness) = 0;
  virtual void DrawHud() = 0;
  // The object the helicopter's auto-aim has chosen, or null.
  virtual CMapObject* GetAutoTarget(int player) = 0;
  // Rounds of nuclear missiles, 0 when none.
  virtual int GetNukeRounds(int player) = 0;
  virtual int IsEnemyReloading(CMapObject* enemy) = 0;
  // 0..100.
  virtual int GetEnemyReloadPercent(CMapObject* enemy) = 0;
  // The model drawn over a reloading enemy, or null.
  virtual CObjectModel* GetEnemyReloadModel() = 0;
  // The game mode's player slots and their count (0 and null without a game mode).
  virtual int GetPlayerSlots(const CArcadePlayerSlot** slots) = 0;
};

// One node of an attached effect's chain.
struct CAttachedEffectNode {
  int16_t x = 0, y = 0, z = 0;  // 8 fraction bits
  uint8_t heading = 0;
  CObjectModel* model = nullptr;
  uint16_t timeLeft = 0, lifetime = 0;  // game steps
};

// The node chains of attached effects (class 0x80401).
class CAttachedEffectNodes {
 public:
  virtual ~CAttachedEffectNodes() = default;
  virtual int GetNodeCount(CMapObject* effect) = 0;
  // 1 with the node filled, 0 for an index outside the chain.
  virtual int GetNode(CMapObject* effect, int index, CAttachedEffectNode* node) = 0;
};

// What the world frame needs of the program's window, input, movie player and GUI.
class CSceneScreen {
 public:
  virtual ~CSceneScreen() = default;
  // 0 while the main window is in the background.
  virtual int IsWindowForeground() = 0;
  // The mouse position in eighths of a pixel.
  virtual void GetMouseCursor(int32_t* x, int32_t* y) = 0;
  // The front end's background movie.
  virtual void DrawBackgroundVideo(int flag) = 0;
  // Opens the window as a modal window over the frozen world.
  virtual void OpenModalWindow(CGuiWindow* window) = 0;
};

struct CSceneNeighbours {
  CSceneGameFlow* gameFlow = nullptr;
  CSceneArcade* arcade = nullptr;
  CAttachedEffectNodes* effectNodes = nullptr;  // chains of no nodes until the units' walk is installed
  CSceneScreen* screen = nullptr;  // in the foreground, mouse at 0, no movie or window until installed
};

// The installed neighbours; the start-up table fills the game flow and the arcade.
CSceneNeighbours& GetSceneNeighbours();
