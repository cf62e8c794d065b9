// Texture files described in memory or in text, and written as the .tex files the game reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One image of a file. The flags decide which optional words are written, so a source can also
// describe files that lie about themselves.
struct CTexImageSource {
  uint32_t flags = 0x2;  // image data present
  uint32_t format = 0x8888;
  uint32_t width = 1, height = 1, levels = 1;
  uint32_t extra = 0;
  uint32_t rect[4] = {};
  uint32_t sharedIndex = 0;        // the earlier image, with flag 0x8000000
  std::vector<uint32_t> picture;   // top level, width x height words 0xAABBGGRR
  int64_t jpegByteCount = -1;      // the JPEG length word written; -1 the true length
  int64_t pixelCount = -1;         // pixels written for formats 8 and 0x8888; -1 all levels
};

struct CTexFileSource {
  uint32_t version = 0;
  uint32_t flags = 0;               // header flags; bits 31..28 announce the counts
  uint32_t counts[4] = {1, 1, 1, 1};  // frames, sets, layers, variants
  uint32_t imageVersion = 0;        // of the per-image headers
  std::vector<CTexImageSource> images;
};

// Sets the count's header bit and value (0 frames, 1 sets, 2 layers, 3 variants).
void SetTexCount(CTexFileSource& file, int which, uint32_t count);

// Pictures of w x h words.
std::vector<uint32_t> SolidPicture(uint32_t w, uint32_t h, uint32_t colour);
std::vector<uint32_t> CheckerPicture(uint32_t w, uint32_t h, uint32_t colourA, uint32_t colourB, uint32_t cell);
// Each texel a mix of the two colours by the project's generator from the seed.
std::vector<uint32_t> NoisePicture(uint32_t w, uint32_t h, uint32_t colourA, uint32_t colourB, uint32_t seed);
// From colourA at the left edge to colourB at the right, channel by channel.
std::vector<uint32_t> GradientPicture(uint32_t w, uint32_t h, uint32_t colourA, uint32_t colourB);
// The colour with alpha rising from 0 at the left to 255 at the right.
std::vector<uint32_t> AlphaRampPicture(uint32_t w, uint32_t h, uint32_t colour);
// across x down cells, each of its own colour: red = index, green = 255 - index, blue = 128.
std::vector<uint32_t> CellsPicture(uint32_t w, uint32_t h, uint32_t across, uint32_t down);
// A binary PPM (P6) or PAM (P7, depth 3 or 4) of maximum value 255; false with a reason.
bool ReadPictureFile(const std::string& nativePath, uint32_t* w, uint32_t* h, std::vector<uint32_t>* picture,
                     std::string* why);

// The levels of a picture, each the box-filtered half of the one before, `count` pixels each
// (the reader's rule: the previous count divided by 4); all levels one after the other.
std::vector<uint32_t> MipChain(const std::vector<uint32_t>& picture, uint32_t w, uint32_t h, uint32_t levels);

// The JPEG coding of a picture with red and blue exchanged, so that the reader's packing shows
// the source's colours; empty when the coder fails.
std::string EncodeJpegPicture(const std::vector<uint32_t>& picture, uint32_t w, uint32_t h, int quality);

// Reads the text description (see data/demo/textures/default.txt):
//   version N                  the header's version (0 when not given)
//   imageversion N             the per-image headers' version
//   frames|sets|layers|variants N   a count, announced in the header flags
//   flags X                    more header flags
//   image                      starts the next image; then for it:
//     flags X                  more image flags (alpha kinds 0x10..0x40, 0x4000, ...)
//     format rgba|byte|jpeg|N  the pixel format (rgba when not given)
//     size W H                 width and height (1 x 1 when not given)
//     levels N                 mip levels made by box filtering
//     extra N / rect A B C D   the optional words
//     shared K                 the slot shares earlier image K
//     solid C | checker A B CELL | gradient A B | alpharamp C | cells ACROSS DOWN |
//     noise A B SEED |
//     picture "FILE.ppm|pam"   the picture (relative to `baseDir`); colours 0xAABBGGRR
//     paint X Y W H C          a rectangle of colour C over the picture (repeatable)
// False, with "line N: reason" in `error`, for anything else.
bool ParseTexText(std::string_view text, const std::string& baseDir, CTexFileSource* file, std::string* error);

// The file's bytes.
std::string BuildTexFile(const CTexFileSource& file);
// BuildTexFile written to a temporary name and renamed over the path.
bool WriteTexFile(const CTexFileSource& file, const std::string& nativePath);
