// The demo frame captured on each back end through the start-up's own device listing and open,
// and the comparisons of the captured frames.
#include "tools/backend_compare/backend_frames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <zlib.h>

#include "core/math_tables.h"
#include "graphics/device_list.h"
#include "graphics/device_open.h"
#include "graphics/graphics_clock.h"
#include "graphics/quad_calibration.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "tests/support/demo_scene.h"
#include "tools/backend_compare/backend_session.h"

namespace backend_compare {
namespace {

vt_test::TestImage ReadFrame() {
  vt_test::TestImage frame(kFrameWidth, kFrameHeight);
  // The right and bottom edges are inclusive, hence the - 1. The image must already have its full
  // size, because the pixels are written straight into its buffer.
  RendererOps.RenderReadPixels(0, 0, kFrameWidth - 1, kFrameHeight - 1, frame.pixels.data());
  return frame;
}

void DrawDemoFrames(CapturedFrame* captured) {
  BuildMathTables();
  vt_test::TestTerrain terrain;
  vt_test::DemoScene scene(terrain);
  DrawDemoFrame(scene);
  captured->frame = ReadFrame();
  // The count covers the second drawing alone. Whatever the first frame sets up once is already
  // there, and the image that ReadFrame allocates comes after the count has stopped.
  StartAllocationCount();
  DrawDemoFrame(scene);
  captured->secondFrameAllocations = StopAllocationCount();
  vt_test::TestImage second = ReadFrame();
  // Compares whole pixels, including the top byte that the other comparisons here leave out.
  captured->secondFrameSame = second.pixels == captured->frame.pixels;
}

void NoSleep(uint32_t) {}

// The calibration on the open device without its waits; the adjustments start outside every
// candidate, so that one left unchosen shows.
void Calibrate(CapturedFrame* captured) {
  // The plain four come first, then the blurred four, each in the order xy left, xy right, uv
  // left, uv right. AdjustmentsInBounds relies on this order when it picks the candidate's value
  // by i % 4.
  float* a[8] = {&RendererOps.adjustXYLeft,       &RendererOps.adjustXYRight,       &RendererOps.adjustUVLeft,
                 &RendererOps.adjustUVRight,      &RendererOps.adjustBluredXYLeft,  &RendererOps.adjustBluredXYRight,
                 &RendererOps.adjustBluredUVLeft, &RendererOps.adjustBluredUVRight};
  for (float* v : a) *v = 7.0f;
  // A pending adjustment is what the calibration works off; it counts as done when this is 0
  // afterwards.
  autoAdjustPending = 1;
  SetGraphicsSleep(NoSleep);
  CalibrateQuadAdjustments();
  // The sleep function is global, so the replacement is taken out as soon as the calibration
  // returns.
  SetGraphicsSleep(nullptr);
  captured->calibrated = autoAdjustPending == 0;
  for (int i = 0; i < 8; ++i) captured->adjustments[i] = *a[i];
}

}  // namespace

// Each adjustment is looked up on its own, so the eight may come from different candidates. The
// floats are compared exactly, which works for values copied from a candidate. Entry 5, for
// example, is 5 % 4 = 1 and must equal some candidate's xyRight.
bool AdjustmentsInBounds(const float* adjustments) {
  for (int i = 0; i < 8; ++i) {
    bool found = false;
    for (int k = 0; k < kQuadCandidates && !found; ++k) {
      CQuadCandidate q = QuadCandidate(k);
      const float offered[4] = {q.xyLeft, q.xyRight, q.uvLeft, q.uvRight};
      found = adjustments[i] == offered[i % 4];
    }
    if (!found) return false;
  }
  return true;
}

// The largest difference in any of the three low bytes; the top byte is ignored. For 0x102030 and
// 0x152010 the differences are 32, 0 and 5, so the answer is 32. The casts to int matter, as an
// unsigned difference would wrap round.
int Step(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int k = 0; k < 3; ++k)
    largest = std::max(largest, std::abs(static_cast<int>(a >> (8 * k) & 0xFF) - static_cast<int>(b >> (8 * k) & 0xFF)));
  return largest;
}

// A pixel is marked when one of its four direct neighbours differs by more than step. Both sides
// of a border are marked, so an edge is two pixels wide. The bounds tests come first in each pair
// and keep At inside the image.
std::vector<uint8_t> ColourEdges(const vt_test::TestImage& image, int step) {
  std::vector<uint8_t> edges(image.pixels.size(), 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.At(x, y);
      bool edge = (x > 0 && Step(p, image.At(x - 1, y)) > step) ||
                  (x + 1 < image.width && Step(p, image.At(x + 1, y)) > step) ||
                  (y > 0 && Step(p, image.At(x, y - 1)) > step) ||
                  (y + 1 < image.height && Step(p, image.At(x, y + 1)) > step);
      edges[static_cast<size_t>(y) * image.width + x] = edge;
    }
  return edges;
}

const char* BackEndName(int deviceType) {
  switch (deviceType) {
    case eDeviceOpenGL: return "OpenGL";
    case eDeviceGlide: return "Glide";
    case eDeviceDirect3D: return "Direct3D";
    default: return "none";
  }
}

bool CaptureDemoFrame(int deviceType, CapturedFrame* captured, std::string* error) {
  CBackEndSession session(deviceType, kFrameWidth, kFrameHeight);
  if (!session.Open(error)) return false;
  // The frames are drawn before the calibration, which overwrites the renderer's adjustment values
  // and could change the picture.
  DrawDemoFrames(captured);
  Calibrate(captured);
  return true;
}

// Mixes in the low, second and third byte of each pixel in turn and leaves out the top one. Saved
// hashes compare only as long as the start value, the multiplier and this order stay as they are.
uint64_t FrameHash(const vt_test::TestImage& frame) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : frame.pixels)
    for (int k = 0; k < 3; ++k) h = (h ^ (p >> (8 * k) & 0xFF)) * 1099511628211ull;
  return h;
}

// A file that cannot be opened gives an empty map. Blank lines, lines starting with # and lines
// with fewer than two fields are skipped; a name given twice keeps its last hash.
std::map<std::string, uint64_t> ReadHashes(const std::string& path) {
  std::map<std::string, uint64_t> hashes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hex;
    if (fields >> name >> hex) hashes[name] = std::strtoull(hex.c_str(), nullptr, 16);
  }
  return hashes;
}

bool WriteHashes(const std::string& path, const std::map<std::string, uint64_t>& hashes) {
  std::ofstream out(path);
  out << "# The demo frame's hash per back end (FNV-1a over red, green, blue); rewritten by\n"
         "# scripts/compare-backends --update.\n";
  for (const auto& [name, hash] : hashes) {
    // Sixteen digits and the closing zero need 17 bytes. The leading zeros keep the hashes at one
    // width, and the map writes the names in sorted order.
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    out << name << ' ' << hex << '\n';
  }
  return static_cast<bool>(out);
}


namespace {

std::string PpmHeader() { return "P6\n" + std::to_string(kFrameWidth) + " " + std::to_string(kFrameHeight) + "\n255\n"; }

}  // namespace

bool WriteReference(const std::string& path, const vt_test::TestImage& frame) {
  // The header always states the fixed frame size, so an image of another size would be described
  // wrongly.
  if (frame.width != kFrameWidth || frame.height != kFrameHeight) return false;
  std::string ppm = PpmHeader();
  for (uint32_t p : frame.pixels)
    for (int k = 0; k < 3; ++k) ppm.push_back(static_cast<char>(p >> (8 * k) & 0xFF));
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(ppm.size())));
  // Goes in as the room available and comes back as the bytes used; only that many are written.
  // compressBound gives the largest size the result can need.
  uLongf size = static_cast<uLongf>(packed.size());
  if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(ppm.data()), static_cast<uLong>(ppm.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

bool ReadReference(const std::string& path, vt_test::TestImage* frame) {
  std::ifstream in(path, std::ios::binary);
  std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string header = PpmHeader();
  // The buffer has exactly the size of a valid picture. Data that unpacks to more does not fit and
  // fails, and data that unpacks to less is caught by the size comparison. The output frame is not
  // touched until all checks have passed.
  std::string ppm(header.size() + 3u * kFrameWidth * kFrameHeight, '\0');
  uLongf size = static_cast<uLongf>(ppm.size());
  if (packed.empty() || uncompress(reinterpret_cast<Bytef*>(ppm.data()), &size,
                                   reinterpret_cast<const Bytef*>(packed.data()),
                                   static_cast<uLong>(packed.size())) != Z_OK ||
      size != ppm.size() || ppm.compare(0, header.size(), header) != 0)
    return false;
  *frame = vt_test::TestImage(kFrameWidth, kFrameHeight);
  const auto* rgb = reinterpret_cast<const uint8_t*>(ppm.data() + header.size());
  // The file has no alpha, so the top byte is set to 0xFF. Red goes back into the lowest byte, the
  // reverse of how WriteReference took the pixels apart.
  for (size_t i = 0; i < frame->pixels.size(); ++i)
    frame->pixels[i] = 0xFF000000u | rgb[3 * i] | rgb[3 * i + 1] << 8 | static_cast<uint32_t>(rgb[3 * i + 2]) << 16;
  return true;
}

ExactDifference CompareExactly(const vt_test::TestImage& image, const vt_test::TestImage& reference) {
  ExactDifference d;
  for (int y = 0; y < reference.height; ++y)
    for (int x = 0; x < reference.width; ++x) {
      if (((image.At(x, y) ^ reference.At(x, y)) & 0xFFFFFF) == 0) continue;
      // The first difference in reading order sets the position and starts the box at that one
      // pixel; the next line widens it. The commas keep both assignments under the one if.
      if (d.pixels++ == 0) d.firstX = d.x0 = d.x1 = x, d.firstY = d.y0 = d.y1 = y;
      d.x0 = std::min(d.x0, x), d.x1 = std::max(d.x1, x), d.y0 = std::min(d.y0, y), d.y1 = std::max(d.y1, y);
    }
  return d;
}

FrameDifference CompareFrames(const vt_test::TestImage& image, const vt_test::TestImage& reference, int tolerance) {
  FrameDifference d;
  // The edges are taken from the reference alone, with the same tolerance. Pixels on them are
  // neither compared nor counted, so a border that lands one pixel off is not reported there.
  std::vector<uint8_t> edges = ColourEdges(reference, tolerance);
  for (int y = 0; y < reference.height; ++y)
    for (int x = 0; x < reference.width; ++x) {
      if (edges[static_cast<size_t>(y) * reference.width + x]) continue;
      ++d.counted;
      int step = Step(image.At(x, y), reference.At(x, y));
      // Records the largest step even when it is within the tolerance, so a passing comparison
      // still shows how close it came.
      d.largestStep = std::max(d.largestStep, step);
      if (step <= tolerance) continue;
      if (d.overTolerance++ == 0) d.firstX = x, d.firstY = y;
    }
  return d;
}

vt_test::TestImage DifferenceImage(const vt_test::TestImage& a, const vt_test::TestImage& b) {
  vt_test::TestImage out(a.width, a.height, 0xFF000000u);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      int step = std::abs(static_cast<int>(a.pixels[i] >> (8 * k) & 0xFF) - static_cast<int>(b.pixels[i] >> (8 * k) & 0xFF));
      // Differences are shown eight times as strong and cut off at 255: a step of 5 gives 40, and
      // 32 or more gives full brightness. The image starts opaque black, so or-ing the bytes in is
      // enough.
      out.pixels[i] |= static_cast<uint32_t>(std::min(255, 8 * step)) << (8 * k);
    }
  return out;
}

}  // namespace backend_compare
