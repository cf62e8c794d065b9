// The program's pseudo-random generator and the runtime library's per-thread one.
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

// The runtime library's rand and srand (effects, sound-pack choice, drawing): one generator per
// thread, seeded 1 when the thread starts, so drawing never moves the simulation's sequence.
int RuntimeRand();
void RuntimeSrand(uint32_t seed);
