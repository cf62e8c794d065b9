// The weather's clouds: their creation with the clamps of each kind, their early end, and the
// per-step update that ages them, sets the wind and runs the snow, gusts and daylight.
#include "world/weather.h"

#include <algorithm>
#include <cstdint>

#include "core/math_tables.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/param_database.h"
#include "world/world.h"

namespace {

// Steps between updates of one cloud: ProcessCloud adds them to the cloud's age to get its next
// due age. Tick reuses the rain, snow and wind values to reload its shared countdowns.
constexpr int32_t kRainInterval = 40;
constexpr int32_t kSnowInterval = 60;
constexpr int32_t kWindInterval = 90;
constexpr int32_t kIdleStrikeInterval = 20;
// The two bases are numerators for DrawInterval, not intervals themselves: the larger radius times
// strength is, the shorter the wait they give.
constexpr int32_t kStormStrikeBase = 400;
constexpr int32_t kMeteorStrikeBase = 500;

// A duration of 0 is one step; so is a negative one, which would only stall the phases.
int32_t Duration(int32_t steps) { return steps < 1 ? 1 : steps; }

// Counts one step down; true when the count was 0 or less before.
bool CountDown(int32_t& countdown) {
  // The test comes before the decrement, so a countdown reloaded with 40 is next due on the 41st
  // call. Saturation keeps a count that is never reloaded from wrapping round to a large positive
  // value.
  bool due = countdown <= 0;
  countdown = SaturateInt32(int64_t{countdown} - 1);
  return due;
}

// The record count of a type handle's category; 0 for none.
int32_t CategoryCount(int32_t handle) {
  // The category is the part of the handle above its low 16 bits: 0x30005 asks for type 3.
  // Negative handles are caught first, so a negative category is never looked up.
  const CParamType* type = handle < 0 ? nullptr : GetParamType(handle >> 16);
  return type ? type->GetRecordCount() : 0;
}

}  // namespace

const uint8_t LightningStrengthTable[11][20] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 3, 3, 4, 4},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 5},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 5, 6},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7},
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6, 7, 8},
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9},
    {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10},
};

// Finds the root rounded down, one binary digit at a time, from the highest power of four that
// fits 64 bits. For 10, bit 4 leaves v = 6 and root = 4, then bit 1 leaves v = 1 and root = 3. It
// uses integers alone, so no floating-point rounding enters the result.
uint32_t IntegerSqrt(uint64_t v) {
  uint64_t root = 0;
  for (uint64_t bit = uint64_t{1} << 62; bit; bit >>= 2) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return static_cast<uint32_t>(root);
}

// The caller owns the result and gives it back through DeleteWeather. Until SetWorld has run, Tick
// and Redraw return without doing anything.
CWeather* NewWeather(CWorld* world) {
  auto* weather = new CWeather;
  weather->SetWorld(world);
  return weather;
}

void DeleteWeather(CWeather* weather) { delete weather; }

// Depends on phase, which ProcessCloud sets just before asking. Growth rises from 0 to intensity
// and decay falls back to 0 at end: with intensity 10, growth 100, decay 100 and end 300, age 35
// gives 3 and age 270 also gives 3. The products are 64-bit so that large ages cannot overflow,
// and AddCloud keeps both divisors at 1 or more.
int32_t CCloud::CurrentStrength() const {
  int64_t value = intensity;
  if (phase == eCloudGrowing) {
    if (age <= growth) value = int64_t{intensity} * age / growth;
  } else if (phase == eCloudDecaying) {
    value = int64_t{intensity} * (int64_t{end} - age) / decay;
  }
  // Only a cloud read with ages out of order reaches beyond these.
  return static_cast<int32_t>(value < 0 ? 0 : value > intensity ? (intensity < 0 ? 0 : intensity) : value);
}

// The strike types are looked up once here, so parameters that change later take effect only after
// another ReadStrikeTypes call.
CWeather::CWeather() { ReadStrikeTypes(); }

void CWeather::ReadStrikeTypes() {
  lightningType = GetSpecialUpdateValue(3);
  lightningTypeCount = CategoryCount(lightningType);
  meteorType = GetSpecialUpdateValue(4);
  meteorTypeCount = CategoryCount(meteorType);
}

int32_t CWeather::TakeId() {
  int32_t id = nextId;
  nextId = static_cast<int32_t>(static_cast<uint32_t>(nextId) + 1);  // wraps rather than overflows
  return id;
}

// Turns the three durations into ages: growth 100, active 200 and decay 50 give activeEnd 300 and
// end 350. An id of -1 asks for a fresh one. The returned reference points into the cloud list, so
// finish with it before adding or removing another cloud.
CCloud& CWeather::AddCloud(uint8_t type, int32_t growth, int32_t active, int32_t decay, int32_t id) {
  CCloud cloud;
  cloud.type = type;
  cloud.id = id == -1 ? TakeId() : id;
  cloud.growth = Duration(growth);
  cloud.active = Duration(active);
  cloud.decay = Duration(decay);
  cloud.activeEnd = SaturateInt32(int64_t{cloud.growth} + cloud.active);
  cloud.end = SaturateInt32(int64_t{cloud.activeEnd} + cloud.decay);
  clouds.Add(cloud);
  return clouds[clouds.GetSize() - 1];
}

CCloud& CWeather::AddCover(uint8_t type, int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active,
                           int32_t decay, int32_t intensity, int32_t id) {
  CCloud& cloud = AddCloud(type, growth, active, decay, id);
  // Rain and snow live in the squares of the cloud map.
  cloud.x = x / 4;
  cloud.y = y / 4;
  // Clamping before the division keeps the radius between 1 and 31 map squares, never 0.
  cloud.radius = std::clamp<int32_t>(radius, 4, 127) / 4;
  // Scales the 1 to 10 setting to 25 to 255, so 5 becomes 127. Storms, meteor rain and wind keep
  // the plain 1 to 10.
  cloud.intensity = std::clamp<int32_t>(intensity, 1, 10) * 255 / 10;
  cloud.nextUpdate = type == eCloudRain ? kRainInterval : kSnowInterval;
  ++(type == eCloudRain ? rainCount : snowCount);
  UpdateOverlaps();
  return cloud;
}

int CWeather::Rain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                   int32_t intensity, int32_t id) {
  AddCover(eCloudRain, x, y, radius, growth, active, decay, intensity, id);
  return 1;
}

int CWeather::Snow(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                   int32_t intensity) {
  AddCover(eCloudSnow, x, y, radius, growth, active, decay, intensity, -1);
  return 1;
}

int CWeather::Storm(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                    int32_t rainIntensity, int32_t frequency, int32_t level, CPlayer* owner) {
  // One id is taken up front and given to both the rain and the lightning cloud, which is how
  // RemoveCloud finds the second when it ends the first.
  int32_t id = TakeId();
  Rain(x, y, radius, growth, active, decay, rainIntensity, id);
  return StormCloud(x, y, radius, growth, active, decay, frequency, level, id, owner);
}

int CWeather::StormCloud(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                         int32_t frequency, int32_t level, int32_t id, CPlayer* owner) {
  CCloud& cloud = AddCloud(eCloudLightning, growth, active, decay, id);
  cloud.x = x;
  cloud.y = y;
  cloud.radius = std::clamp<int32_t>(radius, 1, 127);
  cloud.intensity = std::clamp<int32_t>(frequency, 1, 10);
  cloud.level = std::clamp<int32_t>(level, 1, 10);
  cloud.owner = owner;
  cloud.nextUpdate = kIdleStrikeInterval;
  ++stormCount;
  return 1;
}

int CWeather::MeteorRain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                         int32_t frequency, int32_t level, int32_t direction, int32_t elevation, CPlayer* owner) {
  // The direction is drawn before the elevation.
  int32_t heading = direction == -1 ? (GameGenerator.Next() & 0xFF) : (direction & 0xFF);
  // Both ways stay within 48 to 64. A generator number is used only for a value passed as -1, so
  // the arguments decide how far the shared random sequence advances.
  int32_t steep = elevation == -1 ? 48 + GameGenerator.Next() % 17 : std::clamp<int32_t>(elevation, 48, 64);
  CCloud& cloud = AddCloud(eCloudMeteorRain, growth, active, decay, -1);
  cloud.x = x;
  cloud.y = y;
  cloud.radius = std::clamp<int32_t>(radius, 1, 127);
  cloud.intensity = std::clamp<int32_t>(frequency, 1, 10);
  cloud.level = std::clamp<int32_t>(level, 1, 10);
  cloud.direction = heading;
  cloud.elevation = steep;
  cloud.owner = owner;
  cloud.nextUpdate = kIdleStrikeInterval;
  ++meteorCount;
  return 1;
}

int CWeather::Wind(int32_t growth, int32_t active, int32_t decay, int32_t strength, int32_t direction) {
  CCloud& cloud = AddCloud(eCloudWind, growth, active, decay, -1);
  cloud.intensity = std::clamp<int32_t>(strength, 1, 10);
  cloud.direction = direction & 0xFF;
  cloud.nextUpdate = kWindInterval;
  return ++windCount;
}

// Ends early the rain, snow or lightning cloud over the point that has the most active time left
// since its last update; the first found wins a tie. Wind and meteor rain are passed over. Returns
// 0 when no cloud qualifies.
int CWeather::RemoveCloud(int32_t x, int32_t y) {
  int chosen = -1;
  int64_t best = -1;
  for (int i = 0; i < clouds.GetSize(); ++i) {
    const CCloud& c = clouds[i];
    int64_t dx = 0, dy = 0;
    // Rain and snow were stored divided by 4, so the point is divided the same way before
    // comparing.
    if (c.type == eCloudRain || c.type == eCloudSnow) {
      dx = int64_t{c.x} - x / 4;
      dy = int64_t{c.y} - y / 4;
    } else if (c.type == eCloudLightning) {
      dx = int64_t{c.x} - x;
      dy = int64_t{c.y} - y;
    } else {
      continue;
    }
    // The root is rounded down, so the edge is slightly generous: offsets 5 and 3 give 5 and still
    // lie within radius 5.
    if (IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)) > static_cast<uint32_t>(c.radius)) continue;
    int64_t left = int64_t{c.activeEnd} - c.lastUpdate;
    if (left > best) {
      best = left;
      chosen = i;
    }
  }
  if (chosen < 0) return 0;
  int partner = -1;
  for (int i = 0; i < clouds.GetSize() && partner < 0; ++i) {
    if (i != chosen && clouds[i].id == clouds[chosen].id) partner = i;
  }
  for (int i : {chosen, partner}) {
    if (i < 0) continue;
    CCloud& c = clouds[i];
    if (c.age < c.activeEnd) {
      // The cloud is not deleted but moved to the start of its decay, so it fades out. One already
      // decaying skips half of what remains: age 200 with end 300 becomes 250.
      c.age = c.activeEnd;
    } else if (c.age < c.end) {
      c.age = SaturateInt32(c.age + (int64_t{c.end} - c.age) / 2);
    } else {
      continue;
    }
    // Tick raises the age by one and then tests for equality, so this makes the cloud due on the
    // very next step, unless a shared refresh is setting the pace.
    c.nextUpdate = SaturateInt32(int64_t{c.age} + 1);
  }
  return 1;
}

// Needs a strength other than 0, which ProcessCloud checks before calling. With n = 400, radius 5
// and strength 4, q is 20 and a non-negative draw gives 10 to 29 steps. When q is 1 or less the
// answer is 1 and no random number is used.
int32_t CWeather::DrawInterval(int32_t n, const CCloud& cloud) {
  int32_t q = n / (cloud.radius * cloud.strength);
  return q <= 1 ? 1 : GameGenerator.Next() % q + q / 2;
}

// Returns false when the cloud has ended and been removed; Tick must then handle the same index
// again. The phase is worked out only here, so a cloud past its end stays listed until it is next
// due.
bool CWeather::ProcessCloud(int index, bool refreshStep, int32_t* windX, int32_t* windY) {
  CCloud& c = clouds[index];
  if (c.age < c.growth) {
    c.phase = eCloudGrowing;
  } else if (c.age < c.activeEnd) {
    c.phase = eCloudActive;
  } else if (c.age < c.end) {
    c.phase = eCloudDecaying;
  } else {
    // Must run before RemoveAt, after which c no longer refers to this cloud.
    OnCloudEnded(c);
    clouds.RemoveAt(index);
    UpdateOverlaps();
    return false;
  }
  int32_t interval = 1;
  switch (c.type) {
    case eCloudRain:
    case eCloudSnow:
      DriftCloud(c, refreshStep);
      interval = c.type == eCloudRain ? kRainInterval : kSnowInterval;
      break;
    case eCloudLightning:
    case eCloudMeteorRain:
      c.strength = c.CurrentStrength();
      if (c.strength == 0) {
        interval = kIdleStrikeInterval;
      } else if (c.type == eCloudLightning) {
        StormStrike(c);
        interval = DrawInterval(kStormStrikeBase, c);
      } else {
        MeteorRainStrike(c);
        interval = DrawInterval(kMeteorStrikeBase, c);
      }
      break;
    case eCloudWind:
      c.strength = c.CurrentStrength();
      *windX += static_cast<int32_t>(SinTable[c.direction & 0xFF] * static_cast<float>(c.strength));
      *windY -= static_cast<int32_t>(CosTable[c.direction & 0xFF] * static_cast<float>(c.strength));
      interval = kWindInterval;
      break;
  }
  c.lastUpdate = c.age;
  c.nextUpdate = SaturateInt32(int64_t{c.age} + interval);
  return true;
}

// Scales the summed wind to one and a half times its length, at most 15, keeping its direction.
// Sums 3 and 4 have length 5, so the speed is 7 and the parts are 4 and 5. Length 0 gives no wind
// and avoids the division.
void CWeather::SetWindFromSums(int32_t sx, int32_t sy) {
  int64_t length = IntegerSqrt(static_cast<uint64_t>(int64_t{sx} * sx + int64_t{sy} * sy));
  int32_t s = static_cast<int32_t>(length * 15 / 10 > 15 ? 15 : length * 15 / 10);
  int32_t wx = length > 0 ? static_cast<int32_t>(s * int64_t{sx} / length) : 0;
  int32_t wy = length > 0 ? static_cast<int32_t>(s * int64_t{sy} / length) : 0;
  m_world->wind[0] = m_world->gust[0] = wx;
  m_world->wind[1] = m_world->gust[1] = wy;
  m_world->wind[2] = m_world->gust[2] = s;
}

void CWeather::FollowDaylight() {
  int32_t step = static_cast<int32_t>((DayClock >> 6) & 0xFF);
  // Dropping the two low bits means daylight is recomputed only when the step enters another group
  // of four: 5 to 7 changes nothing, 7 to 8 does.
  if (((step ^ daylightStep) & ~3) == 0) return;
  daylightStep = step;
  int32_t value = ComputeDaylightValue();
  if (value != m_world->daylightValue) m_world->SetDaylightValue(value);
}

int CWeather::Tick() {
  if (!m_world) return 1;
  // Fixed for the whole step: finalRefresh may be cleared just below, yet the loop must still
  // treat rain and snow as refreshed together.
  bool refresh = overlapping || finalRefresh;
  bool refreshStep = false;
  if (refresh && CountDown(refreshCountdown)) {
    finalRefresh = 0;
    refreshCountdown = rainCount > 0 ? kRainInterval : kSnowInterval;
    // The map is emptied once, before the loop, and every rain and snow cloud is then processed in
    // this same step.
    ClearCloudMap();
    refreshStep = true;
  }
  bool windStep = false;
  int32_t sx = 0, sy = 0;
  if (windCount > 0 && CountDown(windCountdown)) {
    windCountdown = kWindInterval;
    // Wind is rebuilt from nothing, since all wind clouds add to the same sums in this step. If
    // none contributes, the wind stays at zero.
    for (int i = 0; i < 3; ++i) m_world->wind[i] = m_world->gust[i] = 0;
    windStep = true;
  }
  for (int i = 0; i < clouds.GetSize();) {
    CCloud& c = clouds[i];
    c.age = SaturateInt32(int64_t{c.age} + 1);
    bool due = false;
    if ((c.type == eCloudRain || c.type == eCloudSnow) && refresh)
      due = refreshStep;
    else if (c.type == eCloudWind)
      due = windStep;
    else
      due = c.age == c.nextUpdate;
    // A cloud that ended leaves its place to the next one.
    if (!due || ProcessCloud(i, refreshStep, &sx, &sy)) ++i;
  }
  if (windStep) SetWindFromSums(sx, sy);
  if (CountDown(snowCountdown)) {
    snowCountdown = kSnowInterval;
    // Passes go on after the last snow cloud has gone, until one returns 0.
    if (snowCount > 0 || snowChanged) snowChanged = SnowPass();
  }
  if (CountDown(gustCountdown)) {
    gustCountdown = 20;
    Gust();
  }
  FollowDaylight();
  return 1;
}

// Does not check for a world; Tick and Redraw do so before calling.
void CWeather::ClearCloudMap() { m_world->ClearCloudMap(); }

void CWeather::Redraw() {
  if (!m_world) return;
  ClearCloudMap();
  // Each disc as the last update painted it; the clouds themselves stay as they are.
  for (int i = 0; i < clouds.GetSize(); ++i) {
    const CCloud& c = clouds[i];
    if (c.type == eCloudRain || c.type == eCloudSnow) AddCloudDisc(c.x, c.y, c.radius, c.strength);
  }
}
