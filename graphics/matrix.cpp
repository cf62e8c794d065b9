// The matrix helpers: the affine product and a Gauss-Jordan inverse with partial pivoting.
#include "graphics/matrix.h"

#include <cmath>
#include <cstring>
#include <utility>

// Row 3 carries a's translation through m and then adds m's own: a shift of 1 in x, followed by a
// scale of 2 and a shift of 5, gives 1 x 2 + 5 = 7. The last columns of both inputs are not read.
void MatrixMultiply(float* m, const float* a) {
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      float sum = a[i * 4 + 0] * m[0 * 4 + j] + a[i * 4 + 1] * m[1 * 4 + j] + a[i * 4 + 2] * m[2 * 4 + j];
      r[i * 4 + j] = i == 3 ? sum + m[12 + j] : sum;
    }
    r[i * 4 + 3] = i == 3 ? 1.0f : 0.0f;
  }
  // The result is gathered apart because m is an operand until the last row is done.
  memcpy(m, r, sizeof r);
}

// Row steps turn the left half of work into the identity, which turns the right half into the
// inverse.
int MatrixInverse(float* m) {
  double work[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      work[i][j] = m[i * 4 + j];
      work[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row)
      if (std::fabs(work[row][column]) > std::fabs(work[pivot][column])) pivot = row;
    // The negated comparison also refuses a NaN pivot. m has not been written yet.
    if (!(std::fabs(work[pivot][column]) > 1e-30) || !std::isfinite(work[pivot][column])) return 0;
    if (pivot != column)
      for (int j = 0; j < 8; ++j) std::swap(work[pivot][j], work[column][j]);
    double scale = 1.0 / work[column][column];
    for (int j = 0; j < 8; ++j) work[column][j] *= scale;
    for (int row = 0; row < 4; ++row) {
      if (row == column || work[row][column] == 0.0) continue;
      double factor = work[row][column];
      for (int j = 0; j < 8; ++j) work[row][j] -= factor * work[column][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i * 4 + j] = static_cast<float>(work[i][j + 4]);
  return 1;
}
