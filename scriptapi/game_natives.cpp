// The natives shared by campaign and mission scripts (the game class): camera, sound, music,
// video, messages, interface switches, time of day and custom events. All are static and report
// nothing; out-of-range arguments leave everything as it is.
#include "scriptapi/script_natives.h"

#include "core/file_services.h"
#include "core/text_map.h"
#include "script/native_table.h"
#include "script/script_instance.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/script_camera.h"
#include "scriptapi/script_neighbours.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

// Checks what a script passes and forwards it to the game flow, sound, graphics, camera or message
// box. The natives keep no state of their own: what lasts is written to Campaign(), to the global
// GameFlags or into those services. InPlay splits several of them, since a cutscene is then played
// at once instead of being set pending, and the lists of campaigns can change only then.
// BroadcastEvent is the link between scripts, passing one event to the campaign's instance and to
// the missions in the world slots. BindGameNatives ties the functions to their numbers.
constexpr uint32_t kGameFlagInputOff = 0x800000;
constexpr uint32_t kGameFlagCameraOff = 0x1000000;
// The first number after the campaign's eight timer events, which start at eCampaignEventTimer0: 4
// + 8 = 12. More campaign timers would run into the broadcasts.
constexpr int32_t kCampaignBroadcastEvent = 12;
// Missions number their events differently from the campaign, so the same broadcast arrives there
// under another number.
constexpr int32_t kMissionBroadcastEvent = 16;
constexpr int32_t kBroadcastEvents = 8;
constexpr int32_t kLastTimeOfDay = 16383;
constexpr int32_t kSoundCategories = 8;

// Relies on the numeric order of the game states: those below kGameStateFrontEnd count as play.
bool InPlay() { return GameState < kGameStateFrontEnd; }

void VT_NATIVE ShowTextScreen(const char* video, const char* subtitleKey, int32_t value) noexcept {
  // In play the cutscene starts straight away; otherwise it is only noted as pending with the same
  // three values.
  if (InPlay())
    ScriptGameFlow().PlayCutscene(video, subtitleKey, value, 1, -1, -1);
  else
    ScriptGameFlow().SetPendingCutscene(video, subtitleKey, value);
}

void VT_NATIVE DisableCampaign(const char* name) noexcept {
  if (!InPlay()) return;
  // The name leaves the enabled list before it joins the disabled one, so it does not stand in
  // both. EnableCampaign mirrors this.
  ScriptGameFlow().RemoveEnabledCampaign(name);
  ScriptGameFlow().AddDisabledCampaign(name);
  // Saved at once, so the change is in the profile without waiting for another save.
  ScriptGameFlow().SaveProfile();
}

void VT_NATIVE EnableCampaign(const char* name) noexcept {
  if (!InPlay()) return;
  ScriptGameFlow().RemoveDisabledCampaign(name);
  ScriptGameFlow().AddEnabledCampaign(name);
  ScriptGameFlow().SaveProfile();
}

// Starts no playback: the name is handed to the game flow as its loading text.
void VT_NATIVE PlayVideo(const char* name) noexcept { ScriptGameFlow().SetLoadingText(name); }

void VT_NATIVE SetCampaignFlags(int32_t bits, int32_t on) noexcept {
  uint32_t& flags = Campaign().campaignFlags;
  // Several bits can change in one call. With flags 5 and bits 6, on gives 7 and off gives 1.
  flags = on ? flags | static_cast<uint32_t>(bits) : flags & ~static_cast<uint32_t>(bits);
}

// A negative category selects the interface sound; from 0 up the sample plays at that category's
// volume.
void PlaySample(const char* name, int32_t category) {
  CScriptSound& sound = ScriptSound();
  CSoundSample* sample = sound.GetSoundSample(name);
  if (category < 0)
    sound.PlayInterfaceSound(sample);
  else
    sound.PlaySoundAtCategoryVolume(sample, category);
  // Pairs with GetSoundSample above and runs for both ways of playing, so a return added in
  // between would leave the sample unreleased.
  sound.ReleaseSoundSample(sample);
}

void VT_NATIVE PlaySoundOnChannel(const char* name, int32_t category) noexcept {
  // The check also keeps a script's negative category from reaching the interface path, which
  // belongs to PlaySound.
  if (category >= 0 && category < kSoundCategories) PlaySample(name, category);
}

void VT_NATIVE PlaySound(const char* name) noexcept { PlaySample(name, -1); }

void VT_NATIVE PlayMusic(const char* name) noexcept {
  if (name) ScriptSound().PlayMusicTrack(name, 0, 0, 0);
}

// Sends one of eight broadcasts with four values to the campaign first and then to the world slots
// in order. The caller is not left out, so a script can receive its own broadcast.
void VT_NATIVE BroadcastEvent(int32_t k, int32_t a, int32_t b, int32_t c, int32_t d) noexcept {
  if (k < 0 || k >= kBroadcastEvents) return;
  // Broadcast 3 reaches the campaign as event 12 + 3 = 15 and a mission as 16 + 3 = 19.
  CScriptInstance::SendEvent4(Campaign().instance, kCampaignBroadcastEvent + k, a, b, c, d);
  for (CWorld* world : WorldSlots.slots) {
    // A slot may be empty or its world may have a host of another kind; both give null here and
    // are passed over, as is a host without an instance.
    auto* host = world ? dynamic_cast<CMissionHost*>(world->GetMissionHost()) : nullptr;
    if (host && host->instance) CScriptInstance::SendEvent4(host->instance, kMissionBroadcastEvent + k, a, b, c, d);
  }
}

int32_t VT_NATIVE GetCampaignParam() noexcept { return Campaign().startParam; }

void VT_NATIVE SetTimeOfDay(int32_t t) noexcept {
  // Values past 16383 are refused, not wrapped round to the start of the day.
  if (t >= 0 && t <= kLastTimeOfDay) ScriptGameFlow().SetDayClockPhase(t);
}

void VT_NATIVE PlayVideoScreen(const char* name) noexcept {
  // The name takes effect only if a loose file of that name is found. Otherwise these two requests
  // are skipped and just the message call below is made.
  if (name && !GetLooseFilePath(name).IsEmpty()) {
    ScriptScene().SetScriptCameraName(name);
    ScriptGameFlow().RequestQuitOnMenu(0);
  }
  // Runs in both cases, so even a null or unknown name gets this far.
  ScriptGameFlow().ShowMissionEndMessage(nullptr);
}

int32_t VT_NATIVE GetWorldSlotMaskNative() noexcept { return static_cast<int32_t>(GetWorldSlotMask()); }

// Replaces the whole mask. To add one slot a script has to read the mask first, set the bit and
// write it back.
void VT_NATIVE SetWorldSlotMask(int32_t mask) noexcept { Campaign().worldSlotMask = static_cast<uint32_t>(mask); }

void VT_NATIVE ShowMessage(const char* key) noexcept { ScriptGui().MessageBoxGui(TranslateKey(key), 0, 0); }

// On clears the bit that turns the input (or the camera control) off.
void SetGameFlagOff(uint32_t bit, int32_t on) { GameFlags = on ? GameFlags & ~bit : GameFlags | bit; }
// The flag means "off", so despite the name a non-zero argument clears 0x800000 and 0 sets it.
void VT_NATIVE EnableGameFlag800000(int32_t on) noexcept { SetGameFlagOff(kGameFlagInputOff, on); }
void VT_NATIVE EnableGameFlag1000000(int32_t on) noexcept { SetGameFlagOff(kGameFlagCameraOff, on); }

CScriptCameraTarget Target(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch, int32_t aboveGround) {
  // Filled by position, so the order here has to follow the member order of CScriptCameraTarget.
  return {x, y, z, heading, pitch, aboveGround};
}

// The script names the view itself; MoveCamera is the same call with view -1. Both take a step
// count and a direction, which the SetCamera pair does without.
void VT_NATIVE MoveCameraInView(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch, int32_t aboveGround,
                                int32_t slot, int32_t steps, int32_t direction, int32_t view) noexcept {
  MoveScriptCamera(Target(x, y, z, heading, pitch, aboveGround), slot, steps, direction, view);
}

void VT_NATIVE MoveCamera(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch, int32_t aboveGround,
                          int32_t slot, int32_t steps, int32_t direction) noexcept {
  MoveScriptCamera(Target(x, y, z, heading, pitch, aboveGround), slot, steps, direction, -1);
}

void VT_NATIVE SetCameraInView(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch, int32_t aboveGround,
                               int32_t slot, int32_t view) noexcept {
  SetScriptCamera(Target(x, y, z, heading, pitch, aboveGround), slot, view);
}

void VT_NATIVE SetCamera(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch, int32_t aboveGround,
                         int32_t slot) noexcept {
  SetScriptCamera(Target(x, y, z, heading, pitch, aboveGround), slot, -1);
}

void VT_NATIVE RestoreCameraViewOf(int32_t view) noexcept {
  // Accepts the views 0 to 2 and also -1, the value that RestoreCameraView and SaveCameraView pass
  // on their own.
  if (view >= -1 && view <= 2) ScriptGraphics().RestoreCameraState(view);
}
void VT_NATIVE SaveCameraViewOf(int32_t view) noexcept {
  if (view >= -1 && view <= 2) ScriptGraphics().SaveCameraState(view);
}
void VT_NATIVE RestoreCameraView() noexcept { ScriptGraphics().RestoreCameraState(-1); }
void VT_NATIVE SaveCameraView() noexcept { ScriptGraphics().SaveCameraState(-1); }

}  // namespace

// Covers 138 to 162 without gaps. The natives overlap in name with host functions, which is why
// GetWorldSlotMaskNative is bound and not GetWorldSlotMask.
void BindGameNatives() {
  BindNative<138>(ShowTextScreen);
  BindNative<139>(DisableCampaign);
  BindNative<140>(EnableCampaign);
  BindNative<141>(PlayVideo);
  BindNative<142>(SetCampaignFlags);
  BindNative<143>(PlaySoundOnChannel);
  BindNative<144>(PlaySound);
  BindNative<145>(PlayMusic);
  BindNative<146>(BroadcastEvent);
  BindNative<147>(GetCampaignParam);
  BindNative<148>(SetTimeOfDay);
  BindNative<149>(PlayVideoScreen);
  BindNative<150>(GetWorldSlotMaskNative);
  BindNative<151>(SetWorldSlotMask);
  BindNative<152>(ShowMessage);
  BindNative<153>(EnableGameFlag800000);
  BindNative<154>(EnableGameFlag1000000);
  BindNative<155>(MoveCameraInView);
  BindNative<156>(MoveCamera);
  BindNative<157>(SetCameraInView);
  BindNative<158>(SetCamera);
  BindNative<159>(RestoreCameraViewOf);
  BindNative<160>(SaveCameraViewOf);
  BindNative<161>(RestoreCameraView);
  BindNative<162>(SaveCameraView);
}
