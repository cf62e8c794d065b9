// What the sound system needs of the game flow above it: the player profile's volumes and the
// sound options screen's 3D switch (the profile's own 3D switch reaches StartSoundSystem). The
// program installs the game flow's form; tests install recording ones.
#pragma once

class CSoundGameFlow {
 public:
  virtual ~CSoundGameFlow() = default;
  // The music and main volumes (0..255) the current profile keeps.
  virtual int GetProfileMusicVolume() = 0;
  virtual int GetProfileMainVolume() = 0;
  // The sound options screen's 3D switch, compared with the 3D setting in effect.
  virtual int GetOptionsSound3D() = 0;
};

struct CSoundNeighbours {
  CSoundGameFlow* gameFlow = nullptr;
};

// The installed neighbours; the start-up table fills them.
CSoundNeighbours& GetSoundNeighbours();
