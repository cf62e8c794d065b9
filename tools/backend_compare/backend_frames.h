// One frame of the demo scene drawn on each back end as the start-up opens it, and the
// comparisons of those frames: exact against recorded hashes, tolerant between back ends.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/image_compare.h"

namespace backend_compare {

constexpr int kFrameWidth = 640, kFrameHeight = 480;

// 1 OpenGL, 2 Glide, 3 Direct3D: the name used in reports, hash files and image names.
const char* BackEndName(int deviceType);

// Heap allocations between a start and a stop: the engine's own, and those made inside the
// device layers (the system's OpenGL, the Direct3D and Glide stand-ins), which a real driver
// would make. Defined by the program that links the counting allocator (heap_count.cpp).
struct AllocationCount {
  int engine = -1, device = -1;
};
void StartAllocationCount();
AllocationCount StopAllocationCount();

// One back end's demo frame, and what an identical second frame did: its heap allocations
// between RenderBeginFrame and RenderEndFrame, and whether it read back the same.
struct CapturedFrame {
  vt_test::TestImage frame;
  AllocationCount secondFrameAllocations;
  bool secondFrameSame = false;
  // The screen-quad calibration run after the frames: the eight adjustments it chose (nearest
  // filtering's xy left and right, uv left and right, then linear filtering's) and whether it
  // finished.
  float adjustments[8] = {};
  bool calibrated = false;
};
// Whether the calibration chose each adjustment among its candidates' offsets of that kind: xy
// -0.5, 0 or 0.5, uv about -1/64, 0 or 1/64.
bool AdjustmentsInBounds(const float* adjustments);

// Makes a private settings root naming the back end, lists and opens its device through the
// start-up's enumeration and the graphics device open, draws the demo frame twice, reads each
// back (pixels 0xAABBGGRR, rows from the top), runs the screen-quad calibration and closes the
// device. False with `error` set when
// the device is not listed or does not open.
bool CaptureDemoFrame(int deviceType, CapturedFrame* captured, std::string* error);

// FNV-1a over the frame's red, green and blue bytes.
uint64_t FrameHash(const vt_test::TestImage& frame);

// The recorded hashes: lines "<name> <hash in hex>"; '#' starts a comment.
std::map<std::string, uint64_t> ReadHashes(const std::string& path);
bool WriteHashes(const std::string& path, const std::map<std::string, uint64_t>& hashes);

// The reference frame of a back end beside the hash file: the frame's red, green and blue bytes,
// rows from the top, as a zlib-compressed PPM ("P6 640 480 255"). Read refuses any other size.
bool WriteReference(const std::string& path, const vt_test::TestImage& frame);
bool ReadReference(const std::string& path, vt_test::TestImage* frame);

// Where two frames of one size differ in red, green or blue at all: the count, the first pixel
// (rows from the top) and the rectangle around them.
struct ExactDifference {
  int pixels = 0, firstX = -1, firstY = -1, x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};
ExactDifference CompareExactly(const vt_test::TestImage& image, const vt_test::TestImage& reference);

// The largest red, green or blue step between two pixels.
int Step(uint32_t a, uint32_t b);
// Pixels with a 4-neighbour more than `step` away in a channel: where a rasterizer's rounding of
// an edge (pixel centres) may move colour by a pixel. Smooth shading stays in the comparison.
std::vector<uint8_t> ColourEdges(const vt_test::TestImage& image, int step);

// A tolerant comparison: pixels outside the colour edges of `reference` whose red, green or blue
// step exceeds `tolerance`; the largest step and the first such pixel. An edge is a step beyond
// the tolerance between neighbours, where an edge moved by one pixel would exceed it.
struct FrameDifference {
  int overTolerance = 0, counted = 0, largestStep = 0, firstX = -1, firstY = -1;
};
FrameDifference CompareFrames(const vt_test::TestImage& image, const vt_test::TestImage& reference, int tolerance);
// Per channel |a - b| x 8, clamped to 255: a picture of where two frames differ.
vt_test::TestImage DifferenceImage(const vt_test::TestImage& a, const vt_test::TestImage& b);

}  // namespace backend_compare
