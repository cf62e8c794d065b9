// The affine matrix product of the model transforms.
#include "graphics/matrix.h"

#include <cstring>

void MatrixMultiply(Matrix4 m, const Matrix4 a) {
  float r[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * m[0][j] + a[i][1] * m[1][j] + a[i][2] * m[2][j];
    r[i][3] = 0.0f;
  }
  for (int j = 0; j < 3; ++j) r[3][j] += m[3][j];
  r[3][3] = 1.0f;
  memcpy(m, r, sizeof r);
}
