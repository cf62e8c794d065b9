// The recording neighbours.
#include "tests/support/neighbour_recorders.h"

#include "platform/str_printf.h"

namespace vt_test {

namespace {
// Answers the calls that the scene, the sound system and the input layer make to their neighbours.
// Each method defined here first adds a line to the log, with the arguments worth checking, and
// then answers from public fields that the test sets. CRecordingNeighbours puts the recorders into
// the global neighbour tables when built and restores the tables when destroyed. Its recorders
// share one log, so the order of calls can be checked across them.
constexpr auto& Line = pal::StrPrintf;
}  // namespace

void CRecordingSceneGameFlow::SetSessionState(int state) {
  m_log->push_back(Line("SetSessionState %d", state));
}
void CRecordingSceneGameFlow::DrawInterfaceOverlay() { m_log->push_back("DrawInterfaceOverlay"); }
uint32_t CRecordingSceneGameFlow::InterfaceFlags() {
  m_log->push_back("InterfaceFlags");
  return interfaceFlags;
}
uint32_t CRecordingSceneGameFlow::GetCursorShape() {
  m_log->push_back("GetCursorShape");
  return cursorShape;
}
uint32_t CRecordingSceneGameFlow::GetCursorForMapPoint(CMapObject* picked, int x, int y) {
  // Logs only whether an object was picked, as its address would differ from run to run.
  m_log->push_back(Line("GetCursorForMapPoint %s %d %d", picked ? "object" : "none", x, y));
  return mapCursorShape;
}
void CRecordingSceneGameFlow::InterfaceFrameSelectors(uint32_t out[2]) {
  m_log->push_back("InterfaceFrameSelectors");
  out[0] = selectors[0];
  out[1] = selectors[1];
}
int CRecordingSceneGameFlow::IsEditorKeyHeld() {
  m_log->push_back("IsEditorKeyHeld");
  return editorKeyHeld;
}
void CRecordingSceneGameFlow::CloseHelpWindow() { m_log->push_back("CloseHelpWindow"); }
void CRecordingSceneGameFlow::SetViewTunnelMode(int pane, int on) {
  m_log->push_back(Line("SetViewTunnelMode %d %d", pane, on));
}

uint32_t CRecordingSceneArcade::ArcadeHudPulseColour(float brightness) {
  // Rounded to two places, so 0.501 and 0.499 both log as 0.50.
  m_log->push_back(Line("ArcadeHudPulseColour %.2f", brightness));
  return pulseColour;
}
void CRecordingSceneArcade::DrawHud() { m_log->push_back("DrawHud"); }
CMapObject* CRecordingSceneArcade::GetAutoTarget(int player) {
  m_log->push_back(Line("GetAutoTarget %d", player));
  return autoTarget;
}
int CRecordingSceneArcade::GetNukeRounds(int player) {
  m_log->push_back(Line("GetNukeRounds %d", player));
  return nukeRounds;
}
int CRecordingSceneArcade::IsEnemyReloading(CMapObject* enemy) {
  m_log->push_back("IsEnemyReloading");
  // The null check matters because reloadingEnemy is null by default, and a null enemy would
  // otherwise match it.
  return enemy && enemy == reloadingEnemy;
}
int CRecordingSceneArcade::GetEnemyReloadPercent(CMapObject* enemy) {
  m_log->push_back("GetEnemyReloadPercent");
  return enemy && enemy == reloadingEnemy ? reloadPercent : 0;
}
CObjectModel* CRecordingSceneArcade::GetEnemyReloadModel() {
  m_log->push_back("GetEnemyReloadModel");
  return reloadModel;
}
// The caller gets a pointer into the vector itself, good only until slots is resized. With no
// slots it gets null and 0.
int CRecordingSceneArcade::GetPlayerSlots(const CArcadePlayerSlot** out) {
  m_log->push_back("GetPlayerSlots");
  *out = slots.empty() ? nullptr : slots.data();
  return static_cast<int>(slots.size());
}

int CRecordingSoundGameFlow::GetProfileMusicVolume() {
  m_log->push_back("GetProfileMusicVolume");
  return musicVolume;
}
int CRecordingSoundGameFlow::GetProfileMainVolume() {
  m_log->push_back("GetProfileMainVolume");
  return mainVolume;
}
int CRecordingSoundGameFlow::GetOptionsSound3D() {
  m_log->push_back("GetOptionsSound3D");
  return optionsSound3D;
}
CMusicController* CRecordingSoundGameFlow::GetGameModeMusicController() {
  m_log->push_back("GetGameModeMusicController");
  return musicController;
}

void CRecordingMediaGameFlow::MouseMessageToInterface(uint32_t code, const int32_t record[3], uint8_t flags) {
  m_log->push_back(
      Line("MouseMessageToInterface 0x%X %d %d %d 0x%X", code, record[0], record[1], record[2], flags));
  // The three numbers are copied, since the caller's array need not outlast the call.
  messages.push_back({code, {record[0], record[1], record[2]}, flags});
}
float CRecordingMediaGameFlow::GetCursorScale() {
  m_log->push_back("GetCursorScale");
  return cursorScale;
}
int CRecordingMediaGameFlow::GetProfileDeviceRecord(int player, CInputDeviceRecord* record) {
  m_log->push_back(Line("GetProfileDeviceRecord %d", player));
  // Refused requests are logged too, but they return 0 and leave the caller's record as it was.
  // The bounds match the two entries of records.
  if (!hasRecords || player < 0 || player > 1) return 0;
  *record = records[player];
  return 1;
}
int CRecordingMediaGameFlow::ForceFeedbackEnabled() {
  m_log->push_back("ForceFeedbackEnabled");
  return forceFeedback;
}
int CRecordingMediaGameFlow::JoystickCursorEnabled() {
  m_log->push_back("JoystickCursorEnabled");
  return joystickCursor;
}

// The old tables are copied in the initialiser list, before the body overwrites any entry. Only
// the gameFlow and arcade pointers change; other entries stay in force.
CRecordingNeighbours::CRecordingNeighbours()
    : m_scene(GetSceneNeighbours()), m_sound(GetSoundNeighbours()), m_media(GetMediaNeighbours()) {
  GetSceneNeighbours().gameFlow = &scene;
  GetSceneNeighbours().arcade = &arcade;
  GetSoundNeighbours().gameFlow = &sound;
  GetMediaNeighbours().gameFlow = &media;
}

// Whole tables are put back, so anything else a test changed in them meanwhile is undone as well.
// Nested fixtures must therefore end in reverse order.
CRecordingNeighbours::~CRecordingNeighbours() {
  GetSceneNeighbours() = m_scene;
  GetSoundNeighbours() = m_sound;
  GetMediaNeighbours() = m_media;
}

}  // namespace vt_test
