// Trigonometry by heading step (256 per turn), bit counts and a fixed table of random bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// The cosine table is followed in memory by the sine table, so cosine index i + 256 reads
// sine i; the tangent table comes last.
struct CTrigTables {
  float cosine[256];
  float sine[256];
  float tangent[256];
};
static_assert(offsetof(CTrigTables, sine) == 256 * sizeof(float));

extern CTrigTables TrigTables;
inline float (&CosTable)[256] = TrigTables.cosine;
inline float (&SinTable)[256] = TrigTables.sine;
inline float (&TanTable)[256] = TrigTables.tangent;
extern uint8_t BitCountTable[256];
extern uint8_t RandomByteTable[256];

// v rounded to the nearest integer, ties to even (products with the table values).
inline int Nearest(float v) { return static_cast<int>(__builtin_nearbyintf(v)); }

// Fills the tables; run once at start-up on the main thread. The random bytes are the first 256
// draws of this thread's runtime generator after seeding it with 17, each scaled by 255 / 32767;
// the thread's generator continues from there.
void BuildMathTables();
