// The affine 4 x 4 matrices of the model and view transforms: rows 0-2 the axes, row 3 the
// translation, points as row vectors.
#pragma once

using Matrix4 = float[4][4];

// m := a x m: the 3 x 3 part a3 m3, the translation a's translation x m3 plus m's, last column
// (0, 0, 0, 1).
void MatrixMultiply(Matrix4 m, const Matrix4 a);
