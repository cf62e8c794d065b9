// The entry point's start-up steps, its shutdown, the set-up program's start and the command line.
#include "app/win_main.h"

#include <cstdio>
#include <vector>

#include "app/frame_loop.h"
#include "app/main_window.h"
#include "app/startup_services.h"
#include "core/console.h"
#include "core/debug_screen.h"
#include "core/language_file.h"
#include "core/name_hash.h"
#include "core/processor.h"
#include "core/shell_services.h"
#include "core/splash_window.h"
#include "core/str_convert.h"
#include "core/translation_hook.h"
#include "core/vfs_file.h"
#include "graphics/back_end.h"
#include "graphics/device_list.h"
#include "graphics/renderer_ops.h"
#include "platform/execution_state.h"
#include "platform/input.h"
#include "platform/key_codes.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/resources.h"

namespace {

// Carries one run of the program from the core services through the window, the device choice and
// the game to the shutdown. WinMain hands the command line to a CEntryPoint, whose Run calls its
// private steps in a fixed order, because later steps use what earlier ones left in the members:
// the window, the device index, the full-screen flag and the sound settings. The work itself is
// done through the start-up services, so what matters here is mostly order and pairing. Two paths
// leave early without Shutdown: a processor without MMX, and no configured device, which starts
// the set-up program instead.
constexpr uint32_t kSetupProgramText = 8320;
constexpr int kMainWindowWidth = 640;
constexpr int kMainWindowHeight = 480;
constexpr int kServerNameLength = 259;  // a buffer of 260 characters with its terminator
constexpr int kIntroMovieCount = 8;
constexpr int kSoundCooperativeLevel = 2;

// The profile, created with its defaults when it cannot be loaded; nonzero once it is loaded.
int LoadOrCreateProfile(const char* name) {
  CGameFlowStartup& gameFlow = *GetStartupServices().gameFlow;
  if (gameFlow.LoadProfile(name)) return 1;
  gameFlow.CreateProfile(name);
  // The second load decides the result: a profile that still cannot be loaded after its creation
  // gives 0, and ParseCommandLine then leaves the start screen as it is.
  return gameFlow.LoadProfile(name);
}

CNarrowStr Translated(const char* key) {
  CWideStr text;
  TranslateThroughHook(text, key);
  return WideToNarrow(text);
}

// One run of the entry point: the settings keys it keeps open and what it chose.
class CEntryPoint {
 public:
  int Run(const char* commandLine, pal::ShowCommand showCommand);

 private:
  bool StartCore();
  void OpenMainWindow(pal::ShowCommand showCommand);
  void EnumerateDevices(int rendererType);
  void EnumerateBackEnd(int deviceType);
  void StartSetupAndEnd();
  int ChooseFullScreen(const CDeviceEntry& entry) const;
  void ReadSoundSettings();
  void RunGame(const char* commandLine);
  void StartSound();
  void ProbeBackgroundMovie();
  void PlayIntroMovies();
  void Shutdown();

  CStartupServices& m_services = GetStartupServices();
  // RunGame opens and closes m_intro itself; the other three keys stay open across the game and
  // are closed in Shutdown.
  CSettingsKey m_enumeration;
  CSettingsKey m_network;
  CSettingsKey m_sound;
  CSettingsKey m_intro;
  pal::Window* m_window = nullptr;
  // Index into DeviceList; negative means that no device is configured.
  int m_device = -1;
  int m_fullScreen = 0;
  uint32_t m_frequency = 0;
  // 0 means no sound system: StartSound does not start one and Shutdown does not close one.
  uint32_t m_soundType = 0;
};

int CEntryPoint::Run(const char* commandLine, pal::ShowCommand showCommand) {
  if (!StartCore()) return 0;
  OpenMainWindow(showCommand);
  m_enumeration = OpenEnumerationSettings();
  EnumerateDevices(ReadRendererType());
  // Must follow the enumeration, since the index it returns is used on the list of devices found
  // there.
  m_device = ReadGraphicsSettings();
  if (m_device < 0) {
    StartSetupAndEnd();
    return 0;
  }
  const CDeviceEntry& entry = *DeviceList[m_device];
  m_fullScreen = ChooseFullScreen(entry);
  m_network.Open("Network");
  m_services.gameFlow->SetScoreServerName(ReadScoreServerName(m_network));
  if (!m_fullScreen) SetWindowedMode();
  ReadSoundSettings();
  // The entry may hold no chosen mode; the frame size is then given as 0 by 0.
  const CDisplayMode* mode = entry.chosenMode.GetHeldObject();
  m_services.gameFlow->SetFrameSize(mode ? mode->width : 0, mode ? mode->height : 0);
  m_services.gui->CloseInterfaceRegistry();
  // A device that does not open goes straight to the shutdown, without a message.
  if (m_services.scene->InitWorldRenderer(m_device, m_window)) RunGame(commandLine);
  // Runs even when the renderer did not open, so its steps must cope with a game that never
  // started.
  Shutdown();
  return 0;
}

// Up to the main window; false when the processor lacks MMX, which ends the program at once.
bool CEntryPoint::StartCore() {
  // The system shows no critical-error boxes here; the instance handle and COM need nothing.
  KeepSystemAwake(pal::kEsContinuous | pal::kEsSystemRequired | pal::kEsDisplayRequired);
  m_services.graphics->BindJpegLibrary("ijl10.dll");
  m_services.gameFlow->CreateGameHashTables();
  if (CConsole* console = GetConsole()) console->SetOutput(ShowOutputMessage, nullptr);
  LoadLanguage();
  UpdateSplash();
  // Tested only after LoadLanguage, because the message below is translated, and before the
  // textures, the window class and the game data are set up.
  if (!ProcessorInfo.mmx) {
    CloseSplash();
    pal::MessageBox(Translated("translateMMXProcessorRequired").View(),
                    Translated("translateMainWndTitle").View(), pal::kMbOk);
    return false;
  }
  m_services.graphics->LoadFixedTextures();
  RegisterMainWindowClass();
  EnumerateMonitors();
  m_services.gameFlow->InitGameData();
  UpdateSplash();
  // The system counts hide and show calls rather than keeping a flag. The two hides take the count
  // from 0 to -2, and the two shows in Shutdown bring it back to 0; a change to one pair needs the
  // same change to the other.
  pal::ShowCursor(false);
  pal::ShowCursor(false);
  m_services.gameFlow->ResetSessionState();
  DestroyMainWindow();
  return true;
}

void CEntryPoint::OpenMainWindow(pal::ShowCommand showCommand) {
  // The window comes before the device enumeration, as the back ends are handed it there.
  m_window = CreateMainWindow(kMainWindowWidth, kMainWindowHeight);
  ShowMainWindow(showCommand);
  CloseSplash();
  CreateDebugFont();
}

void CEntryPoint::EnumerateDevices(int rendererType) {
  switch (rendererType) {
    case eDeviceOpenGL: EnumerateBackEnd(eDeviceOpenGL); return;
    case eDeviceGlide: EnumerateBackEnd(eDeviceGlide); return;
    case eDeviceDirect3D:
      // Direct3D exists here only for the length of the enumeration.
      m_services.direct3D->CreateDirect3D();
      EnumerateBackEnd(eDeviceDirect3D);
      m_services.direct3D->ReleaseDirect3D();
      return;
    default: return;  // nothing configured: no device is listed
  }
}

void CEntryPoint::EnumerateBackEnd(int deviceType) {
  // A renderer type without an installed back end adds no devices.
  if (CGraphicsBackEnd* backEnd = GetGraphicsBackEnd(deviceType)) backEnd->EnumerateDevices(m_window);
}

// No configured device: the set-up program chooses one and starts the game again.
void CEntryPoint::StartSetupAndEnd() {
  StartSetupProgram();
  // Only the enumeration key is open at this point; the network and sound keys are opened later in
  // Run.
  m_enumeration.Close();
  m_services.graphics->ReleaseCameraTargets();
  m_services.gameFlow->ShutdownGameData();
}

// Full screen only for an OpenGL device on the primary monitor, or on no monitor in particular.
int CEntryPoint::ChooseFullScreen(const CDeviceEntry& entry) const {
  if (!entry.fullScreen || entry.type != eDeviceOpenGL) return 0;
  if (entry.monitor == 0) return 1;
  // A monitor that is no longer in the list gives a negative index and so a window, as does one
  // that is not the primary.
  int index = FindMonitor(entry.monitor);
  return index >= 0 && (MonitorList[index].flags & kMonitorPrimary) ? 1 : 0;
}

// Only the frequency and the sound type are used here; the channel counts get their defaults.
void CEntryPoint::ReadSoundSettings() {
  m_sound.Open("Sound");
  m_frequency = m_sound.ReadDword("Frequency", 22050);
  m_soundType = m_sound.ReadDword("SoundType", 2);
  m_sound.ReadDword("HardwareChannels", 16);
  m_sound.ReadDword("SoftwareChannels", 16);
}

void CEntryPoint::RunGame(const char* commandLine) {
  CSoundStartup& sound = *m_services.sound;
  CGameFlowStartup& gameFlow = *m_services.gameFlow;
  sound.LoadDefaultPlayerSettings();
  // Loaded before StartSound, which asks the profile for its 3D sound setting.
  LoadOrCreateProfile("default");
  sound.InitPlayerInput();
  m_intro.Open("Intro");
  uint32_t showOnStart = m_intro.ReadDword("ShowOnStart", 1);
  StartSound();
  ProbeBackgroundMovie();
  if (showOnStart) PlayIntroMovies();
  gameFlow.SetDragRectCorners(-1, -1, -2, -2);
  m_services.graphics->ResetCameras();
  DispatchPendingMessages();
  sound.InitInput();
  // Comes after the default profile, so a profile named with "-player" is loaded later than it,
  // and before the interface is created.
  ParseCommandLine(commandLine);
  gameFlow.CreateInterfaceRoot();
  // The size is taken from the opened renderer, not from the configured mode, and its fractions
  // are cut off.
  gameFlow.InitInterface(static_cast<int>(RendererOps.screenWidthF),
                         static_cast<int>(RendererOps.screenHeightF), 0, 0);
  // Whoever started the program can tell from here on that it runs.
  fprintf(stderr, "vantorra: running\n");
  MainLoop();
  gameFlow.DestroyInterfaceRoot();
  sound.ShutdownInput();
  m_intro.Close();
}

void CEntryPoint::StartSound() {
  CSoundStartup& sound = *m_services.sound;
  sound.SetSoundTuning(20, 8, 32, 1024);
  sound.ProbeSound3D(m_window, kSoundCooperativeLevel, m_frequency);
  sound.EnableMusic(1);
  if (m_soundType != 0) sound.StartSoundSystem(m_frequency, m_services.gameFlow->GetProfileSound3D());
  sound.SetSoundFactors(1.5f, 4.0f);
}

void CEntryPoint::ProbeBackgroundMovie() {
  CVfsFile movie;
  bool opened = movie.Open("video\\background.twv", eStreamRead) && movie.GetError() == eStreamOk;
  // Only the opening is tested. On failure the flag is not touched.
  if (opened) m_services.gameFlow->SetBackgroundMovieAvailable(1);
}

// Escape ends only the movie that is playing.
void CEntryPoint::PlayIntroMovies() {
  CSoundStartup& sound = *m_services.sound;
  sound.StartMusicBuffer();
  sound.RequestMusicRelease();
  sound.StopMusic();
  // Tries intro0 to intro7; a number whose movie does not start is passed over and the next one is
  // tried.
  for (int n = 0; n < kIntroMovieCount; ++n) {
    CNarrowStr movieName, soundName;
    FormatString(movieName, "video\\intro%d.twv", n);
    FormatString(soundName, "video\\intro%d.tws", n);
    if (sound.StartMovie(movieName.c_str(), soundName.c_str())) {
      // The body is empty because StepMovie does the playing; the loop ends when it returns zero
      // or Escape is held.
      while (sound.StepMovie() && !pal::IsKeyHeld(pal::kKeyEscape)) {
      }
    }
    sound.StopMovie();
  }
}

void CEntryPoint::Shutdown() {
  ReleaseDebugFont();
  if (m_soundType != 0) m_services.sound->CloseSoundSystemIfOpen();
  m_services.sound->DrawBackgroundVideo(1);
  // The argument is the reverse of the full-screen flag: 1 for a window, 0 for full screen.
  m_services.scene->ShutdownWorldRenderer(m_fullScreen ? 0 : 1);
  m_services.direct3D->ReleaseDirect3D();
  pal::ShowCursor(true);
  pal::ShowCursor(true);
  m_sound.Close();
  m_network.Close();
  m_enumeration.Close();
  m_services.graphics->ReleaseCameraTargets();
  m_services.gameFlow->ShutdownGameData();
  m_services.gameFlow->SaveProfile();
  m_services.graphics->ReleaseFixedTextures();
  m_services.graphics->ReleaseAllObjectModels();
  m_services.graphics->PurgeTextures();
  m_services.gui->FreeInterfaceResources();
  m_services.graphics->UnbindJpegLibrary();
}

std::vector<CNarrowStr> SplitAtBlanks(const char* text) {
  std::vector<CNarrowStr> words;
  const char* start = text;
  for (const char* c = text;; ++c) {
    if (*c != ' ' && *c != '\0') continue;
    // A run of blanks yields no empty words. In "-player  Ann" the blank at 7 ends a word of 7
    // characters and start becomes 8; the blank at 8 equals start and adds nothing; the terminator
    // at 12 ends "Ann", which began at 9. Tabs and quotes are ordinary characters, so a name
    // cannot contain a blank.
    if (c > start) words.emplace_back(start, static_cast<int>(c - start));
    if (*c == '\0') break;
    start = c + 1;
  }
  return words;
}

}  // namespace

int WinMain(const char* commandLine, pal::ShowCommand showCommand) {
  CEntryPoint entryPoint;
  return entryPoint.Run(commandLine ? commandLine : "", showCommand);
}

void ParseCommandLine(const char* commandLine) {
  std::vector<CNarrowStr> words = SplitAtBlanks(commandLine ? commandLine : "");
  // Written as i + 1 < size, not i < size - 1, which would wrap round for an empty list as the
  // size is unsigned. The last word is never tested, since no name could follow it.
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (!StrEqualsNoCase(words[i], "-player")) continue;
    // Steps over the name so that it is not tested as an option: "-player -player Bob" loads a
    // profile called "-player" and ignores "Bob".
    ++i;
    if (LoadOrCreateProfile(words[i].c_str())) GetStartupServices().gameFlow->ResetStartScreen();
  }
}

std::string StartSetupProgram() {
  std::string program = pal::ProgramFilePath();
  // The folder ends at the last backslash before the name's last character.
  size_t cut = program.size() >= 2 ? program.rfind('\\', program.size() - 2) : std::string::npos;
  // The cut keeps the backslash: "C:\Game\run.exe" gives "C:\Game\", to which the set-up's file
  // name is added. A path without a backslash leaves the bare file name.
  std::string setup = cut == std::string::npos ? std::string() : program.substr(0, cut + 1);
  setup += pal::ProgramResources().String(kSetupProgramText);
  pal::StartProcess(setup, {program});
  return setup;
}

CNarrowStr ReadScoreServerName(CSettingsKey& network) {
  // The spelling is part of the stored settings; another one would miss values already written.
  if (!network.FindValueByPosition("SerwerName")) network.WriteString("SerwerName", "");
  CNarrowStr name;
  network.QueryString("SerwerName", &name);
  return name.GetLength() > kServerNameLength ? name.Left(kServerNameLength) : name;
}
