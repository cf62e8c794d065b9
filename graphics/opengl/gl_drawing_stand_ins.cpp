// Stand-ins of the OpenGL terrain decal slots until they are built: every decal is refused.
// Every slot the open stores that is not yet built is here and nowhere else.
#include "graphics/opengl/gl_drawing.h"

int OpenGLTerrainDecal(CTexture*, int, int, int, int, int, float, float, int, float, float, float, float) {
  return -1;
}
int OpenGLTerrainDecalColored(CTexture*, int, int, int, int, int, float, float, int, float, float, float,
                              float, const float*, int) {
  return -1;
}
int OpenGLTerrainDecalEx(CTexture*, int, int, int, int, int, float, float, int, float, float, float, float,
                         float, int) {
  return -1;
}
