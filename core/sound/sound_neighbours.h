// What the sound system needs of the game flow above it: the player profile's volumes, the
// sound options screen's 3D switch (the profile's own 3D switch reaches StartSoundSystem) and
// the current game mode's music controller. The program installs the game flow's form; tests
// install recording ones.
#pragma once

class CMusicController;

class CSoundGameFlow {
 public:
  virtual ~CSoundGameFlow() = default;
  // The music and main volumes (0..255) the current profile keeps.
  virtual int GetProfileMusicVolume() = 0;
  virtual int GetProfileMainVolume() = 0;
  // The sound options screen's 3D switch, compared with the 3D setting in effect.
  virtual int GetOptionsSound3D() = 0;
  // The music controller of the current game-mode object, or null without one.
  virtual CMusicController* GetGameModeMusicController() = 0;
};

struct CSoundNeighbours {
  CSoundGameFlow* gameFlow = nullptr;
};

// The installed neighbours; the start-up table fills them.
CSoundNeighbours& GetSoundNeighbours();
