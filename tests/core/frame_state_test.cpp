// The frame values without sources and through installed ones.
#include "core/frame_state.h"

#include <gtest/gtest.h>

namespace {

// Checks the frame values in two states: with no sources installed, where defaults and stored
// rates answer, and with lambdas installed in FrameStateSources that read and write file-level
// variables. Sources and rates are process-wide, so TearDown resets both. It empties the sources
// first, so that restoring 30 and 5 does not call a test's setter.
class FrameState : public testing::Test {
 protected:
  void TearDown() override {
    FrameStateSources = {};
    SetFrameRates(30, 5);
  }
};

TEST_F(FrameState, WithoutSourcesTheDefaultsAndTheRatesKeptAsValues) {
  EXPECT_EQ(FrameCounter(), 0u);
  EXPECT_EQ(IsSimulationPaused(), 0);
  int frame = 0, second = 0;
  GetFrameRates(&frame, &second);
  EXPECT_EQ(frame, 30);
  EXPECT_EQ(second, 5);
  SetFrameRates(12, 3);
  GetFrameRates(&frame, &second);
  EXPECT_EQ(frame, 12);
  EXPECT_EQ(second, 3);
}

uint32_t g_counter = 0;
int g_paused = 0;
int g_setRates[2] = {};

TEST_F(FrameState, SourcesAnswerAndTheRatesReachTheirSource) {
  FrameStateSources.frameCounter = [] { return g_counter; };
  FrameStateSources.isSimulationPaused = [] { return g_paused; };
  FrameStateSources.setFrameRates = [](int frame, int second) {
    g_setRates[0] = frame;
    g_setRates[1] = second;
  };
  g_counter = 41;
  g_paused = 1;
  EXPECT_EQ(FrameCounter(), 41u);
  EXPECT_EQ(IsSimulationPaused(), 1);
  SetFrameRates(25, 2);
  EXPECT_EQ(g_setRates[0], 25);
  EXPECT_EQ(g_setRates[1], 2);
  int frame = 0, second = 0;
  // No source for reading the rates is installed, so 25 and 2 have to come from the values
  // SetFrameRates keeps.
  GetFrameRates(&frame, &second);
  EXPECT_EQ(frame, 25);
  EXPECT_EQ(second, 2);
}

}  // namespace
