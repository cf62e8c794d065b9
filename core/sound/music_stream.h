// Music and movie sound: one looping three-second channel that the music thread keeps filled
// from Layer II streams, asked for through a few shared words and a guarded request slot.
#pragma once

#include <cstdint>

constexpr uint32_t kMusicFirstLead = 8820;    // bytes of the first write ahead of the play cursor
constexpr uint32_t kMusicFirstWrite = 17640;  // bytes of the first write

// A track by name, or (load whole) read into memory now and played once. 0 while closed.
int PlayMusicTrack(const char* name, int loadWhole);
void SetMusicRepeat(int flag);
int IsMusicRepeating();
void FadeOutMusic();
// Silence at once; after RequestMusicRelease the track is forgotten too. 1.
int StopMusic();
void RequestMusicRelease();
int IsMusicPlaying();
int IsMusicFading();
int StartMusicBuffer();
int FillMusicBuffer();
// One pass of the music thread; false when the next pass follows without the 5 ms pause.
bool MusicStreamPass();
// The thread's body: passes while the run flag is set.
void MusicStreamThread();
