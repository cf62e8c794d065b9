// The stored form of the weather and its clouds. A weather is read aside and replaces the one
// held only when all of it was read; the strike categories are never stored.
#include <array>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/player.h"
#include "world/stored_arrays.h"
#include "world/weather.h"
#include "world/world.h"

namespace {

// The fields a cloud stores as dwords, before the owner and after it.
template <class Cloud>
auto HeadFields(Cloud& c) {
  return std::array{&c.id, &c.x, &c.y, &c.radius, &c.growth, &c.active, &c.decay, &c.intensity, &c.level, &c.direction,
                    &c.elevation};
}
template <class Cloud>
auto TailFields(Cloud& c) {
  return std::array{&c.lastUpdate, &c.age, &c.nextUpdate, &c.strength, &c.overlaps, &c.driftX, &c.driftY};
}

// A cloud read brought into the ranges its creation gives, so no division or strike meets a
// value it was not made for.
void KeepInRange(CCloud& c) {
  const bool inSquares = c.type == eCloudRain || c.type == eCloudSnow;
  if (c.type == eCloudWind)
    c.radius = 0;
  else
    c.radius = std::clamp<int32_t>(c.radius, 1, inSquares ? 31 : 127);
  for (int32_t* duration : {&c.growth, &c.active, &c.decay})
    if (*duration < 1) *duration = 1;
  c.intensity = inSquares ? std::clamp<int32_t>(c.intensity, 25, 255) : std::clamp<int32_t>(c.intensity, 1, 10);
  c.strength = std::clamp<int32_t>(c.strength, 0, c.intensity);
  if (c.type == eCloudMeteorRain) c.elevation = std::clamp<int32_t>(c.elevation, 48, 64);
}

// The 16 counters of the weather, in their stored order.
template <class Weather>
auto CounterFields(Weather& w) {
  return std::array{&w.nextId,        &w.rainCount,   &w.snowCount,        &w.stormCount,  &w.meteorCount,
                    &w.windCount,     &w.overlapping, &w.finalRefresh,     &w.refreshCountdown, &w.snowChanged,
                    &w.snowCountdown, &w.windCountdown, &w.gustX, &w.gustY, &w.gustCountdown, &w.daylightStep};
}
struct CWeatherCounters {
  int32_t values[16];
};
static_assert(std::tuple_size_v<decltype(CounterFields(std::declval<CWeather&>()))> ==
              sizeof(CWeatherCounters::values) / sizeof(int32_t));
enum { eCountersRain = 1 };  // rain, snow, storm, meteor and wind counts follow each other

// The counts of clouds by type agree with the records, as the weather keeps them.
bool CountsMatch(const CCloudArray& clouds, const CWeatherCounters& counters) {
  int32_t counts[5] = {};
  for (int i = 0; i < clouds.GetSize(); ++i) ++counts[clouds[i].type];
  for (int type = 0; type < 5; ++type)
    if (counts[type] != counters.values[eCountersRain + type]) return false;
  return true;
}

}  // namespace

int CCloud::Save(CStream& stream) const {
  WriteByte(stream, type);
  for (const int32_t* v : HeadFields(*this)) stream.WriteDword(static_cast<uint32_t>(*v));
  WriteObjectRef(stream, owner);
  stream.WriteDword(static_cast<uint32_t>(activeEnd)).WriteDword(static_cast<uint32_t>(end));
  WriteByte(stream, phase);
  for (const int32_t* v : TailFields(*this)) stream.WriteDword(static_cast<uint32_t>(*v));
  return IsStreamGood(stream);
}

int CCloud::Load(CStream& stream) {
  CCloud c;
  ReadByte(stream, c.type);
  for (int32_t* v : HeadFields(c)) stream.ReadDword(*v);
  ReadObjectRef(stream, c.owner);
  stream.ReadDword(c.activeEnd).ReadDword(c.end);
  ReadByte(stream, c.phase);
  for (int32_t* v : TailFields(c)) stream.ReadDword(*v);
  if (!IsStreamGood(stream)) return 0;
  // A type or level beyond the tables is refused.
  if (c.type > eCloudWind || c.level < 0 || c.level > 10) return 0;
  KeepInRange(c);
  *this = c;
  return 1;
}

int CCloudArray::Save(CStream& stream) {
  return SaveStoredArray(stream, *this, [](CStream& s, const CCloud& cloud) { cloud.Save(s); });
}

int CCloudArray::Load(CStream& stream) {
  return LoadStoredArray(stream, *this, [](CStream& s, CCloud& cloud) { return cloud.Load(s); });
}

int CWeather::Save(CStream& stream) {
  stream.WriteDword(m_flags);
  WriteObjectRef(stream, m_world);
  clouds.Save(stream);
  for (const int32_t* v : CounterFields(*this)) stream.WriteDword(static_cast<uint32_t>(*v));
  return IsStreamGood(stream);
}

int CWeather::Load(CStream& stream) {
  uint32_t flags = 0;
  stream.ReadDword(flags);
  CWorld* world = nullptr;
  ReadObjectRef(stream, world);
  CCloudArray loaded;
  loaded.SetSize(0, clouds.GetGrowStep(), 1);
  if (IsStreamGood(stream) && !loaded.Load(stream)) stream.SetError(eStreamMisuse);
  CWeatherCounters counters = {};
  for (int32_t& v : counters.values) stream.ReadDword(v);
  if (!IsStreamGood(stream)) return 0;
  if (!CountsMatch(loaded, counters)) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  m_flags = flags;
  if (world) m_world = world;
  clouds.SetSize(0, -1, 1);
  clouds.SetSize(loaded.GetSize(), loaded.GetGrowStep());
  for (int i = 0; i < loaded.GetSize(); ++i) clouds[i] = loaded[i];
  const auto fields = CounterFields(*this);
  for (size_t i = 0; i < fields.size(); ++i) *fields[i] = counters.values[i];
  gustX = std::clamp<int32_t>(gustX, -4, 4);
  gustY = std::clamp<int32_t>(gustY, -4, 4);
  ReadStrikeTypes();
  return 1;
}
