// Execution-state requests: the flags kept, and the screen saver kept off for the display.
#include "platform/execution_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/video.h"

namespace {

TEST(ExecutionState, DisplayRequestKeepsTheScreenSaverOff) {
  ASSERT_TRUE(pal::StartVideo());
  SDL_EnableScreenSaver();
  pal::SetExecutionState(pal::kEsContinuous | pal::kEsSystemRequired);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_EQ(pal::ExecutionState(), pal::kEsContinuous | pal::kEsSystemRequired);

  EXPECT_EQ(pal::SetExecutionState(pal::kEsContinuous | pal::kEsDisplayRequired),
            pal::kEsContinuous | pal::kEsSystemRequired);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER), "0");

  // A one-off request leaves the continuous one in force.
  SDL_EnableScreenSaver();
  pal::SetExecutionState(pal::kEsDisplayRequired);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_EQ(pal::ExecutionState(), pal::kEsContinuous | pal::kEsDisplayRequired);
}

}  // namespace
