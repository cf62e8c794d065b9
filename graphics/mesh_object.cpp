// The shared drawing state of the mesh parts.
#include "graphics/mesh_object.h"

Matrix4 modelMatrix = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
