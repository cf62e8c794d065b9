// The headless run's models: what the world asks of each model the demo data names (heights,
// footprints, extents, frame counts, mount, aim, effect and anchor points), answered without the
// graphics layer. The values are those the demo's meshes give when loaded; the app's demo model
// test checks them against the loaded models.
#pragma once

#include <cstdint>

#include "world/object_services.h"

// One attachment point in use, in the model's own frame (1/256 units).
struct CDemoModelPoint {
  int index = -1;  // -1 ends the list
  int16_t x = 0, y = 0, z = 0;
  uint8_t heading = 0, halfArc = 0;
};

struct CDemoModelFacts {
  const char* name;
  uint16_t frames[4];    // per animation channel
  int16_t heights[16];   // the 4 x 4 cell heights, row by row
  uint32_t footprints[4];
  uint64_t linkMasks[4];
  uint16_t extents[4];   // front, left, right, back
  CDemoModelPoint points[8];
};

// The models by name (without regard to case); a name the demo data does not hold answers as the
// fallback box "XXDEFAULT", as the model cache does.
class CDemoModels : public CModelServices {
 public:
  CObjectModel* GetObjectModel(const char* name) override;
  void ReleaseObjectModel(CObjectModel* model) override {}
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override;
  int RotateAttachPointQuarter(const CObjectModel* model, int index, int quarter, CPosition* out) override;
  int GetLoopFrameCount(const CObjectModel* model) override { return GetChannelFrameCount(model, 0); }
  int GetOneShotFrameCount(const CObjectModel* model) override { return GetChannelFrameCount(model, 1); }
  int GetChannelFrameCount(const CObjectModel* model, int channel) override;
  uint32_t GetFootprint(const CObjectModel* model, int sector) override;
  uint64_t GetLinkMask(const CObjectModel* model, int sector) override;
  void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) override;
  int GetModelHeight(const CObjectModel* model) override;
  void GetFootprintHeights(const CObjectModel* model, uint16_t heights[16]) override;
  int GetMountAngles(const CObjectModel* model, int index, uint8_t* centre, uint8_t* halfArc) override;

  // The facts of a model handed out.
  static const CDemoModelFacts* Of(const CObjectModel* model) {
    return reinterpret_cast<const CDemoModelFacts*>(model);
  }
};
