// The shared drawing state of the mesh parts.
#include "graphics/mesh_object.h"

float modelMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
