// Image tags: texture loading, the displayed size and what an image does to its line.
#include "gui/text/text_images.h"

#include <algorithm>

#include "core/str_convert.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "gui/text/text_tags.h"

namespace {

// Loads the texture an image tag names, works out its displayed size, and enlarges a text line to
// hold it. Sizes are scaled by the screen width, and the width follows from the height and the
// source rectangle's proportions.
constexpr float kDesignWidthScale = 0.0015625f;  // one 640th
constexpr float kMaxImageSize = 16777216.0f;

// A size of 32 on a 1280-pixel screen gives 64.
int DisplayedHeight(int32_t size) {
  float value = static_cast<float>(size) * RendererOps.screenWidthF * kDesignWidthScale;
  // Written as a negation so that a NaN also yields 0; the cap below keeps the conversion to int
  // in range.
  if (!(value > 0.0f)) return 0;
  return static_cast<int>(std::min(value, kMaxImageSize));
}

}  // namespace

int LoadTextImage(const CTextTag& tag, CTextImage* image) {
  *image = CTextImage{};
  char16_t wide[kMaxTagNameLength + 1] = {};
  // Longer names are cut, leaving the last element zero as the terminator.
  std::copy(tag.name.begin(), tag.name.begin() + std::min<size_t>(tag.name.size(), kMaxTagNameLength), wide);
  char name[2 * (kMaxTagNameLength + 1)];
  WideToAnsi(name, wide, sizeof name);
  CTexture* texture = LoadTexture(name, 1);
  if (!texture) return 0;
  const CTextureImage* first = GetTextureImage(texture, 0);
  int side = first ? static_cast<int>(std::min<uint32_t>(first->height, INT32_MAX)) : 0;
  image->texture = texture;
  // Without a source in the tag, a square as high as the texture is taken from its top left
  // corner.
  image->source = tag.image.hasSource ? tag.image.source : CGuiRect{0, 0, side, side};
  image->height = DisplayedHeight(tag.image.size >= 0 ? tag.image.size : side);
  const CGuiRect& s = image->source;
  // A 32 by 16 source shown 64 high becomes 128 wide; an empty source height counts as 1 to avoid
  // dividing by zero.
  int64_t width = static_cast<int64_t>(image->height) * (s.right - s.left) / std::max(s.bottom - s.top, 1);
  image->width = static_cast<int32_t>(std::min<int64_t>(width, static_cast<int64_t>(kMaxImageSize)));
  return 1;
}

// Ascent and height only ever grow, so several images can be applied to one line in turn.
void FitLineToImage(char16_t placement, int imageHeight, int fontDescent, int* ascent, int* height) {
  switch (placement) {
    case u'b':
      *ascent = std::max(*ascent, imageHeight + fontDescent);
      *height = std::max(*height, imageHeight + fontDescent);
      break;
    // Two thirds of the image, rounded, count towards the ascent: 31 gives 21.
    case u'j':
      *ascent = std::max(*ascent, static_cast<int>(static_cast<float>(imageHeight) * 2.0f / 3.0f + 0.5f));
      *height = std::max(*height, imageHeight);
      break;
    default: *height = std::max(*height, imageHeight); break;
  }
}
