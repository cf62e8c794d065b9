// The quad codes of the visible rectangle's vertex states.
#pragma once

// For each vertex but the last row and column, from its light and brightness and those of its
// right, lower and lower-right neighbours: 1 equal along x, 3 equal in all four, 2 equal along
// y, else 0; the last row gets 2, the last column 1, the last vertex 3. Nothing without a
// rectangle or with fewer records than it has vertices.
void ComputeQuadCodes();
