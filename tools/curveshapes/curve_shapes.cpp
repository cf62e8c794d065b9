// Writes the 47-point tables of the ten curve shapes as C++ source: the given points (every
// fourth and the last) are kept, those between follow a monotone cubic through them for x, y
// and heading apart, so the spacing and the heading's course between given points are kept.
#include <cmath>
#include <cstdio>

namespace {

constexpr int kShapes = 10;
constexpr int kKeys = 13;
constexpr int kPoints = 47;
// The gaps are 4 except the last, from 44 to 46, which is 2. The indices must rise strictly, since
// Slopes and At divide by the gaps, and must end at kPoints - 1.
constexpr int kKeyIndex[kKeys] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 46};

// x, y, heading of each given point.
constexpr int kKeysOf[kShapes][kKeys][3] = {
    {{0, -125, 125}, {3, -112, 110}, {12, -102, 91}, {23, -96, 78}, {36, -93, 70}, {49, -92, 65}, {62, -92, 58},
     {75, -95, 52}, {88, -100, 47}, {99, -106, 43}, {110, -113, 39}, {121, -121, 35}, {126, -126, 33}},
    {{-124, -124, 94}, {-105, -110, 87}, {-85, -99, 82}, {-63, -90, 77}, {-40, -84, 72}, {-17, -81, 68},
     {6, -80, 63}, {29, -82, 58}, {52, -87, 54}, {74, -94, 49}, {95, -104, 44}, {115, -116, 37}, {124, -124, 34}},
    {{0, -122, 128}, {0, -97, 128}, {0, -71, 127}, {1, -46, 124}, {7, -22, 114}, {17, 1, 109}, {30, 22, 104},
     {45, 42, 100}, {61, 61, 98}, {78, 79, 96}, {96, 97, 96}, {114, 114, 96}, {123, 123, 96}},
    {{0, -124, 128}, {1, -107, 123}, {4, -90, 117}, {10, -74, 111}, {18, -59, 106}, {27, -45, 100}, {39, -33, 95},
     {52, -22, 89}, {67, -14, 83}, {82, -7, 78}, {98, -2, 72}, {115, 0, 67}, {124, 0, 64}},
    {{0, -2, 1}, {1, -9, 3}, {1, -16, 5}, {2, -23, 8}, {4, -30, 12}, {7, -37, 17}, {11, -45, 23}, {17, -53, 28},
     {26, -64, 32}, {43, -78, 40}, {69, -92, 47}, {102, -108, 42}, {120, -120, 36}},
    {{0, -2, 1}, {1, -10, 6}, {2, -17, 12}, {5, -22, 20}, {8, -27, 30}, {13, -31, 40}, {19, -34, 50}, {26, -36, 57},
     {34, -37, 62}, {44, -37, 64}, {55, -36, 76}, {81, -17, 91}, {107, -3, 75}},
    {{2, -2, 33}, {9, -9, 33}, {16, -15, 34}, {21, -20, 36}, {26, -24, 39}, {31, -26, 46}, {35, -28, 56},
     {41, -28, 63}, {50, -28, 65}, {65, -26, 80}, {84, -15, 85}, {107, -4, 78}, {121, 0, 69}},
    {{2, -2, 33}, {9, -8, 37}, {16, -13, 42}, {23, -16, 49}, {30, -19, 57}, {38, -19, 66}, {46, -18, 76},
     {55, -14, 84}, {65, -7, 92}, {77, 4, 101}, {90, 35, 118}, {104, 88, 114}, {117, 116, 103}},
    {{0, -1, 0}, {0, -7, 0}, {0, -13, 0}, {0, -21, 0}, {0, -31, 0}, {0, -42, 0}, {0, -53, 0}, {0, -66, 0},
     {0, -78, 0}, {0, -91, 0}, {0, -105, 0}, {0, -118, 0}, {0, -125, 0}},
    {{1, -1, 32}, {5, -5, 32}, {10, -10, 32}, {16, -16, 32}, {25, -25, 32}, {36, -36, 32}, {48, -48, 32},
     {61, -61, 32}, {75, -75, 32}, {88, -88, 32}, {103, -103, 32}, {117, -117, 32}, {124, -124, 32}},
};

// Zero has a sign of its own, so a flat stretch makes the product of two signs 0.
double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The Fritsch-Carlson slopes of the given values at the given indices.
void Slopes(const double* y, double* m) {
  // Gaps are counted in point indices and delta is the change per index: x of the first shape
  // starts 0, 3, 12, giving 0.75 and 2.25.
  double h[kKeys - 1], delta[kKeys - 1];
  for (int k = 0; k < kKeys - 1; ++k) {
    h[k] = kKeyIndex[k + 1] - kKeyIndex[k];
    delta[k] = (y[k + 1] - y[k]) / h[k];
  }
  for (int k = 1; k < kKeys - 1; ++k) {
    // At a peak, a dip or beside a flat stretch the slope is 0, which keeps the curve from
    // overshooting the given point. It also keeps a zero delta out of the divisions below.
    if (Sign(delta[k - 1]) * Sign(delta[k]) <= 0) {
      m[k] = 0;
    } else {
      // A weighted harmonic mean, which leans towards the gentler side: 0.75 and 2.25 over equal
      // gaps give 24 / (16 + 5.33) = 1.125, not 1.5. Where the gaps are 4 and then 2 the weights
      // are 8 and 10, favouring the shorter one.
      double w1 = 2 * h[k] + h[k - 1], w2 = h[k] + 2 * h[k - 1];
      m[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k]);
    }
  }
  // The slope at an end is estimated from the two nearest gaps, nearest first. It becomes 0 if it
  // does not run the way of the nearest gap, and is held to three times that gap's slope where the
  // two gaps disagree in direction. For 0.75 and 2.25 it is (12 * 0.75 - 4 * 2.25) / 8 = 0.
  auto end = [&](double h0, double h1, double d0, double d1) {
    double s = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
    if (Sign(s) != Sign(d0)) return 0.0;
    if (Sign(d0) != Sign(d1) && std::fabs(s) > std::fabs(3 * d0)) return 3 * d0;
    return s;
  };
  m[0] = end(h[0], h[1], delta[0], delta[1]);
  m[kKeys - 1] = end(h[kKeys - 2], h[kKeys - 3], delta[kKeys - 2], delta[kKeys - 3]);
}

int At(const double* y, const double* m, int index) {
  // The search stops at the last gap, so index 46 is taken there with t = 1. A given index falls
  // at t = 1 of the gap before it, or t = 0 for index 0, and returns its given value unchanged.
  int k = 0;
  while (k < kKeys - 2 && index > kKeyIndex[k + 1]) ++k;
  double h = kKeyIndex[k + 1] - kKeyIndex[k], t = (index - kKeyIndex[k]) / h;
  double t2 = t * t, t3 = t2 * t;
  // The slopes are per index while t runs from 0 to 1 across the gap, hence the factor h. For x of
  // the first shape at index 2, t is 0.5 and the value is 1.5 - 0.5625 = 0.9375, rounded to 1.
  double v = (2 * t3 - 3 * t2 + 1) * y[k] + (t3 - 2 * t2 + t) * h * m[k] + (-2 * t3 + 3 * t2) * y[k + 1] +
             (t3 - t2) * h * m[k + 1];
  return static_cast<int>(std::lround(v));
}

}  // namespace

int main() {
  std::printf("// The 47 points of the ten curve shapes, written by tools/curveshapes.\n");
  std::printf("#include \"objects/movement/unit_movement_tables.h\"\n\n");
  // The row counts come from this program's constants and the array bounds from the included
  // header, so the two must be kept equal: too many rows would not compile, too few would leave
  // zeros.
  std::printf("const CCurvePoint kCurveShapes[kCurveShapeCount][kCurvePointCount] = {\n");
  for (int s = 0; s < kShapes; ++s) {
    int points[kPoints][3];
    for (int c = 0; c < 3; ++c) {
      double y[kKeys], m[kKeys];
      for (int k = 0; k < kKeys; ++k) y[k] = kKeysOf[s][k][c];
      Slopes(y, m);
      for (int i = 0; i < kPoints; ++i) points[i][c] = At(y, m, i);
    }
    std::printf("    {\n");
    for (int i = 0; i < kPoints; ++i) {
      if (i % 4 == 0) std::printf("        ");
      std::printf("{%d, %d, %d},", points[i][0], points[i][1], points[i][2]);
      // Lines hold four points; 47 is not a multiple of 4, so the last line has three and needs
      // its own test for the line break.
      std::printf(i % 4 == 3 || i == kPoints - 1 ? "\n" : " ");
    }
    std::printf("    },\n");
  }
  std::printf("};\n");
  return 0;
}
