// The weather of a world: rain, snow, storm and meteor-rain clouds, wind, single lightning bolts
// and meteors, as the world's operations and the mission natives command them.
#pragma once

#include <cstdint>

class CGameObject;

// Positions and radii in cells, durations in steps; owner is the object the strikes are
// credited to, or null.
class CWeather {
 public:
  virtual ~CWeather() = default;

  // A new cloud id when id is -1.
  virtual int Rain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                   int32_t intensity, int32_t id) = 0;
  virtual int Snow(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                   int32_t intensity) = 0;
  virtual int Storm(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                    int32_t rainIntensity, int32_t frequency, int32_t level, CGameObject* owner) = 0;
  virtual int MeteorRain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                         int32_t frequency, int32_t level, int32_t direction, int32_t elevation,
                         CGameObject* owner) = 0;
  // The number of wind records.
  virtual int Wind(int32_t growth, int32_t active, int32_t decay, int32_t strength, int32_t direction) = 0;
  virtual int RemoveCloud(int32_t x, int32_t y) = 0;
  virtual int Lighting(int32_t x, int32_t y, int32_t strength, CGameObject* owner) = 0;
  virtual int Meteor(int32_t x, int32_t y, int32_t strength, CGameObject* owner) = 0;

  // Rain clouds are in the sky; snow clouds are.
  virtual bool IsRaining() const = 0;
  virtual bool IsSnowing() const = 0;
};
