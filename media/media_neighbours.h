// What the input layer needs of the game flow and interface above it: the routing of key and
// mouse messages, the interface's cursor scale, the player profile's device records and switches;
// and what the movies need of the sound: the music and the game sound's volume categories. The
// program installs the game flow's and the game sound's forms; tests install recording ones.
#pragma once

#include <cstdint>

// One player's device configuration as the profile keeps it; codes a device does not use are 0.
struct CInputDeviceRecord {
  uint8_t type = 19;  // 18 mouse, 19 keyboard, 20 joystick, 21 gamepad
  uint8_t guid[16] = {};
  int32_t firePrimary = 0, fireSecondary = 0;
  int32_t up = 0, down = 0, left = 0, right = 0;
  int32_t previousWeapon = 0, nextWeapon = 0;
};

class CMediaGameFlow {
 public:
  virtual ~CMediaGameFlow() = default;
  // A key or mouse message to the focused window, the front-end screen or the world views;
  // `record` holds three ints, by the message kind.
  virtual void MouseMessageToInterface(uint32_t code, const int32_t record[3], uint8_t flags) = 0;
  // The factor InitInterface set, which multiplies mouse movement.
  virtual float GetCursorScale() = 0;
  // Player 0 or 1's device record from the current profile; 0 for another player.
  virtual int GetProfileDeviceRecord(int player, CInputDeviceRecord* record) = 0;
  virtual int ForceFeedbackEnabled() = 0;
  // The front end's switch that lets player 1's device move the cursor.
  virtual int JoystickCursorEnabled() = 0;
};

// The movies' sound: by default the music stream's calls and the stored volume categories
// (0 the music track, 2 the intro); the game sound's form also applies a volume.
class CMediaSound {
 public:
  virtual ~CMediaSound() = default;
  virtual int GetSoundVolume(int category);
  virtual void SetSoundVolume(int category, int value);
  virtual void PlayMusicTrack(const char* name, int loadWhole);
  virtual void RequestMusicRelease();
  virtual void StopMusic();
};

// The default form, which the neighbours start with.
CMediaSound& DefaultMediaSound();

struct CMediaNeighbours {
  CMediaGameFlow* gameFlow = nullptr;
  CMediaSound* sound = &DefaultMediaSound();  // never null
};

// The installed neighbours; the start-up table fills them.
CMediaNeighbours& GetMediaNeighbours();
