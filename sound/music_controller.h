// The in-game music: the controller a game mode holds, which keeps the race's day, night and
// fighting tracks and starts the next that fits the time of day whenever none plays, and the race
// music of the menus and of a mission's end.
#pragma once

#include <cstdint>

#include "core/object_base.h"
#include "core/str_array.h"

class CParamRecord;

// The 28 links of a music pack: 0 the default, 1 the menu music, 2 and 3 the single tracks, then
// the day, night and fighting lists of eight.
constexpr int kMusicDefaultLink = 0;
constexpr int kMusicMenuLink = 1;
constexpr int kMusicListLinks = 8;
constexpr int kMusicCheckSteps = 20;

// The kinds of track the controller starts (its mood): 0 none.
enum : int32_t { eMusicNone = 0, eMusicDay = 1, eMusicNight = 2, eMusicFight = 3 };

class CMusicController : public CFlagObject {
 public:
  uint32_t GetClassId() const override { return 0; }
  // The flags, then the ten words; the lists are found again for the race.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  // Fades the music out.
  ~CMusicController() override;

  void SetRace(int32_t newRace);
  // Once per game step: every 20 steps, the next track when none plays.
  void Update();
  void PlayNext(int32_t kind);

  int32_t race = 0;  // 0: none
  int32_t lastIndex = 0;
  int32_t listKind = 0;
  int32_t dayIndex = 0;
  int32_t nightIndex = 0;
  int32_t fightIndex = 0;
  int32_t fightRepeatCount = 0;
  int32_t fightFlag = 0;
  int32_t fightTick = 0;  // -1: none
  int32_t countdown = 0;
  const CParamRecord* musicPack = nullptr;  // read only while the lists are built
  CNarrowStrArray dayList;
  CNarrowStrArray nightList;
  CNarrowStrArray fightList;
  int32_t mood = eMusicNone;

 private:
  void BuildLists();
  CNarrowStrArray* ListOf(int32_t kind);
  int32_t* IndexOf(int32_t kind);
};

// The music streaming as the controller and the race music drive it; tests install a recording
// one in its place.
class CMusicTrackLayer {
 public:
  virtual ~CMusicTrackLayer() = default;
  virtual void PlayTrack(const char* name) = 0;
  virtual void SetRepeat(int flag) = 0;
  virtual int IsRepeating() = 0;
  virtual void FadeOut() = 0;
  virtual int IsPlaying() = 0;
  virtual int IsFading() = 0;
};
// Null puts the music streaming back.
void SetMusicTrackLayer(CMusicTrackLayer* layer);

// Appends the names of the files in "Music" that match the pattern, in the search's order.
void AddTrackFiles(const char* pattern, CNarrowStrArray* list);

// The "PlayTrack" option: in a mission the game mode's controller chooses again or fades out; in
// the front end the current race's music starts or fades out.
void EnableMusicPlayback(int on);
int IsMusicPlaybackEnabled();
// The race's menu music on repeat (link 0 of the first race for a race without a record), one
// of its matching files at random; the race's music already playing on repeat is left alone.
void PlayRaceMusic(int32_t race);
// The race's single track (which 1: link 2, else link 3).
void PlayRaceSpecialTrack(int32_t race, int which);
int32_t GetCurrentMusicRace();
// The name of the last track the controller and the race music asked for ("" before any).
const char* GetLastMusicRequest();
// Back to the start: playback on, current race -1, no request.
void ResetMusicPlayback();
