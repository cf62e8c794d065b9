// One model for every name, with no points, footprints or frames to speak of: for tests and
// benchmarks whose objects need a model but never look at it.
#pragma once

#include <cstdint>

#include "world/object_services.h"

namespace vt_test {

class CPlainModels : public CModelServices {
 public:
  CObjectModel* GetObjectModel(const char* name) override { return reinterpret_cast<CObjectModel*>(&m_handle); }
  void ReleaseObjectModel(CObjectModel* model) override {}
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override {
    return 0;
  }
  int GetLoopFrameCount(const CObjectModel* model) override { return 1; }
  int GetChannelFrameCount(const CObjectModel* model, int channel) override { return 0; }
  uint32_t GetFootprint(const CObjectModel* model, int sector) override { return 0; }
  uint64_t GetLinkMask(const CObjectModel* model, int sector) override { return 0; }
  void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) override {}
  int GetModelHeight(const CObjectModel* model) override { return 0; }

 private:
  char m_handle = 0;
};

}  // namespace vt_test
