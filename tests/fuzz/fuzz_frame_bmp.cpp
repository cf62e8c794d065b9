// Captured frames read as the front-end check reads them, and probes of each kind checked on
// what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/front_end_check/frame_probes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFrameImage image;
  std::string error;
  if (!DecodeFrameBmp(std::vector<uint8_t>(data, data + size), &image, &error)) return 0;
  std::string report;
  CheckFrameProbes(image,
                   {ShowsProbe("pixel", image.width - 1, image.height - 1, 0), NoneOfProbe("none", 0, 0, {0, ~0u}),
                    UnlikeProbe("box", 0, 0, image.width, image.height, 0, 1, 1 << 30)},
                   &report);
  return 0;
}
