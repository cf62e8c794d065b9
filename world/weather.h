// The weather of a world: rain, snow, storm and meteor-rain clouds and winds, aged through their
// phases, painted into the cloud map, drifting with the wind, striking with lightning and meteors,
// and the snow on the objects under them.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "world/position.h"

class CGameObject;
class CPlayer;
class CStream;
class CWorld;

// Cloud types.
enum : uint8_t {
  eCloudRain = 0,
  eCloudSnow = 1,
  eCloudLightning = 2,
  eCloudMeteorRain = 3,
  eCloudWind = 4,
};

// Cloud phases.
enum : uint8_t {
  eCloudGrowing = 0,
  eCloudActive = 1,
  eCloudDecaying = 2,
};

// The strike strengths per strength level (rows 0 to 10); a strike takes entry rand % 20.
extern const uint8_t LightningStrengthTable[11][20];

// One cloud. Rain and snow lie in squares of the cloud map, lightning and meteor rain in cells;
// a wind has no place. The owner is the player the strikes are credited to (not counted).
struct CCloud {
  uint8_t type = 0;
  int32_t id = 0;
  int32_t x = 0, y = 0;
  int32_t radius = 0;
  int32_t growth = 0, active = 0, decay = 0;
  int32_t intensity = 0;  // cover, strike frequency or wind strength
  int32_t level = 0;      // strike strength level
  int32_t direction = 0;  // heading byte the meteors come from, or the wind blows toward
  int32_t elevation = 0;
  CPlayer* owner = nullptr;
  int32_t activeEnd = 0, end = 0;
  uint8_t phase = 0;
  int32_t lastUpdate = 0;
  int32_t age = 0;
  int32_t nextUpdate = 0;
  int32_t strength = 0;
  int32_t overlaps = 0;
  int32_t driftX = 0, driftY = 0;  // in 1/1024 square

  // The stored form. Load refuses (0) a type or level out of range and brings a radius, a
  // duration or an intensity into the range creation gives.
  int Load(CStream& stream);
  int Save(CStream& stream) const;
  // The current strength by phase and age, 0 to the intensity.
  int32_t CurrentStrength() const;
};

// Clouds by value; new records start zeroed, with no owner.
class CCloudArray : public CGrowableArray<CCloud> {
 public:
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
};

class CWeather : public CFlagObject {
 public:
  // Reads the lightning and meteor categories from the parameter database.
  CWeather();
  uint32_t GetClassId() const override { return 0; }
  // Loading replaces every cloud and reads the categories again.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  ~CWeather() override = default;

  void SetWorld(CWorld* world) { m_world = world; }
  CWorld* GetWorld() const { return m_world; }

  // Creation: positions and radii in cells, durations in steps, intensities 1..10. Rain takes a
  // new id when id is -1. 1.
  virtual int Rain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                   int32_t intensity, int32_t id);
  virtual int Snow(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                   int32_t intensity);
  // A rain cloud and a lightning cloud under one id.
  virtual int Storm(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                    int32_t rainIntensity, int32_t frequency, int32_t level, CPlayer* owner);
  int StormCloud(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                 int32_t frequency, int32_t level, int32_t id, CPlayer* owner);
  // Direction and elevation -1 are drawn.
  virtual int MeteorRain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                         int32_t frequency, int32_t level, int32_t direction, int32_t elevation, CPlayer* owner);
  // The number of wind records.
  virtual int Wind(int32_t growth, int32_t active, int32_t decay, int32_t strength, int32_t direction);
  // Ends the rain, snow or lightning cloud at the cell early (its storm partner too); 1 when one
  // was found.
  virtual int RemoveCloud(int32_t x, int32_t y);
  // One lightning bolt or meteor onto the cell; 0 for a cell outside the world's area.
  virtual int Lighting(int32_t x, int32_t y, int32_t strength, CPlayer* owner);
  virtual int Meteor(int32_t x, int32_t y, int32_t strength, CPlayer* owner);

  virtual bool IsRaining() const { return rainCount > 0; }
  virtual bool IsSnowing() const { return snowCount > 0; }

  // One simulation step. 1.
  int Tick();
  // The cloud map cleared and every rain and snow cloud stamped where it is (after a load).
  void Redraw();

  // Cloud map painting (weather_sky.cpp): a disc of cover added (clamped to 0..255) or set.
  void AddCloudDisc(int32_t cx, int32_t cy, int32_t r, int32_t v) { PaintDisc(cx, cy, r, v, true); }
  void SetCloudDisc(int32_t cx, int32_t cy, int32_t r, int32_t v) { PaintDisc(cx, cy, r, v, false); }
  void DriftCloud(CCloud& cloud, bool additive);
  void UpdateOverlaps();
  void OnCloudEnded(const CCloud& cloud);
  // Snow gathers under cover and melts elsewhere; whether any object changed.
  int SnowPass();
  void Gust();

  // Strikes (weather_strikes.cpp).
  void StormStrike(const CCloud& cloud);
  void MeteorRainStrike(const CCloud& cloud);
  // The highest cell around (px, py) within a drawn reach; its height, 0 when none is above 0.
  int32_t FindStrikePoint(int32_t* px, int32_t* py);
  void SpawnLightning(const CPosition& position, int32_t index, CPlayer* owner);
  void SpawnMeteor(const CPosition& start, const CPosition& target, int32_t index, CPlayer* owner);

  CCloudArray clouds;
  int32_t nextId = 0;
  int32_t rainCount = 0;
  int32_t snowCount = 0;
  int32_t stormCount = 0;
  int32_t meteorCount = 0;
  int32_t windCount = 0;
  int32_t overlapping = 0;
  int32_t finalRefresh = 0;
  int32_t refreshCountdown = 0;
  int32_t snowChanged = 0;
  int32_t snowCountdown = 60;
  int32_t windCountdown = 90;
  int32_t gustX = 0, gustY = 0;
  int32_t gustCountdown = 20;
  int32_t daylightStep = -1;
  // Not stored: read from the parameter database.
  int32_t lightningType = -1;
  int32_t lightningTypeCount = 0;
  int32_t meteorType = -1;
  int32_t meteorTypeCount = 0;

 private:
  void ReadStrikeTypes();
  // The next cloud id.
  int32_t TakeId();
  CCloud& AddCloud(uint8_t type, int32_t growth, int32_t active, int32_t decay, int32_t id);
  // A rain or snow cloud.
  CCloud& AddCover(uint8_t type, int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                   int32_t intensity, int32_t id);
  // Processes one cloud; false when it ended and was removed.
  bool ProcessCloud(int index, bool refreshStep, int32_t* windX, int32_t* windY);
  int32_t DrawInterval(int32_t n, const CCloud& cloud);
  void SetWindFromSums(int32_t sx, int32_t sy);
  void FollowDaylight();
  void PaintDisc(int32_t cx, int32_t cy, int32_t r, int32_t v, bool add);
  void ClearCloudMap();

  CWorld* m_world = nullptr;
};

// trunc(sqrt(v)), exact for every value.
uint32_t IntegerSqrt(uint64_t v);

// The value held to the 32-bit range: the sums of a cloud read from a saved world may hold any.
constexpr int32_t SaturateInt32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The weather each world makes and frees, for the world's hooks.
CWeather* NewWeather(CWorld* world);
void DeleteWeather(CWeather* weather);
