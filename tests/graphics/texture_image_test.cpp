// Texture images: the TEX reader over files made by the texture compiler, binding, upload with
// eviction on the recording renderer, and the refusal of cut and lying files.
#include "graphics/texture_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/screen_graphics.h"
#include "graphics/jpeg_binding.h"
#include "graphics/renderer_ops.h"
#include "tests/graphics/texture_fixture.h"

namespace {

using Calls = std::vector<std::string>;
using vt_test::PtrText;
using vt_test::SingleImage;

// Reads files through the whole path: the compiler's library builds the bytes, the fixture packs
// and mounts them, and ReadTexFile fills `images` and the four counts.
class TextureImageTest : public vt_test::TextureFixture {
 protected:
  void TearDown() override {
    // The images go before the base class takes down the file system and the graphics state. The
    // JPEG binding and TextureSwitch are global, so both are put back for the next test.
    ClearTextureImages(images);
    UnbindJpegLibrary();
    TextureSwitch = 1;
    TextureFixture::TearDown();
  }

  // Writes the file as "Textures\T.tex", mounts it and reads it into `images`.
  int WriteAndRead(const CTexFileSource& file, bool deflate = false) {
    return WriteBytesAndRead(BuildTexFile(file), deflate);
  }
  // Can be called repeatedly in one test: the new bytes replace the member of the same name, and
  // Mount starts a fresh file system over a rebuilt archive. `images` is not cleared here, so a
  // second read meets the images of the first.
  int WriteBytesAndRead(const std::string& bytes, bool deflate = false) {
    WriteData("Textures\\T.tex", bytes, deflate);
    Mount();
    return ReadTexFile(images, "Textures\\T.tex", &frames, &variants, &sets, &layers);
  }

  // Only for images with four bytes per texel, and count must not exceed pixelCount. A byte image
  // has to be compared as bytes.
  static std::vector<uint32_t> Words(const CTextureImage* image, uint32_t count) {
    auto* p = static_cast<const uint32_t*>(image->pixels);
    return std::vector<uint32_t>(p, p + count);
  }

  // Each filled slot holds one reference to its image. Two slots may point to the same image, so
  // the array must be emptied by ClearTextureImages rather than by deleting its elements.
  CTextureImageArray images;
  uint32_t frames = 0, variants = 0, sets = 0, layers = 0;
};

TEST_F(TextureImageTest, ASingleImageReadsWithTheHeaderFlags) {
  CTexFileSource file = SingleImage(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF});
  // Further bits on top of those SingleImage sets; the reader has to hand all of them on
  // unchanged.
  file.images[0].flags |= 0x10 | 0x10000 | 0x40000;
  file.images[0].extra = 77;
  file.images[0].rect[1] = 5;
  ASSERT_EQ(WriteAndRead(file), 1);
  ASSERT_EQ(images.GetSize(), 1);
  CTextureImage* image = images[0];
  EXPECT_EQ(image->refCount, 1);
  EXPECT_EQ(image->flags, 0x3000002u | 0x10 | 0x10000 | 0x40000);
  EXPECT_EQ(image->format, eTexelRgba);
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 2u);
  // The file carries no level count, as SingleImage sets flag 0x4 only above one level, and the
  // reader then reports 1.
  EXPECT_EQ(image->mipLevels, 1u);
  EXPECT_EQ(image->extra, 77u);
  EXPECT_EQ(image->rect[1], 5u);
  EXPECT_EQ(image->rect[0], 0u);
  EXPECT_EQ(image->pixelCount, 4u);
  EXPECT_EQ(Words(image, 4), file.images[0].picture);
  // Reading puts nothing on the device; the upload waits for the first bind.
  EXPECT_EQ(image->residentQuality, 0u);
  EXPECT_EQ(frames, 1u);
  EXPECT_EQ(variants, 1u);
}

TEST_F(TextureImageTest, ImagesOfOneFileAndASharedSlot) {
  CTexFileSource file;
  // The number of slots is the product of the counts, here 3 * 1 = 3: two images with their own
  // pixels and one that refers to slot 0.
  SetTexCount(file, 0, 3);  // frames
  SetTexCount(file, 3, 1);  // variants
  for (uint32_t colour : {0xFF000011u, 0xFF000022u}) file.images.push_back(SingleImage(1, 1, {colour}).images[0]);
  CTexImageSource shared;
  // 0x8000000 marks a slot without pixels of its own; sharedIndex names the slot whose image it
  // takes.
  shared.flags = 0x2 | 0x8000000;
  shared.sharedIndex = 0;
  file.images.push_back(shared);
  ASSERT_EQ(WriteAndRead(file, true), 1);  // deflated: no size known before the end
  EXPECT_EQ(frames, 3u);
  EXPECT_EQ(variants, 1u);
  ASSERT_EQ(images.GetSize(), 3);
  EXPECT_EQ(images[2], images[0]);
  // One reference for slot 0 and one for slot 2, though the file holds the pixels once.
  EXPECT_EQ(images[0]->refCount, 2);
  EXPECT_EQ(Words(images[1], 1), std::vector<uint32_t>{0xFF000022u});

  // The other slot's release leaves the shared image whole.
  EXPECT_EQ(ReleaseTextureImageRef(images[0]), 1);
  // The reference of slot 0 is already given back, so the slot must be emptied; otherwise TearDown
  // would release it a second time and take the one that belongs to slot 2.
  images[0] = nullptr;
  EXPECT_EQ(Words(images[2], 1), std::vector<uint32_t>{0xFF000011u});
}

TEST_F(TextureImageTest, ACountOfZeroIsOneImageWithoutItsOwnHeader) {
  CTexFileSource file = SingleImage(1, 1, {0xFF123456});
  SetTexCount(file, 1, 0);  // sets
  // 4 * 0 = 0 slots would leave nothing to read, yet the reader takes one image. The counts
  // themselves are reported as the file has them, 0 and 4, so a caller can't get the array's size
  // by multiplying them.
  SetTexCount(file, 0, 4);  // frames: the product is still 0
  ASSERT_EQ(WriteAndRead(file), 1);
  ASSERT_EQ(images.GetSize(), 1);
  EXPECT_EQ(Words(images[0], 1), std::vector<uint32_t>{0xFF123456u});
  EXPECT_EQ(sets, 0u);
  EXPECT_EQ(frames, 4u);
}

TEST_F(TextureImageTest, AByteImageOfThreeLevelsReadsItsTwentyOneBytes) {
  std::vector<uint32_t> picture(16);
  // The values run from 0 to 240, so each fits in the single byte of this format.
  for (uint32_t i = 0; i < 16; ++i) picture[i] = i * 16;
  std::string bytes = BuildTexFile(SingleImage(4, 4, picture, 3, eTexelByte));
  // The levels hold 16 + 4 + 1 = 21 texels of one byte each, which makes a file of 49 bytes with
  // the pixels starting at 12 + 16 = 28.
  ASSERT_EQ(bytes.size(), 12u + 16u + 21u);  // header, format and three sizes, the pixels
  ASSERT_EQ(WriteBytesAndRead(bytes), 1);
  CTextureImage* image = images[0];
  EXPECT_EQ(image->pixelCount, 21u);
  EXPECT_EQ(image->mipLevels, 3u);
  EXPECT_EQ(memcmp(image->pixels, bytes.data() + 28, 21), 0);
  // The next level is the box-filtered half: the mean of the top-left 2 x 2 is (0+16+64+80)/4.
  EXPECT_EQ(static_cast<const uint8_t*>(image->pixels)[16], 40);
}

TEST_F(TextureImageTest, ReadingAgainReplacesAndDropsTheOldImages) {
  CTexFileSource two;
  SetTexCount(two, 0, 2);
  two.images = {SingleImage(1, 1, {1}).images[0], SingleImage(1, 1, {2}).images[0]};
  ASSERT_EQ(WriteAndRead(two), 1);
  CTextureImage* kept = images[0];
  // Taken by hand, this makes the count 2. It also keeps the old image alive through the second
  // read, so its address can't be reused and the pointer comparison below means something.
  ++kept->refCount;  // another texture holds it
  ASSERT_EQ(WriteAndRead(SingleImage(1, 1, {3})), 1);
  ASSERT_EQ(images.GetSize(), 1);
  EXPECT_NE(images[0], kept);
  // The array gave back only its own reference; the one taken above is still there and is released
  // at the end.
  EXPECT_EQ(kept->refCount, 1);
  EXPECT_EQ(Words(images[0], 1), std::vector<uint32_t>{3u});
  ReleaseTextureImageRef(kept);
}

TEST_F(TextureImageTest, AJpegImageFillsItsTopLevelWithRedAndBlueAsTheSourceHas) {
  // Needed before the file is built as well as before it is read, since the picture is stored
  // compressed.
  ASSERT_EQ(BindJpegLibrary("ijl10.dll"), 1);
  // Colour blocks of 16 x 16, one coding unit each, so that JPEG error stays small.
  std::vector<uint32_t> picture(32 * 32);
  // The lowest byte is red, so 0xFF2020E0 is the red block. The blocks lie two by two: x = 20, y =
  // 5 gives 0 * 2 + 1, the green one.
  const uint32_t colours[4] = {0xFF2020E0, 0xFF20E020, 0xFFE02020, 0xFF808080};  // red, green, blue, grey
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) picture[y * 32 + x] = colours[(y / 16) * 2 + x / 16];
  ASSERT_EQ(WriteAndRead(SingleImage(32, 32, picture, 3, eTexelJpeg)), 1);
  CTextureImage* image = images[0];
  EXPECT_EQ(image->format, eTexelJpeg);
  // Room is made for all three levels, 1344 words, although the JPEG data fills only the first
  // 1024.
  ASSERT_EQ(image->pixelCount, 1024u + 256u + 64u);
  std::vector<uint32_t> words = Words(image, image->pixelCount);
  for (uint32_t i = 0; i < 1024; ++i) {
    ASSERT_EQ(words[i] >> 24, 0xFFu) << i;
    // The position inside the 16 x 16 block. Only its middle, 4 to 11 both ways, is compared by
    // colour; alpha is checked for every pixel, before the skip.
    uint32_t x = i % 32 % 16, y = i / 32 % 16;
    if (x < 4 || x > 11 || y < 4 || y > 11) continue;  // the decoder smooths colour across block edges
    for (int c = 0; c < 3; ++c)
      ASSERT_NEAR(static_cast<int>(words[i] >> (8 * c) & 0xFF), static_cast<int>(picture[i] >> (8 * c) & 0xFF), 12)
          << "pixel " << i << " channel " << c;
  }
  // The lower levels stay zero after reading.
  for (uint32_t i = 1024; i < words.size(); ++i) ASSERT_EQ(words[i], 0u) << i;
}

TEST_F(TextureImageTest, AJpegImageFailsWithoutTheLibrary) {
  ASSERT_EQ(BindJpegLibrary("ijl10.dll"), 1);
  // The file is built while the library is still bound, so the refusal below comes from reading a
  // good file without a decoder.
  std::string bytes = BuildTexFile(SingleImage(8, 8, std::vector<uint32_t>(64, 0xFF336699), 1, eTexelJpeg));
  UnbindJpegLibrary();
  EXPECT_EQ(WriteBytesAndRead(bytes), 0);
}

// Files the reader refuses: each is made by the writer with one thing wrong.
TEST_F(TextureImageTest, FilesWithOneFaultAreRefused) {
  ASSERT_EQ(BindJpegLibrary("ijl10.dll"), 1);
  // Faults in an image header or in a shared slot need a file with several images, because a file
  // with one image has no separate image header.
  auto twoImages = [] {
    CTexFileSource file;
    SetTexCount(file, 0, 2);
    file.images = {SingleImage(2, 2, std::vector<uint32_t>(4, 7)).images[0],
                   SingleImage(2, 2, std::vector<uint32_t>(4, 8)).images[0]};
    return file;
  };
  struct Case {
    const char* what;
    CTexFileSource file;
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* what, CTexFileSource file) { cases.push_back({what, std::move(file)}); };
  CTexFileSource file = SingleImage(2, 2, std::vector<uint32_t>(4, 7));
  file.version = 3;
  add("version 3", file);
  file = SingleImage(2, 2, std::vector<uint32_t>(4, 7));
  // The writer sets 0x2 by default; it says that image data follows.
  file.images[0].flags &= ~0x2u;
  add("no image data flag", file);
  file = SingleImage(2, 2, std::vector<uint32_t>(4, 7));
  file.images[0].format = 0x565;
  add("an unknown format", file);
  // A 4 x 4 image has three levels, 4, 2 and 1 texels wide, so a fourth has no size.
  file = SingleImage(4, 4, std::vector<uint32_t>(16, 7), 4);
  add("four levels of a 4 x 4", file);
  file = SingleImage(8, 8, std::vector<uint32_t>(64, 7), 1, eTexelJpeg);
  file.images[0].jpegByteCount = 0x7FFFFFF0;
  add("a JPEG length past the file", file);
  // The sizes ask for 4096 * 4096 = 16,777,216 texels, 64 MiB at four bytes each, while the file
  // states 16. The two must agree before pixels are read.
  file = SingleImage(4096, 4096, {}, 1);
  file.images[0].pixelCount = 16;
  add("a huge image with few pixels", file);
  file = twoImages();
  file.imageVersion = 3;
  add("an image header of version 3", file);
  file = twoImages();
  file.images[1].flags |= 0x8000000;
  // Slot 1 asks for the image of slot 1, which does not exist yet when the slot is read.
  file.images[1].sharedIndex = 1;
  add("a slot sharing itself", file);
  file = twoImages();
  // 1,073,741,824 slots are announced and two images follow.
  file.counts[0] = 0x40000000;
  add("a billion images", file);
  file = twoImages();
  // 0x10000 * 0x10000 is 2^32, which becomes 0 in 32 bits. As a product of 0 is read as one image,
  // a wrapped product would be taken for a valid file instead of being refused.
  file.counts[0] = 0x10000;
  file.counts[3] = 0x10000;
  file.flags |= 0x10000000;
  add("a product past 32 bits", file);

  for (const Case& c : cases) {
    EXPECT_EQ(WriteAndRead(c.file), 0) << c.what;
    // A refused file may leave the images read before the fault, so the array is emptied before
    // the next case.
    ClearTextureImages(images);
  }
  // An 8 x 8 JPEG in an image that says 4 x 8: the width word follows the format word.
  std::string bytes = BuildTexFile(SingleImage(8, 8, std::vector<uint32_t>(64, 7), 1, eTexelJpeg));
  // The header takes 12 bytes and the format word 4, so the width starts at byte 16; its low byte
  // goes from 8 to 4. The JPEG data still says 8 x 8, and the reader has to notice the difference.
  bytes[16] = 4;
  EXPECT_EQ(WriteBytesAndRead(bytes), 0);
}

// Every cut of a good file fails, and leaves nothing behind but the images already read.
TEST_F(TextureImageTest, EveryPrefixOfAFileFailsCleanly) {
  ASSERT_EQ(BindJpegLibrary("ijl10.dll"), 1);
  CTexFileSource file;
  // Three slots, so that cuts fall in plain pixels with levels, in JPEG data and in a shared
  // slot's header.
  SetTexCount(file, 0, 3);
  file.images.push_back(SingleImage(4, 4, std::vector<uint32_t>(16, 0x11223344), 3).images[0]);
  file.images.push_back(SingleImage(8, 8, std::vector<uint32_t>(64, 0xFF445566), 1, eTexelJpeg).images[0]);
  CTexImageSource shared;
  shared.flags = 0x8000002;
  file.images.push_back(shared);
  std::string bytes = BuildTexFile(file);
  // The uncut file has to read first; otherwise the refusals below would prove nothing.
  ASSERT_EQ(WriteBytesAndRead(bytes), 1);
  for (size_t n = 0; n < bytes.size(); ++n) {
    // The lengths run from 0 to one byte short of the whole, so even the loss of the last byte
    // must be noticed.
    ASSERT_EQ(WriteBytesAndRead(bytes.substr(0, n)), 0) << n;
    ClearTextureImages(images);
  }
}

// ---- binding and residency

class TextureBindTest : public vt_test::TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    recorder.FillTable();
  }
  void TearDown() override {
    // Images still on the device are listed in the global ResidentImages. Clearing them here takes
    // them off that list while the recorder can still receive the calls.
    ClearTextureImages(images);
    TextureSwitch = 1;
    TextureFixture::TearDown();
  }

  // `count` blank 2 x 2 images.
  void MakeImages(int count) { CreateBlankImages(images, count, 2, 2, 0x2, -1); }

  // The text of a recorded call on an image. It contains the image's address, so it has to be
  // built while that image is still in its slot.
  std::string Op(const char* name, int index) { return std::string(name) + "(" + PtrText(images[index]) + ")"; }

  vt_test::RecordingRenderer recorder{eDeviceOpenGL};
  CTextureImageArray images;
};

TEST_F(TextureBindTest, BindsUploadOnceAndCountOncePerFrame) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t managed;
    int textureSwitch;
    Calls calls;  // of two binds in one frame; %c create or alloc, %b bind or select
    int32_t counted;
    int resident;
  };
  const Case cases[] = {
      {"plain", 0x2, 0, 1, {"RenderCreateTexture", "RenderBindTextureStates", "RenderBindTextureStates"}, 4, 1},
      {"managed", 0x2, 1, 1,
       {"RenderAllocTextureMemory", "RenderSelectTextureMemory", "RenderSelectTextureMemory"}, 4, 1},
      {"re-uploaded", 0x4002, 0, 1,
       {"RenderCreateTexture", "RenderBindTextureStates", "RenderCreateTexture", "RenderBindTextureStates"}, 4, 1},
      {"textures off", 0x2, 0, 0, {"RenderSetTexture(0)", "RenderSetTexture(0)"}, 0, 0},
  };
  // The cases share the recorder and the global counters, so each starts with a new image, a reset
  // use count and an empty call list.
  for (const Case& c : cases) {
    MakeImages(1);
    images[0]->flags = c.flags;
    images[0]->managedMemory = c.managed;
    TextureSwitch = c.textureSwitch;
    RendererOps.frameStamp = 7;
    RendererOps.textureUseThisFrame = 0;
    recorder.ClearCalls();
    BindTextureImage(images[0], 4096);
    // A slightly lower quality than the first bind. What is resident already suffices, so nothing
    // is uploaded again, and the peak stays at 4096. Only flag 0x4000 makes each bind upload.
    BindTextureImage(images[0], 4095);
    Calls expected;
    // Names that end in a parenthesis are complete calls; the others get the image's address
    // appended.
    for (const std::string& name : c.calls)
      expected.push_back(name.back() == ')' ? name : name + "(" + PtrText(images[0]) + ")");
    EXPECT_EQ(recorder.Calls(), expected) << c.what;
    // A 2 x 2 image counts 4 texels once per frame, however often it is bound. The next frame
    // brings the sum to 8, and with textures off it stays 0.
    EXPECT_EQ(RendererOps.textureUseThisFrame, c.counted) << c.what;
    EXPECT_EQ(ResidentImages.GetSize(), c.resident) << c.what;
    if (c.textureSwitch) {
      EXPECT_EQ(images[0]->lastUseFrame, 7u) << c.what;
      EXPECT_EQ(images[0]->peakQuality, 4096u) << c.what;
      EXPECT_EQ(images[0]->residentQuality, 4096u) << c.what;
    }
    // The next frame counts the image again.
    RendererOps.frameStamp = 8;
    if (c.textureSwitch) BindTextureImage(images[0], 10);
    EXPECT_EQ(RendererOps.textureUseThisFrame, c.counted * 2) << c.what;
    ClearTextureImages(images);
    EXPECT_EQ(ResidentImages.GetSize(), 0) << c.what;
  }
}

TEST_F(TextureBindTest, AHigherQualityUploadsAgain) {
  MakeImages(1);
  // Resident at 4090, the image falls short of the 4096 asked for next. The old device copy is
  // destroyed before the new one is made, and the image keeps a single entry in ResidentImages.
  BindTextureImage(images[0], 4090);
  recorder.ClearCalls();
  BindTextureImage(images[0], 4096);
  EXPECT_EQ(recorder.Calls(), (Calls{Op("RenderDestroyTexture", 0), Op("RenderCreateTexture", 0),
                                     Op("RenderBindTextureStates", 0)}));
  EXPECT_EQ(ResidentImages.GetSize(), 1);
  EXPECT_EQ(images[0]->residentQuality, 4096u);
}

TEST_F(TextureBindTest, EvictionTakesTheLeastRecentlyUsedFirst) {
  MakeImages(5);
  // From the fourth texture on, creation fails until one is destroyed, which is what forces the
  // eviction.
  recorder.textureBudget = 3;
  // Images 0..2 resident, used in frames 10, 30 and 20.
  const uint32_t used[3] = {10, 30, 20};
  for (int i = 0; i < 3; ++i) {
    RendererOps.frameStamp = static_cast<int32_t>(used[i]);
    BindTextureImage(images[i], 4096);
  }
  ASSERT_EQ(ResidentImages.GetSize(), 3);
  RendererOps.frameStamp = 40;
  recorder.ClearCalls();
  int sortsBefore = ResidentSortCount;
  // The first attempt fails, image 0 goes because its frame 10 is the oldest, and the second
  // attempt succeeds. Images 1, 2 and 3 are then resident.
  BindTextureImage(images[3], 4096);
  EXPECT_EQ(recorder.Calls(), (Calls{Op("RenderCreateTexture", 3), Op("RenderDestroyTexture", 0),
                                     Op("RenderCreateTexture", 3), Op("RenderBindTextureStates", 3)}));
  EXPECT_EQ(images[0]->residentQuality, 0u);
  EXPECT_EQ(ResidentSortCount - sortsBefore, 1);

  // Stamps one apart in the later one's favour count as equal; then the larger shortfall of
  // quality stays and the smaller goes.
  images[1]->lastUseFrame = 21;
  images[2]->lastUseFrame = 20;
  images[1]->requestedQuality = 4096;
  images[2]->requestedQuality = 4096;
  images[1]->residentQuality = 4096;
  // The shortfall is requested less resident quality: 96 for image 2 and 0 for image 1. Image 1
  // goes, although its stamp is the later one. Image 3, used in frame 40, is not in question.
  images[2]->residentQuality = 4000;
  recorder.ClearCalls();
  BindTextureImage(images[4], 4096);
  EXPECT_EQ(recorder.Calls(), (Calls{Op("RenderCreateTexture", 4), Op("RenderDestroyTexture", 1),
                                     Op("RenderCreateTexture", 4), Op("RenderBindTextureStates", 4)}));
  EXPECT_EQ(ResidentSortCount - sortsBefore, 2);
}

TEST_F(TextureBindTest, AnUploadThatNeverFitsStopsNotResident) {
  MakeImages(3);
  BindTextureImage(images[0], 4096);
  BindTextureImage(images[1], 4096);
  // Set after the first two binds, so two images are resident when every further creation starts
  // to fail.
  recorder.createTextureResult = 0;
  int sortsBefore = ResidentSortCount;
  recorder.ClearCalls();
  BindTextureImage(images[2], 4096);
  Calls calls = recorder.Calls();
  // One attempt at the start and one after each of the two evictions. When nothing is left to
  // evict the loop has to end, or it would never return.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Op("RenderCreateTexture", 2)), 3);
  EXPECT_EQ(calls.back(), Op("RenderBindTextureStates", 2));
  EXPECT_EQ(ResidentImages.GetSize(), 0);
  EXPECT_EQ(images[2]->residentQuality, 0u);
  // The list is sorted once for the whole bind and not again after each eviction.
  EXPECT_EQ(ResidentSortCount - sortsBefore, 1);
}

TEST_F(TextureBindTest, TheUseComparisonKeepsItsOddRule) {
  CTextureImage a{}, b{};
  struct Case {
    uint32_t aLast, bLast, aShort, bShort;
    int sign;  // of CompareTextureUse(a, b)
  } cases[] = {
      {10, 5, 0, 0, -1},  // a more recent: before b
      {5, 10, 0, 0, 1},
      {5, 6, 3, 1, -1},   // one apart in b's favour: equal, a's larger shortfall first
      {6, 5, 3, 1, -1},   // one apart in a's favour is not equal
      {5, 5, 1, 3, 1},
      {0xFFFFFFFF, 1, 0, 0, 1},  // wrapped stamps compare by difference
  };
  for (const Case& c : cases) {
    a.lastUseFrame = c.aLast;
    b.lastUseFrame = c.bLast;
    a.requestedQuality = 4096;
    // The shortfall is given directly: a case value of 3 makes the resident quality 4093 of the
    // 4096 requested.
    a.residentQuality = 4096 - c.aShort;
    b.requestedQuality = 4096;
    b.residentQuality = 4096 - c.bShort;
    int32_t result = CompareTextureUse(&a, &b);
    // Only the sign is compared, as the size of the result is no part of the rule. Negative puts a
    // before b, so a is evicted later. For the wrapped stamps, 1 - 0xFFFFFFFF is 2 in 32 bits, so
    // b counts as two frames newer.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.aLast << " " << c.bLast;
  }
}

TEST_F(TextureBindTest, BlankImagesAndReleases) {
  // Two images of 4 x 2 texels, hence a pixelCount of 8. The call replaces whatever the array
  // held, as the next one shows by leaving a single image.
  CreateBlankImages(images, 2, 4, 2, 0x20, 3);
  ASSERT_EQ(images.GetSize(), 2);
  EXPECT_EQ(images[0]->format, eTexelRgba);
  EXPECT_EQ(images[0]->pixelCount, 8u);
  EXPECT_EQ(images[0]->flags, 0x20u);
  EXPECT_NE(images[0]->pixels, nullptr);
  CreateBlankImages(images, 1, 4, 4, 0, 0);
  ASSERT_EQ(images.GetSize(), 1);
  EXPECT_EQ(images[0]->pixels, nullptr);

  // A release frees the device copy only; the image binds again afterwards.
  CreateBlankImages(images, 1, 2, 2, 0x2, -1);
  BindTextureImage(images[0], 4096);
  recorder.ClearCalls();
  ReleaseTextureImage(images[0]);
  // The second release finds no device copy and does nothing, so a single destroy call is
  // recorded.
  ReleaseTextureImage(images[0]);
  EXPECT_EQ(recorder.Calls(), Calls{Op("RenderDestroyTexture", 0)});
  EXPECT_EQ(ResidentImages.GetSize(), 0);
  EXPECT_EQ(ResidentImages.GetData(), nullptr);  // storage freed when empty
  EXPECT_NE(images[0]->pixels, nullptr);
}

}  // namespace
