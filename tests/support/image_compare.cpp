// Image comparison, reference triangles and PPM dumps of the drawing tests.
#include "tests/support/image_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vt_test {

namespace {

// Cross product of a->b and a->point: zero on the line, with a sign that tells the side. For a =
// (0, 0), b = (4, 0) and point (1, 2) it is 4 * 2 - 0 * 1 = 8.
float Edge(const float* a, const float* b, float x, float y) {
  return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

}  // namespace

void FillTriangle(TestImage& image, const float* p0, const float* p1, const float* p2, uint32_t colour) {
  // Twice the signed area. Its sign gives the winding, and zero means the corners are collinear,
  // so nothing is drawn.
  float area = Edge(p0, p1, p2[0], p2[1]);
  if (area == 0.0f) return;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      float e0 = Edge(p0, p1, cx, cy), e1 = Edge(p1, p2, cx, cy), e2 = Edge(p2, p0, cx, cy);
      // Either winding is accepted. Centres exactly on an edge count as inside, so where two
      // triangles share that edge the later one drawn wins.
      bool inside = area > 0 ? (e0 >= 0 && e1 >= 0 && e2 >= 0) : (e0 <= 0 && e1 <= 0 && e2 <= 0);
      if (inside) image.At(x, y) = colour;
    }
  }
}

// Each pixel checks its own neighbours, so both sides of a colour change are marked: a row A A B B
// masks the middle two. Alpha is ignored, and the image border alone is no edge.
std::vector<uint8_t> EdgeMask(const TestImage& expected) {
  std::vector<uint8_t> mask(expected.pixels.size(), 0);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      uint32_t c = expected.At(x, y) & 0xFFFFFF;
      const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
      for (int k = 0; k < 4; ++k) {
        int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= expected.width || ny >= expected.height) continue;
        if ((expected.At(nx, ny) & 0xFFFFFF) != c) mask[static_cast<size_t>(y) * expected.width + x] = 1;
      }
    }
  }
  return mask;
}

bool WritePpm(const TestImage& image, const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
  for (uint32_t p : image.pixels) {
    unsigned char rgb[3] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                            static_cast<unsigned char>(p >> 16)};
    fwrite(rgb, 1, 3, f);
  }
  // Closing flushes buffered data, so a late write error shows up here.
  return fclose(f) == 0;
}

CompareResult CompareImages(const TestImage& actual, const TestImage& expected, int tolerance, int allowed,
                            const std::string& name, bool maskEdges) {
  CompareResult result;
  if (actual.width != expected.width || actual.height != expected.height) {
    // Pixels of different sizes cannot be paired, so the larger pixel count is reported, without a
    // dump: 4x4 against 8x3 gives 24.
    result.differing = std::max(actual.width * actual.height, expected.width * expected.height);
    return result;
  }
  std::vector<uint8_t> mask = maskEdges ? EdgeMask(expected) : std::vector<uint8_t>(expected.pixels.size(), 0);
  for (size_t i = 0; i < expected.pixels.size(); ++i) {
    if (mask[i]) continue;
    for (int shift : {0, 8, 16}) {
      if (abs(Channel(actual.pixels[i], shift) - Channel(expected.pixels[i], shift)) > tolerance) {
        ++result.differing;
        // One channel beyond the tolerance is enough; stopping here counts the pixel once.
        break;
      }
    }
  }
  if (result.differing > allowed) {
    const char* dir = getenv("TEST_TMPDIR");
    // The name becomes part of the file name, so comparisons sharing a name and folder overwrite
    // each other's dumps.
    std::string base = std::string(dir ? dir : "/tmp") + "/" + name;
    WritePpm(actual, base + ".actual.ppm");
    WritePpm(expected, base + ".expected.ppm");
    result.dump = base + ".actual.ppm and " + base + ".expected.ppm";
  }
  return result;
}

}  // namespace vt_test
