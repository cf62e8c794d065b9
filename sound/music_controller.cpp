// The music controller's track lists and choice, and the race music outside missions.
#include "sound/music_controller.h"

#include <algorithm>

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/sound/music_stream.h"
#include "core/sound/sound_neighbours.h"
#include "core/stream.h"
#include "world/game_flow_state.h"
#include "world/param_database.h"
#include "world/race_table.h"

namespace {

// Chooses files from a race's music pack and has a track layer play them. There are two ways in: a
// game mode's controller, whose Update starts the next track of its day, night or fight list when
// nothing plays, and the race functions, which put one random file on repeat. Both end in
// RequestTrack and share g_music, the layer in use, and g_playback, which holds the on switch and
// the last request. A controller's lists are filled by SetRace or Load; while they are empty,
// PlayNext does nothing.
constexpr uint32_t kMusicPattern = 5377;  // "Music" and "%s.tws"
constexpr int kCellMusicPack = 5;         // the race record's handle of its music pack
constexpr int kSpecialLinkNear = 2;       // which 1: the end of the route is near
constexpr int kSpecialLinkEnd = 3;
constexpr int kFirstListLink[] = {0, 4, 12, 20};  // by kind 1..3
constexpr int kFirstDayHour = 64, kLastDayHour = 202;
constexpr int kFightSeconds = 20;

class CStreamedMusic : public CMusicTrackLayer {
 public:
  void PlayTrack(const char* name) override { PlayMusicTrack(name, 0); }
  void SetRepeat(int flag) override { SetMusicRepeat(flag); }
  int IsRepeating() override { return IsMusicRepeating(); }
  void FadeOut() override { FadeOutMusic(); }
  int IsPlaying() override { return IsMusicPlaying(); }
  int IsFading() override { return IsMusicFading(); }
};
CStreamedMusic g_streamed;
// The layer is borrowed, not owned: one set by SetMusicTrackLayer has to live until it is
// replaced, as a controller's destructor calls it too.
CMusicTrackLayer* g_music = &g_streamed;

struct CMusicPlayback {
  int on = 1;
  int32_t currentRace = -1;
  CNarrowStr lastRequest;
};
CMusicPlayback g_playback;

// Null runs through the whole chain: no record gives no pack, LinkOf then gives no pattern, and
// PlayOneOf and AddTrackFiles return on that without a track.
const CParamRecord* MusicPackOf(const CParamRecord* raceRecord) {
  if (!raceRecord) return nullptr;
  const int32_t handle = raceRecord->GetHandleCell(kCellMusicPack);
  return handle != -1 ? GetParamRecord(handle) : nullptr;
}

const CParamRecord* FirstRaceRecord() {
  for (int race = 0; race < GetRaceTableSize(); ++race)
    if (const CParamRecord* record = GetRaceRecord(race)) return record;
  return nullptr;
}

const char* LinkOf(const CParamRecord* pack, int link) { return pack ? pack->GetText(link) : nullptr; }

void RequestTrack(const char* name) {
  g_playback.lastRequest = name;
  g_music->PlayTrack(name);
}

// One of the pattern's files at random.
void PlayOneOf(const char* pattern) {
  if (!pattern || !*pattern) return;
  CNarrowStrArray files;
  AddTrackFiles(pattern, &files);
  if (files.GetSize() == 0) return;
  RequestTrack(files[RuntimeRand() % files.GetSize()].c_str());
}

// The next position of a list, kept inside it whatever the stored position was.
int32_t NextIndex(int32_t index, int size) {
  // Done in 64 bits, so that the largest stored index does not overflow. In a list of 5, index 4
  // goes to 0, a stray 7 to 3 and -9 to 0. The size must not be 0, which PlayNext checks.
  const int64_t next = static_cast<int64_t>(index) + 1;
  return static_cast<int32_t>(next < 0 ? 0 : next % size);
}

CMusicController* GameModeMusic() {
  CSoundGameFlow* flow = GetSoundNeighbours().gameFlow;
  return flow ? flow->GetGameModeMusicController() : nullptr;
}

}  // namespace

void AddTrackFiles(const char* pattern, CNarrowStrArray* list) {
  if (!pattern || !*pattern) return;
  CFileSystem* files = GetFileSystem();
  if (!files) return;
  CNarrowStr path = FormatResourcePath(kMusicPattern, nullptr, pattern);
  CNarrowStr name;
  const int search = files->FindFirst(path.c_str(), &name);
  if (search < 0) return;
  do {
    list->Add(name);
  } while (files->FindNext(search, &name) == 0);
  files->FindClose(search);
}

CMusicController::~CMusicController() { g_music->FadeOut(); }

void CMusicController::BuildLists() {
  musicPack = MusicPackOf(GetRaceRecord(race));
  CNarrowStrArray* lists[] = {&dayList, &nightList, &fightList};
  for (int kind = eMusicDay; kind <= eMusicFight; ++kind) {
    CNarrowStrArray& list = *lists[kind - 1];
    list.SetSize(0);
    for (int i = 0; i < kMusicListLinks; ++i) AddTrackFiles(LinkOf(musicPack, kFirstListLink[kind] + i), &list);
  }
}

void CMusicController::SetRace(int32_t newRace) {
  // Comes before the early return: the race music leaves repeat on, and a repeating track would
  // not end, so Update would find no gap for the next one.
  g_music->SetRepeat(0);
  if (newRace == race) return;
  race = newRace;
  if (race != 0) BuildLists();
  mood = eMusicNone;
  fightFlag = 0;
  fightTick = -1;
  listKind = 0;
  lastIndex = -1;
  countdown = -1;
  dayIndex = nightIndex = fightIndex = -1;
  fightRepeatCount = 0;
}

CNarrowStrArray* CMusicController::ListOf(int32_t kind) {
  return kind == eMusicDay ? &dayList : kind == eMusicNight ? &nightList : &fightList;
}

int32_t* CMusicController::IndexOf(int32_t kind) {
  return kind == eMusicDay ? &dayIndex : kind == eMusicNight ? &nightIndex : &fightIndex;
}

void CMusicController::Update() {
  if (!g_playback.on) return;
  // After a check, twenty calls only count down and the one after them checks again.
  if (countdown > 0) {
    --countdown;
    return;
  }
  countdown = kMusicCheckSteps;
  if (!g_music->IsPlaying()) mood = eMusicNone;
  // A fight breaks into a day or night track but does not restart a fight track that is playing.
  // The flag is dropped at each check and must be raised again to count at the next.
  if (fightFlag && mood != eMusicFight) PlayNext(eMusicFight);
  fightFlag = 0;
  if (mood != eMusicNone) return;
  const uint32_t perSecond = static_cast<uint32_t>(std::max(GetSimulationStepsPerSecond(), 1));
  // Unsigned: a fight tick ahead of the game tick counts as long ago.
  const uint32_t seconds = (GameTick - static_cast<uint32_t>(fightTick)) / perSecond;
  // At 25 steps a second, a fight 100 steps back is 4 seconds old and still gets fight music; one
  // 500 steps back is 20 seconds old and does not.
  if (fightTick != -1 && seconds > 0 && seconds < kFightSeconds) {
    PlayNext(eMusicFight);
    return;
  }
  // The clock is cut into 256 parts of 64 units: a DayClock of 6400 gives 100, which is day, and
  // 13000 gives 203, which is night.
  const int hour = (DayClock >> 6) & 255;
  PlayNext(hour >= kFirstDayHour && hour <= kLastDayHour ? eMusicDay : eMusicNight);
}

void CMusicController::PlayNext(int32_t kind) {
  if (kind < eMusicDay || kind > eMusicFight) return;
  CNarrowStrArray& list = *ListOf(kind);
  const int size = list.GetSize();
  if (size == 0) return;
  int32_t& index = *IndexOf(kind);
  if (kind != eMusicFight) {
    fightRepeatCount = 0;
    index = NextIndex(index, size);
  } else if (listKind == eMusicFight && fightRepeatCount <= 0 && lastIndex >= 0 && lastIndex < size) {
    index = lastIndex;  // a fight's track is heard twice
    ++fightRepeatCount;
  } else {
    index = NextIndex(index, size);
    fightRepeatCount = 1;
  }
  listKind = kind;
  lastIndex = index;
  // The list's index has already moved, so an entry without a name is passed over by the next
  // call.
  if (list[index].IsEmpty()) return;
  RequestTrack(list[index].c_str());
  mood = kind;
}

int CMusicController::Save(CStream& stream) {
  if (!CFlagObject::Save(stream)) return 0;
  // Load reads the ten words back by position, so the order here and in its table of fields has to
  // stay the same.
  for (int32_t word : {race, lastIndex, listKind, dayIndex, nightIndex, fightIndex, fightRepeatCount, fightFlag,
                       fightTick, countdown})
    stream.WriteDword(static_cast<uint32_t>(word));
  return stream.GetError() == 0 ? 1 : 0;
}

int CMusicController::Load(CStream& stream) {
  if (!CFlagObject::Load(stream)) return 0;
  int32_t words[10];
  for (int32_t& word : words) stream.ReadDword(word);
  if (stream.GetError() != 0) return 0;
  int32_t* fields[] = {&race, &lastIndex, &listKind, &dayIndex, &nightIndex, &fightIndex, &fightRepeatCount,
                       &fightFlag, &fightTick, &countdown};
  for (int i = 0; i < 10; ++i) *fields[i] = words[i];
  // A saved game's words are checked before the lists are indexed with them.
  if (!GetRaceRecord(race)) race = 0;
  // An index past the end can stay: NextIndex wraps it, and PlayNext compares lastIndex with the
  // list's size before using it.
  for (int32_t* index : {&lastIndex, &dayIndex, &nightIndex, &fightIndex})
    if (*index < -1) *index = -1;
  if (listKind < 0 || listKind > eMusicFight) listKind = 0;
  dayList.SetSize(0);
  nightList.SetSize(0);
  fightList.SetSize(0);
  if (race != 0) BuildLists();
  mood = eMusicNone;
  g_music->SetRepeat(0);
  return 1;
}

void EnableMusicPlayback(int on) {
  g_playback.on = on;
  CMusicController* controller = GameModeMusic();
  if (GameState < kGameStateEditor && controller) {
    if (on) {
      controller->countdown = 0;
    } else {
      g_music->FadeOut();
    }
    // Without a mood, the next check picks a new track even while one still sounds; the countdown
    // of 0 brings that check with the next Update.
    controller->mood = eMusicNone;
  } else if (GameState == kGameStateEditor) {
    return;
  } else if (on) {
    PlayRaceMusic(g_playback.currentRace);
  } else {
    g_music->SetRepeat(0);
    g_music->FadeOut();
  }
}

int IsMusicPlaybackEnabled() { return g_playback.on; }

void PlayRaceMusic(int32_t race) {
  if (!g_playback.on) return;
  if (g_music->IsPlaying() && !g_music->IsFading() && g_music->IsRepeating() && race == g_playback.currentRace) return;
  const CParamRecord* record = GetRaceRecord(race);
  g_playback.currentRace = record ? race : 0;
  g_music->SetRepeat(1);
  PlayOneOf(record ? LinkOf(MusicPackOf(record), kMusicMenuLink)
                   : LinkOf(MusicPackOf(FirstRaceRecord()), kMusicDefaultLink));
}

void PlayRaceSpecialTrack(int32_t race, int which) {
  if (!g_playback.on) return;
  const CParamRecord* record = GetRaceRecord(race);
  // Otherwise PlayRaceMusic for the race that was current would find a repeating track and leave
  // the single track running.
  if (record) g_playback.currentRace = -1;
  g_music->SetRepeat(1);
  PlayOneOf(record ? LinkOf(MusicPackOf(record), which ? kSpecialLinkNear : kSpecialLinkEnd)
                   : LinkOf(MusicPackOf(FirstRaceRecord()), kMusicDefaultLink));
}

int32_t GetCurrentMusicRace() { return g_playback.currentRace; }
const char* GetLastMusicRequest() { return g_playback.lastRequest.c_str(); }
void SetMusicTrackLayer(CMusicTrackLayer* layer) { g_music = layer ? layer : &g_streamed; }
void ResetMusicPlayback() { g_playback = CMusicPlayback(); }
