// Texture images: one picture with its mip chain in main memory, the TEX file reader, and the
// residency of images in video memory with least-recently-used eviction.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/screen_graphics.h"
#include "graphics/renderer_ops.h"
#include "platform/glide.h"

class CStream;
namespace pal::d3d {
class Texture;
}

// Image flags; the same bits serve a file's header flags.
enum : uint32_t {
  eImageData = 0x2,
  eImageMipLevels = 0x4,
  eImageAlphaKinds = 0x70,
  eImageFilled = 0x2000,     // pixels come from fillCallback at upload
  eImageReupload = 0x4000,   // uploaded again at every bind
  eImageExtra = 0x10000,
  eImageRect0 = 0x20000,     // then 0x40000, 0x80000, 0x100000
  eImageWidth = 0x1000000,
  eImageHeight = 0x2000000,
  eImageShared = 0x8000000,  // per-image header: a second reference to an earlier image
};

// Header flags announcing the counts, in the order they follow the flags.
enum : uint32_t {
  eTexFrames = 0x80000000u,
  eTexSets = 0x40000000u,
  eTexLayers = 0x20000000u,
  eTexVariants = 0x10000000u,
};

// Pixel formats.
enum : uint32_t {
  eTexelByte = 8,
  eTexelRgba = 0x8888,
  eTexelJpeg = 0x20000888,
};

// Produces the uploaded pixels of a changing image: (pixels, width, height, texel code,
// destination).
using TextureFillCallback = void (*)(const void* pixels, int32_t width, int32_t height, int32_t texelCode,
                                     void* destination);

// The Glide back end's descriptor: a word it does not use, then the mip chain's description.
struct GlideTextureInfo {
  uint32_t unused;
  pal::glide::GrTexInfo info;
};
static_assert(sizeof(GlideTextureInfo) == 24);

// Allocated zero-filled; owned by the textures that reference it.
class CTextureImage {
 public:
  int32_t refCount;
  uint32_t lastUseFrame;  // frame stamp of the last bind; 0 never bound
  uint32_t flags;
  uint32_t format;
  uint32_t width, height;
  uint32_t mipLevels;
  uint32_t extra;
  uint32_t rect[4];
  uint32_t pixelCount;  // of all levels
  void* pixels;         // bytes for format 8, else 32-bit words red in the low byte
  uint32_t glName;
  GlideTextureInfo glideInfo;
  uint32_t glideAddress;
  uint32_t peakQuality;       // highest quality asked for in the frame of the last bind
  uint32_t requestedQuality;  // what the next upload is to deliver
  uint32_t residentQuality;   // 0 = not in video memory
  pal::d3d::Texture* d3dTexture;
  uint32_t managedMemory;  // routes through the texture-memory slots
  TextureFillCallback fillCallback;
};

using CTextureImageArray = CGrowableArray<CTextureImage*>;

// The header words of a frame's image (its rect words): the hot spot in texels (y from the
// top), the sequence kind and the frame period of an animated cursor image.
struct CImageFrameHeader {
  int32_t hotSpotX, hotSpotY;
  int32_t kind;
  int32_t period;
};
inline CImageFrameHeader GetImageFrameHeader(const CTextureImage& image) {
  return {static_cast<int32_t>(image.rect[0]), static_cast<int32_t>(image.rect[1]), static_cast<int32_t>(image.rect[2]),
          static_cast<int32_t>(image.rect[3])};
}

// The images that have a copy in video memory.
extern CTextureImageArray ResidentImages;

// A new image with reference count 1 and nothing else set.
CTextureImage* CreateTextureImage();

// Reads the file into the array (one slot per image; surplus slots released); 1 read. On a
// failure the images read so far stay. The four counts are written when the pointers are given.
int ReadTexFile(CTextureImageArray& images, const char* logicalName, uint32_t* frames, uint32_t* variants,
                uint32_t* sets, uint32_t* layers);
// Reads one image body with the flags from the stream, which must hold `remaining` more bytes at
// most (the size limit for every count and length); 1 read.
int ReadTexImage(CTextureImage* image, uint32_t flags, CStream& stream, int64_t& remaining);
// Decodes JPEG bytes into the top level of the image's pixels; 1 decoded.
int DecodeJpegImage(CTextureImage* image, const uint8_t* jpeg, int32_t byteCount);

// Sizes the array to `count` new images of format 0x8888 with one level: words -1 gives a
// zero-filled width x height buffer, 1 or more that many words, anything else no buffer.
void CreateBlankImages(CTextureImageArray& images, int count, uint32_t width, uint32_t height, uint32_t flags,
                       int words);
// Releases every image of the array and empties it.
void ClearTextureImages(CTextureImageArray& images);

// Uploads the image when its copy is missing or below the quality, evicting the least recently
// used images while the upload fails.
void UploadTextureImage(CTextureImage* image, uint32_t quality);
// Makes the image resident at no less than the quality and binds it for drawing; inline, as it
// runs for every bind of every drawn object.
inline void BindTextureImage(CTextureImage* image, uint32_t quality) {
  if (TextureSwitch == 0) {
    RendererOps.RenderSetTexture(0);
    return;
  }
  if (image->residentQuality < quality || (image->flags & eImageReupload)) UploadTextureImage(image, quality);
  if (image->managedMemory)
    RendererOps.RenderSelectTextureMemory(image);
  else
    RendererOps.RenderBindTextureStates(image);
  uint32_t stamp = static_cast<uint32_t>(RendererOps.frameStamp);
  if (image->lastUseFrame != stamp) {
    RendererOps.textureUseThisFrame += static_cast<int32_t>(image->width * image->height);
    image->peakQuality = quality;
  } else if (quality > image->peakQuality) {
    image->peakQuality = quality;
  }
  image->lastUseFrame = stamp;
}
// Frees the image's video-memory copy; the pixels and references stay.
void ReleaseTextureImage(CTextureImage* image);
// Drops one reference; the last destroys the image. Returns the references left.
int ReleaseTextureImageRef(CTextureImage* image);

// The eviction order: negative when a sorts before b (more recently used); the last entry of a
// sorted list is evicted first. Not a strict weak ordering: frame stamps one apart in b's
// favour count as equal.
int32_t CompareTextureUse(const CTextureImage* a, const CTextureImage* b);
// Sorts the resident list by CompareTextureUse, stably, asking only "a before b".
void SortResidentImages();
// How many times the resident list has been sorted (for tests and benchmarks).
extern int ResidentSortCount;

// Pixels of all levels of a w x h top level with the given count of levels.
uint64_t TexturePixelCount(uint32_t width, uint32_t height, uint32_t levels);
