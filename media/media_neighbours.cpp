// The input layer's installed neighbours.
#include "media/media_neighbours.h"

CMediaNeighbours& GetMediaNeighbours() {
  static CMediaNeighbours neighbours;
  return neighbours;
}
