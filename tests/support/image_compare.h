// Images for drawing tests: exact and tolerant comparison that leaves out the edges of the
// expected image, a reference rasterizer of flat triangles at pixel centres, and a PPM dump of
// both images when they differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt_test {

// Pixels 0xAABBGGRR, rows from the top.
struct TestImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  TestImage() = default;
  TestImage(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Fills the triangle (x, y corners in pixels, rows from the top) with the colour at every pixel
// whose centre lies inside it.
void FillTriangle(TestImage& image, const float* p0, const float* p1, const float* p2, uint32_t colour);

// The pixels whose colour differs from a 4-neighbour's in the expected image: left out of a
// tolerant comparison, where rasterizers may round edges either way.
std::vector<uint8_t> EdgeMask(const TestImage& expected);

// The pixels outside the mask that differ by more than `tolerance` in a red, green or blue byte.
// When there are more than `allowed`, both images are written as <name>.actual.ppm and
// <name>.expected.ppm in the test's temporary folder and the paths are given in the result.
struct CompareResult {
  int differing = 0;
  std::string dump;
};
CompareResult CompareImages(const TestImage& actual, const TestImage& expected, int tolerance, int allowed,
                            const std::string& name, bool maskEdges = true);

bool WritePpm(const TestImage& image, const std::string& path);

}  // namespace vt_test
