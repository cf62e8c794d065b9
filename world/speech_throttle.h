// The speech throttle of a side in one world: the last step each kind of speech was heard, the
// minimum delays of its race, and the rule that turns repeated kind 1 into kind 2.
#pragma once

#include <cstdint>

class CStream;

class CSpeechThrottle {
 public:
  static constexpr int kKinds = 7;
  static constexpr int32_t kNever = -10000;

  // Copies the delays (in seconds) of the race's speech-delay record, cell k for kind k; none
  // (every kind allowed) when the race has no record or no delay record.
  void Bind(int32_t race);
  // 1, noting the game tick, when kind k was last heard at least its delay ago; else 0. Kinds
  // outside 0..6 are never allowed.
  int Allow(int kind);
  // Counts kind-1 requests that come within 40 steps of each other; every third one answers
  // the kind-2 rule (and starts the count again), the others 0.
  int RepeatRule();

  // The seven steps, the repeat counter and the last repeat step; the delays are not stored.
  int Load(CStream& stream);
  int Save(CStream& stream) const;

  int32_t GetLast(int kind) const { return m_last[kind]; }
  int32_t GetRepeatCount() const { return m_repeatCount; }
  bool HasDelays() const { return m_bound; }

 private:
  int32_t m_last[kKinds] = {kNever, kNever, kNever, kNever, kNever, kNever, kNever};
  int32_t m_delays[kKinds] = {};
  bool m_bound = false;
  int32_t m_repeatCount = 0;
  int32_t m_lastRepeat = kNever;
};
