// The sound system's neighbour: none until installed, and the recording form's answers and log.
#include "core/sound/sound_neighbours.h"

#include <gtest/gtest.h>

#include "tests/support/neighbour_recorders.h"

namespace {

TEST(SoundNeighbours, TheRecordingFormAnswersAsSetAndLogsInOrder) {
  // Kept so the last check can show that the fakes put back what was installed before them, not
  // merely null.
  CSoundGameFlow* before = GetSoundNeighbours().gameFlow;
  {
    vt_test::CRecordingNeighbours fakes;
    fakes.sound.mainVolume = 128;
    fakes.sound.optionsSound3D = 1;
    // Fetched through the global access, as the sound code does, which shows that constructing the
    // fakes installed them. The music volume was not set and answers 255.
    CSoundGameFlow& flow = *GetSoundNeighbours().gameFlow;
    EXPECT_EQ(flow.GetOptionsSound3D(), 1);
    EXPECT_EQ(flow.GetProfileMainVolume(), 128);
    EXPECT_EQ(flow.GetProfileMusicVolume(), 255);
    EXPECT_EQ(flow.GetGameModeMusicController(), nullptr);
    const vt_test::NeighbourLog expected = {"GetOptionsSound3D", "GetProfileMainVolume",
                                            "GetProfileMusicVolume", "GetGameModeMusicController"};
    EXPECT_EQ(fakes.log, expected);
  }
  EXPECT_EQ(GetSoundNeighbours().gameFlow, before);
}

}  // namespace
