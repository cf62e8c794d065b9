// The speech throttle's delays, its rules over the game tick, and its stored form.
#include "world/speech_throttle.h"

#include "core/stream.h"
#include "world/game_flow_state.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/race_table.h"

namespace {

// The race record's cell that links the speech-delay record.
constexpr int kCellSpeechDelays = 3;
// Kind-1 requests further apart than this many steps start the count again.
constexpr int32_t kRepeatWindow = 40;
constexpr int32_t kRepeatsBeforeKind2 = 3;

int32_t Now() { return static_cast<int32_t>(GameTick); }

int32_t SecondsSince(int32_t step) {
  int perSecond = GetSimulationStepsPerSecond();
  return (Now() - step) / (perSecond > 0 ? perSecond : 1);
}

}  // namespace

void CSpeechThrottle::Bind(int32_t race) {
  m_bound = false;
  const CParamRecord* raceRecord = GetRaceRecord(race);
  int32_t handle = raceRecord ? raceRecord->GetHandleCell(kCellSpeechDelays) : -1;
  const CParamRecord* delays = handle != -1 ? GetParamRecord(handle) : nullptr;
  if (!delays) return;
  // Copied, so a parameter reload cannot leave the throttle pointing into freed cells.
  for (int k = 0; k < kKinds; ++k) m_delays[k] = delays->GetCell(k);
  m_bound = true;
}

int CSpeechThrottle::Allow(int kind) {
  if (kind < 0 || kind >= kKinds) return 0;
  if (m_bound && SecondsSince(m_last[kind]) < m_delays[kind]) return 0;
  m_last[kind] = Now();
  return 1;
}

int CSpeechThrottle::RepeatRule() {
  if (Now() - m_lastRepeat > kRepeatWindow)
    m_repeatCount = 0;
  else
    ++m_repeatCount;
  m_lastRepeat = Now();
  if (m_repeatCount < kRepeatsBeforeKind2) return 0;
  m_repeatCount = 0;
  return Allow(2);
}

int CSpeechThrottle::Load(CStream& stream) {
  int32_t values[kKinds + 2] = {};
  for (int32_t& value : values) stream.ReadDword(value);
  if (!stream.IsOpen() || stream.GetError() != eStreamOk) return 0;
  for (int k = 0; k < kKinds; ++k) m_last[k] = values[k];
  m_repeatCount = values[kKinds];
  m_lastRepeat = values[kKinds + 1];
  return 1;
}

int CSpeechThrottle::Save(CStream& stream) const {
  for (int32_t value : m_last) stream.WriteDword(static_cast<uint32_t>(value));
  stream.WriteDword(static_cast<uint32_t>(m_repeatCount)).WriteDword(static_cast<uint32_t>(m_lastRepeat));
  return stream.IsOpen() && stream.GetError() == eStreamOk ? 1 : 0;
}
