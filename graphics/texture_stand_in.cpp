// Stand-in of the texture registry's selection and binding until the registry exists: no
// texture can be made yet, so binding has nothing to upload.
#include "graphics/texture.h"

int SelectTextureImage(const CTexture* texture, uint32_t key) {
  uint32_t set = ((key >> 24) & 0xF) >> texture->setDrop;
  return static_cast<int>((key & texture->frameMask) << texture->frameShift | set << texture->setShift |
                          ((key >> 16) & texture->layerMask) << texture->layerShift |
                          ((key >> 12) & texture->variantMask) << texture->variantShift);
}

void BindTexture(CTexture*, int32_t, int) {}
