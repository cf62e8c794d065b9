// Math tables and the runtime library's per-thread random generator.
#include "core/math_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "core/random.h"

namespace {

// Checks the lookup tables that BuildMathTables fills and the two random generators. The tables
// are global, and each test that reads them builds them first. Building also reseeds the calling
// thread's generator, so tests that depend on its sequence run in fresh threads.
TEST(MathTables, TrigonometryByHeadingStep) {
  BuildMathTables();
  EXPECT_EQ(SinTable[0], 0.0f);
  EXPECT_EQ(CosTable[0], 1.0f);
  EXPECT_EQ(SinTable[64], 1.0f);
  EXPECT_LT(std::fabs(CosTable[64]), 1e-7f);
  // A full turn is 256 steps, so 64 is 90 degrees, 192 is 270 and 32 is 45.
  EXPECT_EQ(SinTable[192], -1.0f);
  EXPECT_FLOAT_EQ(SinTable[32], std::sqrt(0.5f));
  EXPECT_GT(TanTable[64], 1e9f);  // a hair below 90 degrees
  EXPECT_FLOAT_EQ(TanTable[32], 1.0f);
  EXPECT_EQ(&CosTable[0] + 256, &SinTable[0]);  // cosine index i + 256 reads sine i
}

TEST(MathTables, BitCounts) {
  BuildMathTables();
  struct Case {
    int value;
    int bits;
  } cases[] = {{0, 0}, {1, 1}, {0x81, 2}, {0x7F, 7}, {255, 8}};
  for (const Case& c : cases) EXPECT_EQ(BitCountTable[c.value], c.bits) << c.value;
}

TEST(MathTables, RandomBytesAreFixedAndTheThreadGoesOn) {
  std::thread([] {
    BuildMathTables();
    const uint8_t first[8] = {0, 207, 233, 142, 158, 101, 221, 118};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(RandomByteTable[i], first[i]) << i;
    EXPECT_EQ(RuntimeRand(), 3904);  // the 257th draw after seeding with 17
    uint8_t again[256];
    memcpy(again, RandomByteTable, sizeof again);
    // One number has been drawn since the first build, so equal tables show that building reseeds
    // by itself.
    BuildMathTables();
    EXPECT_EQ(memcmp(again, RandomByteTable, sizeof again), 0);
  }).join();
}

TEST(Random, EachThreadStartsAtSeedOne) {
  int main[3];
  std::thread([&] {
    for (int& v : main) v = RuntimeRand();
  }).join();
  EXPECT_EQ(main[0], 41);
  EXPECT_EQ(main[1], 18467);
  EXPECT_EQ(main[2], 6334);

  std::thread([] {
    RuntimeSrand(5);
    int a = RuntimeRand();
    // The new thread draws 41, the first value of seed one, although its parent has just seeded
    // with 5.
    std::thread([] { EXPECT_EQ(RuntimeRand(), 41); }).join();  // another thread's draws
    RuntimeSrand(5);
    EXPECT_EQ(RuntimeRand(), a);
  }).join();
}

TEST(Random, OwnGenerator) {
  CRandom r;
  // The default object gives the same numbers as a fresh thread's generator, and seeding through
  // SetSeed or the constructor gives the same start.
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  r.SetSeed(17);
  EXPECT_EQ(r.Next(), 94);
  EXPECT_EQ(CRandom(17).Next(), 94);
}

}  // namespace
