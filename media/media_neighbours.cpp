// The input layer's and the movies' installed neighbours, and the movies' default sound.
#include "media/media_neighbours.h"

#include "core/sound/music_stream.h"
#include "core/sound/sound_system.h"

namespace {

// Supplies the movies with sound and installed neighbours that work before anything else is set
// up. Volume calls go to an array shared by category, music calls pass on to the global functions,
// and both shared objects are built on their first use.
constexpr int kCategories = 8;

// A category outside 0..7 becomes 0, so 8 or -1 reads and writes the music track's volume.
int CategoryOf(int category) { return category >= 0 && category < kCategories ? category : 0; }

}  // namespace

int CMediaSound::GetSoundVolume(int category) { return SoundCategoryVolume[CategoryOf(category)]; }
void CMediaSound::SetSoundVolume(int category, int value) { SoundCategoryVolume[CategoryOf(category)] = value; }
// The leading :: is needed: without it the method would call itself without end.
void CMediaSound::PlayMusicTrack(const char* name, int loadWhole) { ::PlayMusicTrack(name, loadWhole); }
void CMediaSound::RequestMusicRelease() { ::RequestMusicRelease(); }
void CMediaSound::StopMusic() { ::StopMusic(); }

CMediaSound& DefaultMediaSound() {
  static CMediaSound sound;
  return sound;
}

CMediaNeighbours& GetMediaNeighbours() {
  static CMediaNeighbours neighbours;
  return neighbours;
}
