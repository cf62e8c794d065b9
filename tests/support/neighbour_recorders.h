// Recording forms of the scene's, the sound system's and the input layer's neighbours: each call
// is logged in order, and the answers are set by the test.
#pragma once

#include <string>
#include <vector>

#include "core/sound/sound_neighbours.h"
#include "media/media_neighbours.h"
#include "scene/scene_neighbours.h"
#include "world/game_flow_state.h"

namespace vt_test {

using NeighbourLog = std::vector<std::string>;

// Declares a recorder for each neighbour interface and the fixture that installs them together. A
// recorder writes to a log it is given by pointer and does not own, and answers from public fields
// that a test may change between calls. CRecordingNeighbours owns both the log and the recorders,
// so a test needs only that one object, set up before the code under test makes its calls.
class CRecordingSceneGameFlow : public CSceneGameFlow {
 public:
  explicit CRecordingSceneGameFlow(NeighbourLog* log) : m_log(log) {}
  void SetSessionState(int state) override;
  void DrawInterfaceOverlay() override;
  uint32_t InterfaceFlags() override;
  uint32_t GetCursorShape() override;
  uint32_t GetCursorForMapPoint(CMapObject* picked, int x, int y) override;
  void InterfaceFrameSelectors(uint32_t selectors[2]) override;
  int IsEditorKeyHeld() override;
  void CloseHelpWindow() override;
  void SetViewTunnelMode(int pane, int on) override;
  // The one call here that leaves no line in the log. It returns a reference, so what the caller
  // changes shows up in options.
  CSceneGameOptions& GameOptions() override { return options; }

  uint32_t interfaceFlags = 0;
  uint32_t cursorShape = 0;
  uint32_t mapCursorShape = 0;
  uint32_t selectors[2] = {};
  int editorKeyHeld = 0;
  CSceneGameOptions options;

 private:
  // Not owned: the log has to outlive the recorder.
  NeighbourLog* m_log;
};

class CRecordingSceneArcade : public CSceneArcade {
 public:
  explicit CRecordingSceneArcade(NeighbourLog* log) : m_log(log) {}
  uint32_t ArcadeHudPulseColour(float brightness) override;
  void DrawHud() override;
  CMapObject* GetAutoTarget(int player) override;
  int GetNukeRounds(int player) override;
  int IsEnemyReloading(CMapObject* enemy) override;
  int GetEnemyReloadPercent(CMapObject* enemy) override;
  CObjectModel* GetEnemyReloadModel() override;
  int GetPlayerSlots(const CArcadePlayerSlot** slots) override;

  // White until a test sets another colour.
  uint32_t pulseColour = 0xFFFFFF;
  CMapObject* autoTarget = nullptr;
  int nukeRounds = 0;
  CMapObject* reloadingEnemy = nullptr;  // the one enemy that reloads
  // Given only for reloadingEnemy; for any other enemy the answer is 0.
  int reloadPercent = 0;
  CObjectModel* reloadModel = nullptr;
  // GetPlayerSlots hands out this storage directly, so it must not be resized while a caller still
  // uses the pointer.
  std::vector<CArcadePlayerSlot> slots;

 private:
  NeighbourLog* m_log;
};

class CRecordingSoundGameFlow : public CSoundGameFlow {
 public:
  explicit CRecordingSoundGameFlow(NeighbourLog* log) : m_log(log) {}
  int GetProfileMusicVolume() override;
  int GetProfileMainVolume() override;
  int GetOptionsSound3D() override;
  CMusicController* GetGameModeMusicController() override;

  // Both volumes start at 255 and not 0, so a test that needs silence has to set it.
  int musicVolume = 255;
  int mainVolume = 255;
  int optionsSound3D = 0;
  CMusicController* musicController = nullptr;

 private:
  NeighbourLog* m_log;
};

class CRecordingMediaGameFlow : public CMediaGameFlow {
 public:
  explicit CRecordingMediaGameFlow(NeighbourLog* log) : m_log(log) {}
  void MouseMessageToInterface(uint32_t code, const int32_t record[3], uint8_t flags) override;
  float GetCursorScale() override;
  int GetProfileDeviceRecord(int player, CInputDeviceRecord* record) override;
  int ForceFeedbackEnabled() override;
  int JoystickCursorEnabled() override;

  // Every message as it came.
  struct Message {
    // Holds the numbers themselves and no pointer, so a message can be checked long after the
    // call.
    uint32_t code;
    int32_t record[3];
    uint8_t flags;
  };
  std::vector<Message> messages;
  float cursorScale = 1.0f;
  // While false, requests for either player's record fail, whatever records holds.
  bool hasRecords = false;
  // Indexed by player, 0 or 1.
  CInputDeviceRecord records[2];
  int forceFeedback = 0;
  int joystickCursor = 0;

 private:
  NeighbourLog* m_log;
};

// All four, installed in the neighbours for the fixture's life; the ones before come back after.
class CRecordingNeighbours {
 public:
  CRecordingNeighbours();
  ~CRecordingNeighbours();
  // A copy's recorders would still point at the first fixture's log, and both destructors would
  // restore the tables.
  CRecordingNeighbours(const CRecordingNeighbours&) = delete;
  CRecordingNeighbours& operator=(const CRecordingNeighbours&) = delete;

  // Declared before the recorders that point to it, so it is built first and destroyed last.
  NeighbourLog log;
  CRecordingSceneGameFlow scene{&log};
  CRecordingSceneArcade arcade{&log};
  CRecordingSoundGameFlow sound{&log};
  CRecordingMediaGameFlow media{&log};

 private:
  // The tables as they stood before the constructor changed them, kept for the destructor.
  CSceneNeighbours m_scene;
  CSoundNeighbours m_sound;
  CMediaNeighbours m_media;
};

}  // namespace vt_test
