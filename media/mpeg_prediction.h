// The movie decoder's motion-compensated prediction from the reference picture.
#pragma once

#include <cstdint>

// A size x size prediction (size 8 or 16) for (x, y) of a `width` x `height` plane, from
// `reference` moved by (dx, dy) half pixels, into `target` (rows `width` apart). Samples beyond
// the plane repeat its edge.
void PredictBlock(const uint8_t* reference, int width, int height, int x, int y, int dx, int dy, int size,
                  uint8_t* target);
