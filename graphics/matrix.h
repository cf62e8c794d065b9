// The two 4 x 4 matrix helpers of the mesh code: row-major floats, row vectors, translation in
// the last row.
#pragma once

// m := a x m for affine matrices; the last column of the result is (0, 0, 0, 1).
void MatrixMultiply(float* m, const float* a);

// Replaces m by its inverse and returns 1; a singular m is left unchanged and gives 0.
int MatrixInverse(float* m);
