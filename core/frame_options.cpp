// The frame's console entries and the table of game options.
#include "core/frame_options.h"

#include <cstdio>

#include "core/console.h"
#include "core/name_hash.h"
#include "core/option_sinks.h"
#include "platform/messages.h"

namespace {

// Turns lines of console text into calls on the option sinks. SetGameOption splits the text into a
// name and a value word, finds the name in kOptions and returns what that row's function returns;
// functions that need several values parse the whole text again. Settings are handed straight to
// the sinks, and the state held here is the cheat flag and the registration results.
// RegisterFrameConsoleEntries makes the entries reachable from the console, and
// ResetSessionGlobals clears the flag again.
int32_t g_cheatMode = 0;
int g_cheatEntryRegistered = 0;
int g_optionEntryRegistered = 0;
int g_quitEntryRegistered = 0;

// Render switches the options name.
enum : int {
  kRainSwitch = 0,
  kSnowSwitch = 1,
  kTunnelsSwitch = 7,
  kTransparentTunnelsSwitch = 8,
  kAtmosphericFogSwitch = 9,
  kTerrainShadowsSwitch = 10,
  kLowResTexturesSwitch = 13,
};

constexpr int kKeyBindingCount = 54;

// The text of one option and its value word, also read as an int and as a float.
// Names and value words are read with "%255s" into buffers of 256.
struct COptionWords {
  // The complete text, kept for options with more than one value, which word alone cannot hold.
  const char* text;
  char name[256];
  char word[256];
  // A word such as yes leaves both numeric forms 0; the word 2.5 gives number 2 and real 2.5.
  int number;
  float real;
};

// The accessors dereference the sink pointers directly, so the sinks must be installed before an
// option is applied or the session reset.
CGraphicsOptionSink& Graphics() { return *GetOptionSinks().graphics; }
CSceneOptionSink& Scene() { return *GetOptionSinks().scene; }
CSoundOptionSink& Sound() { return *GetOptionSinks().sound; }
CGameFlowOptionSink& GameFlow() { return *GetOptionSinks().gameFlow; }

void SetRenderSwitch(int kind, bool on) {
  if (on) {
    Scene().SetRenderFlag(kind);
  } else {
    Scene().ClearRenderFlag(kind);
  }
}

// Levels 0 to 2; any other is accepted and changes nothing.
int DetailsLevel(const COptionWords& w) {
  if (w.number < 0 || w.number > 2) return 1;
  // Levels 1 and 2 give the scene the same settings and differ only in high detail; level 0 turns
  // rain, snow, shadows and spots off and low-resolution textures on.
  const bool detailed = w.number > 0;
  Scene().SetMeshShadows(detailed);
  SetRenderSwitch(kLowResTexturesSwitch, !detailed);
  SetRenderSwitch(kRainSwitch, detailed);
  SetRenderSwitch(kSnowSwitch, detailed);
  Scene().SetFogMode(detailed ? 2 : 1);
  Scene().SetMeshSpots(detailed);
  Graphics().SetHighDetail(w.number == 2);
  return 1;
}

// The switch number is a template argument, so each instance has the plain function signature a
// kOptions row needs. Any nonzero number turns the switch on.
template <int kKind>
int RenderSwitch(const COptionWords& w) {
  SetRenderSwitch(kKind, w.number != 0);
  return 1;
}

template <int kChannel>
int Gamma(const COptionWords& w) {
  Graphics().SetGammaChannel(kChannel, w.real);
  return 1;
}

template <int kCategory>
int Volume(const COptionWords& w) {
  Sound().SetSoundVolume(kCategory, w.number);
  return 1;
}

int InterfaceScheme(const COptionWords& w) {
  char name[256];
  int first, second, third;
  // sscanf counts the name as well, so 4 means the name and all three integers were read. The name
  // is read only to get past it.
  if (sscanf(w.text, "%255s%d%d%d", name, &first, &second, &third) < 4) return 0;
  GameFlow().SetPanelOptions(first, second, third);
  return 1;
}

int SetAutoZoom(const COptionWords& w) {
  char name[256];
  int on;
  float first, second, third;
  if (sscanf(w.text, "%255s%d%f%f%f", name, &on, &first, &second, &third) < 5) return 0;
  Graphics().SetAutoZoom(on, first, second, third);
  return 1;
}

int KeyBinding(const COptionWords& w) {
  char name[256];
  int index, first, second;
  if (sscanf(w.text, "%255s%d%d%d", name, &index, &first, &second) < 4) return 0;
  // Valid indexes run from 0 to 53, and both key values must fit 0 to 255. One value out of range
  // refuses the whole binding before the sink sees it.
  if (index < 0 || index >= kKeyBindingCount || first < 0 || first > 255 || second < 0 || second > 255)
    return 0;
  GameFlow().SetKeyBinding(index, first, second);
  return 1;
}

// One row of the table. apply returns 1 when it took the option and 0 when its values were missing
// or out of range, and SetGameOption passes that on.
struct COption {
  const char* name;
  int (*apply)(const COptionWords& w);
};

// Searched in this order; the names are the ones stored in players' settings scripts.
const COption kOptions[] = {
    {"DetailsLevel", DetailsLevel},
    {"WhiteFog",
     [](const COptionWords& w) {
       // Sets the same fog mode as DetailsLevel, so whichever of the two options is applied last
       // decides it.
       Scene().SetFogMode(w.number ? 2 : 1);
       return 1;
     }},
    {"DrawTunnels", RenderSwitch<kTunnelsSwitch>},
    {"TransparentTunnels", RenderSwitch<kTransparentTunnelsSwitch>},
    {"DrawRain", RenderSwitch<kRainSwitch>},
    {"DrawSnow", RenderSwitch<kSnowSwitch>},
    {"AtmosphericFog", RenderSwitch<kAtmosphericFogSwitch>},
    {"LowResTextures", RenderSwitch<kLowResTexturesSwitch>},
    {"ShinningSideColor",
     [](const COptionWords& w) {
       Scene().SetShinningSideColor(w.number != 0);
       return 1;
     }},
    {"TerrainShadows", RenderSwitch<kTerrainShadowsSwitch>},
    {"MeshShadows",
     [](const COptionWords& w) {
       Scene().SetMeshShadows(w.number != 0);
       return 1;
     }},
    {"MeshSpots",
     [](const COptionWords& w) {
       Scene().SetMeshSpots(w.number != 0);
       return 1;
     }},
    {"GammaR", Gamma<0>},
    {"GammaG", Gamma<1>},
    {"GammaB", Gamma<2>},
    {"TunnelAmbientLevel",
     [](const COptionWords& w) {
       Scene().SetTunnelAmbientLight(w.real, w.real, w.real);
       return 1;
     }},
    {"MinDrawDistance",
     [](const COptionWords& w) {
       Scene().SetMinDrawDistance(w.real, 0.5f);
       return 1;
     }},
    {"MaxZoom",
     [](const COptionWords& w) {
       Graphics().SetMaxZoom(w.real);
       return 1;
     }},
    {"InterfaceScheme", InterfaceScheme},
    {"OutputLines",
     [](const COptionWords& w) {
       GameFlow().SetOutputLineCount(w.number);
       return 1;
     }},
    {"OutputTime",
     [](const COptionWords& w) {
       GameFlow().SetOutputLineTime(w.number);
       return 1;
     }},
    {"ShowCompass",
     [](const COptionWords& w) {
       GameFlow().SetShowCompass(w.number != 0);
       return 1;
     }},
    {"SetAutoZoom", SetAutoZoom},
    {"DynamicSelection",
     [](const COptionWords& w) {
       Scene().SetDynamicSelection(w.number != 0);
       return 1;
     }},
    {"UseAutosave", [](const COptionWords&) { return 1; }},
    {"AutosaveTime", [](const COptionWords&) { return 1; }},
    {"GameRate",
     [](const COptionWords& w) {
       GameFlow().SetGameSpeed(w.number);
       return 1;
     }},
    {"MouseScroll",
     [](const COptionWords& w) {
       GameFlow().SetMouseScrollSpeed(w.real);
       return 1;
     }},
    {"KbdScroll",
     [](const COptionWords& w) {
       GameFlow().SetKeyboardScrollSpeed(w.real);
       return 1;
     }},
    {"Sensitive",
     [](const COptionWords& w) {
       Sound().SetMouseSensitivity(w.real);
       return 1;
     }},
    {"ReverseMouse",
     [](const COptionWords& w) {
       Sound().SetMouseButtonSwap(w.number);
       return 1;
     }},
    {"TrackVolume", Volume<0>},
    {"MainVolume", Volume<1>},
    {"IntroVolume", Volume<2>},
    {"FXVolume", Volume<3>},
    {"UnitsVolume", Volume<4>},
    {"BuildingsVolume", Volume<5>},
    {"InterfaceVolume", Volume<6>},
    {"EnviromentVolume", Volume<7>},
    {"PlayTrack",
     [](const COptionWords& w) {
       Sound().EnableMusicPlayback(w.number);
       return 1;
     }},
    {"SwapChannels",
     [](const COptionWords& w) {
       if (w.number) {
         Graphics().SwapStereoOn();
       } else {
         Graphics().SwapStereoOff();
       }
       return 1;
     }},
    {"KeyBinding", KeyBinding},
    {"EnableCampaign",
     [](const COptionWords& w) {
       // Campaigns go by the word itself, which ends at the first white space.
       GameFlow().AddEnabledCampaign(w.word);
       return 1;
     }},
    {"DisableCampaign",
     [](const COptionWords& w) {
       GameFlow().AddDisabledCampaign(w.word);
       return 1;
     }},
};

int32_t EnableCheatMode() {
  g_cheatMode = 1;
  return 1;
}

void Quit() { pal::PostQuit(0); }

}  // namespace

int32_t SetGameOption(const char* text) {
  // A null text becomes an empty one, which then fails the two-word check below.
  COptionWords w{text ? text : "", {}, {}, 0, 0.0f};
  if (sscanf(w.text, "%255s%255s", w.name, w.word) < 2) return 0;
  sscanf(w.word, "%d", &w.number);
  sscanf(w.word, "%f", &w.real);
  const CNarrowStr name(w.name);
  for (const COption& option : kOptions) {
    // The first matching row ends the search, even when its function returns 0.
    if (StrEqualsNoCase(name, option.name)) return option.apply(w);
  }
  return 0;
}

int RegisterFrameConsoleEntries() {
  CConsoleEntry entry;
  // Each result is stored before the three are combined, so a failed registration does not keep
  // the later ones from being tried.
  g_cheatEntryRegistered = RegisterConsoleEntry(entry.InitQuery("Q_plenty_rush", EnableCheatMode));
  g_optionEntryRegistered =
      RegisterConsoleEntry(entry.InitFunctionString("interface.SetOption", SetGameOption));
  g_quitEntryRegistered = RegisterConsoleEntry(entry.InitCommand("Quit", Quit));
  return g_cheatEntryRegistered && g_optionEntryRegistered && g_quitEntryRegistered;
}

void ResetSessionGlobals() {
  g_cheatMode = 0;
  // Only mode 0 is replaced, so a fog mode already chosen through an option carries over into the
  // new campaign.
  if (Scene().GetFogMode() == 0) Scene().SetFogMode(1);
  Scene().ClearCampaignSwitches();
  GetOptionSinks().world->ClearCampaignSwitch();
}

int CheckWorldCameraFlag(int slot) {
  if (slot < -1 || slot > 2) return 0;
  uint32_t flag = 0;
  if (!GameFlow().FindWorldCameraFlag(slot, &flag)) return 0;
  // The result is inverted: a set flag gives 0, the same answer as a record not found.
  return flag == 0 ? 1 : 0;
}

int32_t GetCheatModeFlag() { return g_cheatMode; }
