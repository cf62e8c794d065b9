// The route word: up to 19 steps of 3-bit direction codes that a unit follows one cell at a
// time, with the end and path-changed flags and the step count packed into 64 bits.
#pragma once

#include <cstdint>

#include "world/path_search.h"

class CRouteWord {
 public:
  static constexpr int kMaxSteps = kMaxPackedMoves;
  static constexpr uint64_t kEndFlag = kMovesReachedStart;       // the last step reaches the route's end
  static constexpr uint64_t kPathChanged = kMovesChainChanged;   // the trace rewrote the region path
  static constexpr int kCountShift = kMovesCountShift;
  static constexpr uint64_t kStepBits = (uint64_t{1} << (3 * kMaxSteps)) - 1;

  constexpr CRouteWord() = default;
  constexpr explicit CRouteWord(uint64_t packed) : word(packed) {}
  // No step, the direction kept in bits 0-2 as the facing.
  static constexpr CRouteWord Facing(int direction) { return CRouteWord(static_cast<uint64_t>(direction & 7)); }

  constexpr int Count() const { return static_cast<int>(word >> kCountShift); }
  constexpr int FirstDirection() const { return static_cast<int>(word & 7); }
  constexpr int Step(int i) const { return static_cast<int>((word >> (3 * i)) & 7); }
  constexpr bool ReachesEnd() const { return (word & kEndFlag) != 0; }
  constexpr bool HasPathChanged() const { return (word & kPathChanged) != 0; }
  constexpr bool IsEmpty() const { return Count() == 0; }

  // The next step taken: the steps move down, both flags stay.
  void Consume() { Drop(kEndFlag | kPathChanged); }
  // The same for the hovering units' routes, which keep only the end flag.
  void ConsumeKeepingEnd() { Drop(kEndFlag); }
  // Adds a step after the last; false (nothing changed) when 19 are stored.
  bool Append(int direction) {
    int count = Count();
    if (count >= kMaxSteps) return false;
    word = (word & ~(uint64_t{7} << (3 * count)) & ~(uint64_t{31} << kCountShift)) |
           static_cast<uint64_t>(direction & 7) << (3 * count) | static_cast<uint64_t>(count + 1) << kCountShift;
    return true;
  }
  void SetFlags(uint64_t flags) { word |= flags & (kEndFlag | kPathChanged); }
  void Clear() { word = 0; }

  uint64_t word = 0;

 private:
  void Drop(uint64_t kept) {
    int count = Count();
    uint64_t steps = (word & kStepBits) >> 3;
    word = steps | (word & kept) | static_cast<uint64_t>(count > 0 ? count - 1 : 0) << kCountShift;
  }
};
