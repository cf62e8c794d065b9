// The program's pseudo-random generator, its shared instance, and the runtime library's per-thread one.
#pragma once

#include <cstdint>

// seed = seed x 214013 + 2531011 (mod 2^32); each draw gives (seed >> 16) & 0x7FFF.
class CRandom {
 public:
  constexpr CRandom() = default;
  constexpr explicit CRandom(uint32_t seed) : m_seed(seed) {}

  constexpr int Next() {
    m_seed = m_seed * 214013u + 2531011u;
    return static_cast<int>((m_seed >> 16) & 0x7FFF);
  }
  constexpr void SetSeed(uint32_t seed) { m_seed = seed; }
  constexpr uint32_t GetSeed() const { return m_seed; }

 private:
  uint32_t m_seed = 1;
};

// The game's shared generator on the main seed: script Random, look variants and the other random
// choices of units, weapons and worlds draw from it in turn. Seed 1 at start; saved games do not
// store it.
extern constinit CRandom GameRandom;
// Back to seed 1, for tests that count on the first draws.
void ResetGameRandom();

// The runtime library's rand and srand (effects, sound-pack choice, drawing): one generator per
// thread, seeded 1 when the thread starts, so drawing never moves the simulation's sequence.
int RuntimeRand();
void RuntimeSrand(uint32_t seed);
