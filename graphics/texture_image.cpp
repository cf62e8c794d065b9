// The TEX reader, the JPEG decode, blank images, binding, upload with eviction, and releases.
#include "graphics/texture_image.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/alloc.h"
#include "core/memory_stream.h"
#include "core/refused_file.h"
#include "core/screen_graphics.h"
#include "core/vfs_file.h"
#include "graphics/jpeg_binding.h"
#include "graphics/renderer_ops.h"
#include "platform/d3d.h"

// Parses TEX files into reference-counted images and moves their copies in and out of video
// memory. ReadTexFile loads the file, reads its header and counts, and passes each image body to
// ReadTexImage, which keeps raw texels or has JPEG data decoded. These readers draw on one shared
// count of remaining bytes, checked before a read or an allocation. UploadTextureImage enters
// images in ResidentImages; when an upload fails it sorts that list and evicts from its end.
// FreeDeviceCopy undoes an upload, so an image must pass through it before its memory is freed.
CTextureImageArray ResidentImages;
int ResidentSortCount = 0;

namespace {

constexpr uint32_t kTexMagic = 0x00584554;  // "TEX\0"
constexpr uint32_t kMaxVersion = 2;
constexpr uint32_t kMaxSide = 4096;
constexpr int64_t kImageHeaderBytes = 12;

// Reads little-endian words and byte runs, never more than the bytes that remain.
struct TexInput {
  CStream& stream;
  // A reference to the caller's count, so bytes taken here also shrink the limit seen by the
  // reader that continues after this one.
  int64_t& remaining;

  bool Word(uint32_t& value) {
    if (remaining < 4) return false;
    remaining -= 4;
    return stream.ReadDword(value).GetError() == eStreamOk;
  }
  bool Bytes(void* destination, uint64_t count) {
    if (static_cast<int64_t>(count) > remaining) return false;
    remaining -= static_cast<int64_t>(count);
    // A count of zero succeeds without touching the stream, so an empty buffer's null pointer is
    // acceptable as destination.
    return count == 0 || stream.Read(destination, static_cast<int32_t>(count)).GetError() == eStreamOk;
  }
};

// The levels a top level of w x h halves through down to 1 x 1.
uint32_t MaxMipLevels(uint32_t width, uint32_t height) {
  // Only the longer side matters: 256 x 64 halves through 128, 64 and on to 1, which gives 9
  // levels.
  uint32_t side = width > height ? width : height;
  uint32_t levels = 1;
  while (side > 1) {
    side >>= 1;
    ++levels;
  }
  return levels;
}

void RemoveResident(CTextureImage* image) {
  for (int i = ResidentImages.GetSize() - 1; i >= 0; --i) {
    if (ResidentImages[i] != image) continue;
    int last = ResidentImages.GetSize() - 1;
    // The last entry fills the gap, which disturbs the sorted order unless the removed image was
    // itself last. An image that is not listed changes nothing.
    ResidentImages[i] = ResidentImages[last];
    ResidentImages.SetSize(last, -1, 1);
    return;
  }
}

// Frees the video-memory copy through the image's own routing.
void FreeDeviceCopy(CTextureImage* image) {
  // UploadDeviceCopy chooses its call by the same field, so managedMemory must not change while a
  // copy exists.
  if (image->managedMemory)
    RendererOps.RenderFreeTextureMemory(image);
  else
    RendererOps.RenderDestroyTexture(image);
  image->residentQuality = 0;
  RemoveResident(image);
}

int UploadDeviceCopy(CTextureImage* image) {
  return image->managedMemory ? RendererOps.RenderAllocTextureMemory(image) : RendererOps.RenderCreateTexture(image);
}

int Refuse(const char* name, const char* reason) {
  ReportRefusedFile(name, reason);
  return 0;
}

// The words sit in the file in exactly this order, each present only when its flag is set; flags
// 0x3000000 read a width and then a height. A field without its flag keeps the value it had before
// the call.
bool ReadOptionalWords(TexInput& in, CTextureImage* image, uint32_t flags) {
  if ((flags & eImageWidth) && !in.Word(image->width)) return false;
  if ((flags & eImageHeight) && !in.Word(image->height)) return false;
  if ((flags & eImageMipLevels) && !in.Word(image->mipLevels)) return false;
  if ((flags & eImageExtra) && !in.Word(image->extra)) return false;
  for (int i = 0; i < 4; ++i)
    if ((flags & (eImageRect0 << i)) && !in.Word(image->rect[i])) return false;
  return true;
}

void AllocatePixels(CTextureImage* image, uint64_t count, uint64_t texelBytes) {
  // Freeing first lets an image be read twice without leaking its old buffer; a new image has null
  // here, which free accepts.
  free(image->pixels);
  image->pixelCount = static_cast<uint32_t>(count);
  image->pixels = AllocZeroedArray(static_cast<int64_t>(count), texelBytes);
}

// The byte count and the JPEG data are read before the pixel buffer is made.
bool ReadJpegBody(TexInput& in, CTextureImage* image, uint64_t count) {
  uint32_t n = 0;
  // The length is held against the remaining bytes before the vector is sized, so a damaged length
  // word cannot ask for more memory than the input could fill.
  if (!in.Word(n) || n > in.remaining) return false;
  std::vector<uint8_t> jpeg(n);
  if (!in.Bytes(jpeg.data(), n)) return false;
  // The buffer covers all levels, but the decoder writes only the top one; the lower levels stay
  // zero.
  AllocatePixels(image, count, 4);
  return DecodeJpegImage(image, jpeg.data(), static_cast<int32_t>(n)) != 0;
}

}  // namespace

CTextureImage* CreateTextureImage() {
  // The memory comes zero-filled, which already means no pixels and not resident. It has to go
  // back through free, not delete.
  auto* image = static_cast<CTextureImage*>(AllocZeroed(sizeof(CTextureImage)));
  image->refCount = 1;
  return image;
}

uint64_t TexturePixelCount(uint32_t width, uint32_t height, uint32_t levels) {
  uint64_t level = uint64_t{width} * height;
  uint64_t total = 0;
  // Each level has a quarter of the texels above it: 4 x 4 with 3 levels gives 16 + 4 + 1 = 21.
  // The sum also ends once a level reaches zero.
  for (uint32_t i = 0; i < levels && level; ++i, level /= 4) total += level;
  return total;
}

int ReadTexImage(CTextureImage* image, uint32_t flags, CStream& stream, int64_t& remaining) {
  TexInput in{stream, remaining};
  image->flags = flags;
  // Fields the flags do not announce count as 1, so these defaults must be in place before the
  // optional words are read.
  image->width = image->height = image->mipLevels = 1;
  image->requestedQuality = 0;
  if (!in.Word(image->format) || !ReadOptionalWords(in, image, flags)) return 0;
  // With sides of at most 4096 the top level has at most 16,777,216 texels and the whole chain
  // less than 4/3 of that, so the total fits the 32-bit pixelCount.
  if (image->width == 0 || image->height == 0 || image->width > kMaxSide || image->height > kMaxSide) return 0;
  if (image->mipLevels == 0 || image->mipLevels > MaxMipLevels(image->width, image->height)) return 0;
  uint64_t count = TexturePixelCount(image->width, image->height, image->mipLevels);
  uint64_t texelBytes = image->format == eTexelByte ? 1 : 4;
  if (image->format != eTexelByte && image->format != eTexelRgba && image->format != eTexelJpeg) return 0;
  // JPEG data is compressed, so it leaves before the size test below, which compares the unpacked
  // size with the remaining bytes.
  if (image->format == eTexelJpeg) return ReadJpegBody(in, image, count) ? 1 : 0;
  if (count * texelBytes > static_cast<uint64_t>(remaining)) return 0;
  AllocatePixels(image, count, texelBytes);
  return in.Bytes(image->pixels, count * texelBytes) ? 1 : 0;
}

int DecodeJpegImage(CTextureImage* image, const uint8_t* jpeg, int32_t byteCount) {
  using pal::jpeg::JpegProperties, pal::jpeg::kOk, pal::jpeg::kReadParameters, pal::jpeg::kReadWholeImage,
      pal::jpeg::kColourBgr, pal::jpeg::kColourYCbCr, pal::jpeg::kColourGrey, pal::jpeg::kColourOther;
  if (!IsJpegLibraryBound()) return 0;
  JpegProperties properties{};
  if (::ijlInit(&properties) != kOk) {
    ::ijlFree(&properties);
    return 0;
  }
  properties.jpegBytes = const_cast<uint8_t*>(jpeg);
  properties.jpegSize = byteCount;
  // The first pass reads only the header. Its size must equal the image's, because the pixel
  // buffer was allocated from the image's width and height and the copy loop runs over exactly
  // that many texels.
  if (::ijlRead(&properties, kReadParameters) != kOk ||
      static_cast<uint32_t>(properties.jpegWidth) != image->width ||
      static_cast<uint32_t>(properties.jpegHeight) != image->height) {
    ::ijlFree(&properties);
    return 0;
  }
  // Three bytes per texel with no row padding, matching the layout described to the library in the
  // next lines.
  std::vector<uint8_t> bgr(size_t{image->width} * image->height * 3);
  properties.dibBytes = bgr.data();
  properties.dibWidth = properties.jpegWidth;
  properties.dibHeight = properties.jpegHeight;
  properties.dibPadBytes = 0;
  properties.dibChannels = 3;
  properties.dibColour = kColourBgr;
  if (properties.jpegChannels == 3) {
    properties.jpegColour = kColourYCbCr;
  } else if (properties.jpegChannels == 1) {
    properties.jpegColour = kColourGrey;
  } else {
    properties.jpegColour = kColourOther;
    properties.dibColour = kColourOther;
  }
  if (::ijlRead(&properties, kReadWholeImage) != kOk) {
    ::ijlFree(&properties);
    return 0;
  }
  // The image's pixels are written only after this point, so any failure up to here leaves them as
  // they were.
  if (::ijlFree(&properties) != kOk) return 0;
  auto* words = static_cast<uint32_t*>(image->pixels);
  for (size_t i = 0; i < size_t{image->width} * image->height; ++i) {
    const uint8_t* p = &bgr[i * 3];
    words[i] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  return 1;
}

int ReadTexFile(CTextureImageArray& images, const char* logicalName, uint32_t* frames, uint32_t* variants,
                uint32_t* sets, uint32_t* layers) {
  std::vector<uint8_t> bytes;
  {
    CVfsFile file(logicalName, eStreamRead);
    if (!file.IsOpen() || !ReadAllBytes(file, bytes)) return 0;
  }
  uint8_t* block = bytes.data();
  int32_t size = static_cast<int32_t>(bytes.size());
  CMemoryStream stream;
  if (!stream.Open(&block, &size, eStreamRead)) return 0;
  int64_t remaining = size;
  TexInput in{stream, remaining};
  uint32_t magic = 0, version = 0, flags = 0;
  if (!in.Word(magic) || !in.Word(version) || !in.Word(flags)) return Refuse(logicalName, "shorter than its header");
  if (magic != kTexMagic) return Refuse(logicalName, "not a texture file");
  if (version > kMaxVersion) return Refuse(logicalName, "a version above 2");
  uint32_t counts[4] = {1, 1, 1, 1};  // frames, sets, layers, variants
  // Shifting eTexFrames right walks the flags for frames, sets, layers and variants; flags
  // 0xA0000000 read a frame count and then a layer count. Counts not announced stay 1.
  for (int i = 0; i < 4; ++i)
    if ((flags & (eTexFrames >> i)) && !in.Word(counts[i])) return Refuse(logicalName, "cut short in its counts");
  // The counts are handed out before any image is read, so the caller's values have changed even
  // when a later image is refused.
  if (frames) *frames = counts[0];
  if (sets) *sets = counts[1];
  if (layers) *layers = counts[2];
  if (variants) *variants = counts[3];
  uint64_t product = uint64_t{counts[0]} * counts[1] * counts[2] * counts[3];
  if (product == 0) product = 1;
  // In a file of several images each one starts with three words, so 3 images need at least 36
  // bytes. A single image has no header of its own and uses the file's flags.
  if (product > 1 && product * kImageHeaderBytes > static_cast<uint64_t>(remaining))
    return Refuse(logicalName, "more images than the file can hold");
  int count = static_cast<int>(product);
  for (int i = count; i < images.GetSize(); ++i)
    if (images[i]) ReleaseTextureImageRef(images[i]);
  images.SetSize(count);
  for (int i = 0; i < count; ++i) {
    CTextureImage* fresh = CreateTextureImage();
    // The slot gets a new object and the old image is not overwritten, so another holder of the
    // old image keeps its pixels. Storing it before the body is read leaves the array owning it if
    // reading fails.
    if (images[i]) ReleaseTextureImageRef(images[i]);
    images[i] = fresh;
    uint32_t imageFlags = flags;
    if (count > 1) {
      uint32_t imageMagic = 0, imageVersion = 0;
      if (!in.Word(imageMagic) || !in.Word(imageVersion) || !in.Word(imageFlags))
        return Refuse(logicalName, "cut short in an image header");
      if (imageMagic != kTexMagic || imageVersion > kMaxVersion) return Refuse(logicalName, "a bad image header");
      if (imageFlags & eImageShared) {
        uint32_t index = 0;
        if (!in.Word(index)) return Refuse(logicalName, "cut short in a shared index");
        // Only slots below i have been filled in this pass, so image 0 can never be a shared one.
        if (index >= static_cast<uint32_t>(i)) return Refuse(logicalName, "a shared index naming no earlier image");
        // The slot takes its own reference to the earlier image, and is pointed at it before the
        // unused new image is destroyed.
        ++images[index]->refCount;
        images[i] = images[index];
        ReleaseTextureImageRef(fresh);
        continue;
      }
    }
    if (!(imageFlags & eImageData)) return Refuse(logicalName, "an image without data");
    if (!ReadTexImage(fresh, imageFlags, stream, remaining)) return Refuse(logicalName, "an image it cannot read");
  }
  return 1;
}

void CreateBlankImages(CTextureImageArray& images, int count, uint32_t width, uint32_t height, uint32_t flags,
                       int words) {
  ClearTextureImages(images);
  if (count < 0) count = 0;
  images.SetSize(count);
  for (int i = 0; i < count; ++i) {
    CTextureImage* image = CreateTextureImage();
    image->format = eTexelRgba;
    image->width = width;
    image->height = height;
    image->flags = flags;
    image->mipLevels = 1;
    // Describes the full picture whatever buffer is asked for; pixels stays null when `words` is 0
    // or below -1.
    image->pixelCount = width * height;
    int64_t buffer = words == -1 ? int64_t{width} * height : words >= 1 ? words : 0;
    if (buffer > 0) image->pixels = AllocZeroedArray(buffer, 4);
    images[i] = image;
  }
}

void ClearTextureImages(CTextureImageArray& images) {
  for (int i = 0; i < images.GetSize(); ++i)
    if (images[i]) ReleaseTextureImageRef(images[i]);
  images.SetSize(0);
}

int32_t CompareTextureUse(const CTextureImage* a, const CTextureImage* b) {
  // Clearing the low bit makes the test lopsided: stamps a = 10, b = 11 give 0, a tie, while a =
  // 11, b = 10 give -2, so a sorts first. The unsigned subtraction keeps working when the stamp
  // wraps.
  int32_t d = static_cast<int32_t>((b->lastUseFrame - a->lastUseFrame) & ~1u);
  if (d != 0) return d;
  // On a tie, the image whose resident quality falls further short of its request sorts first, so
  // the one with the smaller shortfall is evicted earlier.
  return static_cast<int32_t>((b->requestedQuality - b->residentQuality) -
                              (a->requestedQuality - a->residentQuality));
}

void SortResidentImages() {
  ++ResidentSortCount;
  // An insertion sort: stable, never reads outside the list whatever the comparison answers,
  // and linear on the nearly sorted list that one upload leaves for the next.
  CTextureImage** list = ResidentImages.GetData();
  int n = ResidentImages.GetSize();
  for (int i = 1; i < n; ++i) {
    CTextureImage* image = list[i];
    int j = i;
    for (; j > 0 && CompareTextureUse(image, list[j - 1]) < 0; --j) list[j] = list[j - 1];
    list[j] = image;
  }
}

void UploadTextureImage(CTextureImage* image, uint32_t quality) {
  if (image->residentQuality >= quality) {
    // The copy is good enough but its pixels may have changed, so it is sent again in place; the
    // resident list is untouched.
    if (image->flags & eImageReupload) UploadDeviceCopy(image);
    return;
  }
  bool sorted = false;
  for (;;) {
    // The poorer copy goes before the new one is made, which also takes this image off the list so
    // that it cannot become its own victim.
    if (image->residentQuality) FreeDeviceCopy(image);
    image->peakQuality = 0;
    image->requestedQuality = quality;
    if (UploadDeviceCopy(image)) {
      // If the renderer left the quality at zero, the requested one is taken as delivered, since
      // zero would mark the image as not resident.
      if (!image->residentQuality) image->residentQuality = image->requestedQuality;
      ResidentImages.Add(image);
      return;
    }
    // One sort per call is enough: each eviction removes the last entry, which leaves the rest in
    // order.
    if (!sorted) {
      SortResidentImages();
      sorted = true;
    }
    int last = ResidentImages.GetSize() - 1;
    if (last < 0) return;  // nothing left to evict: the image stays not resident
    CTextureImage* victim = ResidentImages[last];
    // An entry without a copy must still leave the list, or the loop would pick it again forever.
    if (victim->residentQuality)
      FreeDeviceCopy(victim);
    else
      RemoveResident(victim);
  }
}

void ReleaseTextureImage(CTextureImage* image) {
  if (image->residentQuality) FreeDeviceCopy(image);
}

int ReleaseTextureImageRef(CTextureImage* image) {
  int left = --image->refCount;
  if (left > 0) return left;
  // The copy is freed while the image still exists, as the renderer call and the resident list
  // both need the pointer.
  ReleaseTextureImage(image);
  delete image->d3dTexture;
  free(image->pixels);
  free(image);
  return 0;
}
