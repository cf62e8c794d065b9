// The sound system's installed neighbours.
#include "core/sound/sound_neighbours.h"

CSoundNeighbours& GetSoundNeighbours() {
  static CSoundNeighbours neighbours;
  return neighbours;
}
