// The text description of texture files, their pictures, and their bytes.
#include "tools/texc/tex_compile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/random.h"
#include "platform/file.h"
#include "platform/jpeg.h"
#include "tools/sourcetext/source_text.h"

namespace {

// Turns a texture description into the bytes of a texture file. CTexTextReader collects file lines
// first, then one image at a time; when an image closes, its picture is drawn or loaded and
// painted over. BuildTexFile writes the header and has PutBody add the optional fields that the
// flags announce, followed by the mip chain or a JPEG stream. Pictures pass between these steps as
// rows of 32-bit words, with red in the low byte and alpha in the high one, and flag bits set
// while reading decide the layout written later.
constexpr uint32_t kShared = 0x8000000;
// A value of the format field, not a flag: such an image stores a byte count and a JPEG stream in
// place of texels.
constexpr uint32_t kJpeg = 0x20000888;

void PutDword(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void PutMagic(std::string& out, uint32_t version) {
  // The length 4 takes in the literal's terminating zero, so the mark fills four bytes.
  out.append("TEX", 4);
  PutDword(out, version);
}

// Channel 0 is the lowest byte: in 0x80FF4020 it is 0x20, and channel 3 is 0x80.
uint32_t Channel(uint32_t colour, int i) { return colour >> (8 * i) & 0xFF; }

// Goes `at` steps of `span` from a to b in each channel; span must not be 0. From 200 to 100 at 1
// of 3 gives 200 - 33 = 167, and at == span gives b exactly.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t at, uint32_t span) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    // Signed, so that a channel falling from a to b does not wrap.
    int64_t from = Channel(a, i), to = Channel(b, i);
    out |= static_cast<uint32_t>(from + (to - from) * at / span) << (8 * i);
  }
  return out;
}

// Writes the fields in fixed order, leaving out those whose bit is missing from `flags`. The
// caller passes the same flags it wrote before the body, otherwise the fields would not match
// their announcement.
void PutBody(std::string& out, const CTexImageSource& image, uint32_t flags) {
  PutDword(out, image.format);
  if (flags & 0x1000000) PutDword(out, image.width);
  if (flags & 0x2000000) PutDword(out, image.height);
  if (flags & 0x4) PutDword(out, image.levels);
  if (flags & 0x10000) PutDword(out, image.extra);
  for (int i = 0; i < 4; ++i)
    if (flags & (0x20000u << i)) PutDword(out, image.rect[i]);
  if (image.format == kJpeg) {
    std::string jpeg = EncodeJpegPicture(image.picture, image.width, image.height, 90);
    // A count of 0 or more set in the source replaces the stored number; the JPEG bytes that
    // follow stay complete.
    PutDword(out, static_cast<uint32_t>(image.jpegByteCount >= 0 ? image.jpegByteCount : jpeg.size()));
    out += jpeg;
    return;
  }
  std::vector<uint32_t> chain = MipChain(image.picture, image.width, image.height, image.levels);
  // A pixel count of 0 or more cuts the chain short or fills it up with zero words; a negative one
  // keeps the chain's own length.
  size_t count = image.pixelCount >= 0 ? static_cast<size_t>(image.pixelCount) : chain.size();
  chain.resize(count);
  for (uint32_t word : chain) {
    // Format 8 keeps the low byte of a word, which is the red channel of a loaded picture. Other
    // formats store the whole word.
    if (image.format == 8)
      out.push_back(static_cast<char>(word));
    else
      PutDword(out, word);
  }
}

std::vector<uint32_t> HalfPicture(const std::vector<uint32_t>& picture, uint32_t w, uint32_t h) {
  // Halves round down but not below 1, so a picture 5 wide becomes 2 wide and its last column is
  // not used.
  uint32_t hw = w > 1 ? w / 2 : 1, hh = h > 1 ? h / 2 : 1;
  std::vector<uint32_t> half(size_t{hw} * hh);
  for (uint32_t y = 0; y < hh; ++y)
    for (uint32_t x = 0; x < hw; ++x) {
      uint32_t sums[4] = {}, n = 0;
      for (uint32_t dy = 0; dy < 2; ++dy)
        for (uint32_t dx = 0; dx < 2; ++dx) {
          uint32_t sx = x * 2 + dx, sy = y * 2 + dy;
          // Happens when a side is 1 long. The average then covers 2 texels or 1, which is why n
          // is counted.
          if (sx >= w || sy >= h) continue;
          for (int i = 0; i < 4; ++i) sums[i] += Channel(picture[size_t{sy} * w + sx], i);
          ++n;
        }
      uint32_t word = 0;
      // Half the divisor is added to round to the nearest value: a sum of 6 over 4 texels gives 2,
      // not 1.
      for (int i = 0; i < 4; ++i) word |= (sums[i] + n / 2) / n << (8 * i);
      half[size_t{y} * hw + x] = word;
    }
  return half;
}

// What to draw for the open image. It is kept until the image closes, since "size" may come after
// the picture line; a later picture line replaces an earlier one.
struct PictureSpec {
  std::string kind;
  uint32_t values[4] = {};
  std::string path;
};

// A rectangle of one colour painted over the picture, clipped to the image.
struct PaintSpec {
  uint32_t x, y, w, h, colour;
};

// Reads lines in two states. While m_image is null they describe the file; from the first "image"
// line on they describe the image last opened, so file lines must come before it.
class CTexTextReader {
 public:
  CTexTextReader(CTexFileSource* file, const std::string& baseDir) : m_file(file), m_baseDir(baseDir) {}
  bool ReadLine(std::vector<CSourceToken>& words, std::string* why);
  // The last image has no following "image" line to close it, so the end of the text does.
  bool Finish(std::string* why) { return CloseImage(why); }

 private:
  bool ReadFileLine(const std::string& key, const std::vector<uint32_t>& numbers, size_t n, std::string* why);
  bool ReadImageLine(const std::vector<CSourceToken>& words, const std::vector<uint32_t>& numbers,
                     std::string* why);
  bool CloseImage(std::string* why);
  void Paint(CTexImageSource& image) const;

  CTexFileSource* m_file;
  std::string m_baseDir;
  // Points into the file's image list. CloseImage clears it before the list grows, since growing
  // may move the images.
  CTexImageSource* m_image = nullptr;
  PictureSpec m_picture;
  std::vector<PaintSpec> m_paints;
  // True once "size" was given; a loaded picture must then match that size instead of setting it.
  bool m_sized = false;
};

// Paints in line order, so later rectangles cover earlier ones. The loops compare distances such
// as y - p.y with the size, because p.y + p.h could wrap for large values.
void CTexTextReader::Paint(CTexImageSource& image) const {
  uint32_t w = image.width, h = image.height;
  // With fewer texels than the size calls for, the writes below would leave the picture.
  if (image.picture.size() < static_cast<size_t>(w) * h) return;
  for (const PaintSpec& p : m_paints)
    for (uint32_t y = p.y; y < h && y - p.y < p.h; ++y)
      for (uint32_t x = p.x; x < w && x - p.x < p.w; ++x) image.picture[static_cast<size_t>(y) * w + x] = p.colour;
}

// Colours such as 0xFF00FF00 come back as negative numbers; the cast restores the same 32 bits.
bool Numbers(const std::vector<CSourceToken>& words, std::vector<uint32_t>* numbers) {
  for (size_t i = 1; i < words.size(); ++i) {
    int32_t value = 0;
    if (words[i].quoted || !ParseSourceNumber(words[i], &value)) return false;
    numbers->push_back(static_cast<uint32_t>(value));
  }
  return true;
}

bool CTexTextReader::ReadLine(std::vector<CSourceToken>& words, std::string* why) {
  const std::string& key = words[0].text;
  if (words[0].quoted) {
    *why = "a line starts with a keyword";
    return false;
  }
  if (key == "image") {
    // Extra words skip CloseImage and leave `why` empty, so the general message is used. When
    // CloseImage fails, its own reason stays.
    if (words.size() != 1 || !CloseImage(why)) {
      if (why->empty()) *why = "\"image\" takes nothing";
      return false;
    }
    m_file->images.emplace_back();
    m_image = &m_file->images.back();
    m_picture = PictureSpec{};
    m_paints.clear();
    m_sized = false;
    return true;
  }
  // Handled before Numbers, which would refuse the quoted file name.
  if (key == "picture") {
    if (!m_image || words.size() != 2 || !words[1].quoted) {
      *why = "\"picture\" takes a quoted file name inside an image";
      return false;
    }
    m_picture = PictureSpec{};
    m_picture.kind = key;
    m_picture.path = words[1].text;
    return true;
  }
  std::vector<uint32_t> numbers;
  // "format" may carry a name such as rgba. It passes with `numbers` left empty, and ReadImageLine
  // looks at the word itself.
  if (!Numbers(words, &numbers) && !(key == "format" && words.size() == 2)) {
    *why = "\"" + key + "\" takes numbers";
    return false;
  }
  if (m_image) return ReadImageLine(words, numbers, why);
  return ReadFileLine(key, numbers, words.size() - 1, why);
}

bool CTexTextReader::ReadFileLine(const std::string& key, const std::vector<uint32_t>& numbers, size_t n,
                                  std::string* why) {
  // The position in this list is the index into the file's counts and picks the flag bit in
  // SetTexCount.
  static const char* const kCounts[] = {"frames", "sets", "layers", "variants"};
  for (int i = 0; i < 4; ++i) {
    if (key != kCounts[i]) continue;
    if (n != 1) break;
    SetTexCount(*m_file, i, numbers[0]);
    return true;
  }
  // The comma makes the answer true even when the number assigned is 0.
  if (n == 1 && key == "version") return m_file->version = numbers[0], true;
  if (n == 1 && key == "imageversion") return m_file->imageVersion = numbers[0], true;
  // Added to the bits already there, so the ones SetTexCount set for counts survive.
  if (n == 1 && key == "flags") return m_file->flags |= numbers[0], true;
  *why = "\"" + key + "\" is not a file line, or has the wrong number of values";
  return false;
}

bool CTexTextReader::ReadImageLine(const std::vector<CSourceToken>& words, const std::vector<uint32_t>& numbers,
                                   std::string* why) {
  const std::string& key = words[0].text;
  size_t n = words.size() - 1;
  CTexImageSource& image = *m_image;
  if (key == "format" && n == 1) {
    const std::string& name = words[1].text;
    if (name == "rgba" || name == "byte" || name == "jpeg") {
      image.format = name == "rgba" ? 0x8888 : name == "byte" ? 8 : kJpeg;
      return true;
    }
    if (numbers.size() == 1) return image.format = numbers[0], true;
    *why = "\"format\" takes rgba, byte, jpeg or a number";
    return false;
  }
  // The number of values for a keyword, checked once here so that the branches below can index
  // `numbers` without a check of their own.
  static const struct {
    const char* key;
    size_t count;
  } kShapes[] = {{"flags", 1},   {"size", 2},    {"levels", 1},   {"extra", 1}, {"rect", 4},
                 {"shared", 1},  {"solid", 1},   {"checker", 3},  {"gradient", 2},
                 {"alpharamp", 1}, {"cells", 2},  {"noise", 3},   {"paint", 5}};
  bool known = false;
  for (const auto& shape : kShapes) {
    if (key != shape.key) continue;
    known = true;
    if (n != shape.count || numbers.size() != n) {
      *why = "\"" + key + "\" takes " + std::to_string(shape.count) + " numbers";
      return false;
    }
  }
  if (!known) {
    *why = "\"" + key + "\" is not an image line";
    return false;
  }
  if (key == "flags") {
    image.flags |= numbers[0];
  } else if (key == "size") {
    if (numbers[0] < 1 || numbers[1] < 1 || numbers[0] > 4096 || numbers[1] > 4096) {
      *why = "\"size\" takes 1..4096 by 1..4096";
      return false;
    }
    image.width = numbers[0];
    image.height = numbers[1];
    // The two bits that make PutBody write the width and the height.
    image.flags |= 0x3000000;
    m_sized = true;
  } else if (key == "levels") {
    image.levels = numbers[0];
    image.flags |= 0x4;
  } else if (key == "extra") {
    image.extra = numbers[0];
    image.flags |= 0x10000;
  } else if (key == "rect") {
    for (int i = 0; i < 4; ++i) image.rect[i] = numbers[i];
    // Four bits, one for each value of the rectangle, matching 0x20000 << i in PutBody.
    image.flags |= 0x1E0000;
  } else if (key == "shared") {
    image.sharedIndex = numbers[0];
    image.flags |= kShared;
  } else if (key == "paint") {
    m_paints.push_back({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]});
  } else {
    // What remains are the drawn patterns. Clearing the whole spec also drops a file name from an
    // earlier "picture" line.
    m_picture = PictureSpec{};
    m_picture.kind = key;
    for (size_t i = 0; i < n; ++i) m_picture.values[i] = numbers[i];
  }
  return true;
}

// Draws the picture of the open image and ends it. Without an open image it succeeds and does
// nothing, which lets the first "image" line and an empty text through.
bool CTexTextReader::CloseImage(std::string* why) {
  if (!m_image) return true;
  CTexImageSource& image = *m_image;
  const PictureSpec& p = m_picture;
  uint32_t w = image.width, h = image.height;
  const uint32_t* v = p.values;
  if (p.kind == "picture") {
    // Relative names start at the folder of the source text, not at the working directory.
    std::string path = p.path.empty() || p.path[0] == '/' ? p.path : m_baseDir + "/" + p.path;
    uint32_t fw = 0, fh = 0;
    if (!ReadPictureFile(path, &fw, &fh, &image.picture, why)) return false;
    if (m_sized && (fw != w || fh != h)) {
      *why = "the picture " + p.path + " is not of the image's size";
      return false;
    }
    image.width = fw;
    image.height = fh;
    image.flags |= 0x3000000;
  } else if (p.kind == "checker") {
    // The cell size is a divisor in CheckerPicture.
    if (v[2] == 0) return *why = "a checker cell of 0", false;
    image.picture = CheckerPicture(w, h, v[0], v[1], v[2]);
  } else if (p.kind == "gradient") {
    image.picture = GradientPicture(w, h, v[0], v[1]);
  } else if (p.kind == "alpharamp") {
    image.picture = AlphaRampPicture(w, h, v[0]);
  } else if (p.kind == "cells") {
    // Both are divisors in CellsPicture, and its last cell is numbered across - 1 or down - 1.
    if (v[0] == 0 || v[1] == 0) return *why = "cells across and down of at least 1", false;
    image.picture = CellsPicture(w, h, v[0], v[1]);
  } else if (p.kind == "noise") {
    image.picture = NoisePicture(w, h, v[0], v[1], v[2]);
  } else {
    // An image without a picture line gets zero words: black with alpha 0.
    image.picture = SolidPicture(w, h, p.kind == "solid" ? v[0] : 0);
  }
  // Comes after the picture whatever the order of the lines, so that rectangles lie on top.
  Paint(image);
  m_image = nullptr;
  return true;
}

// Skips blanks and "#" comment lines before a word. The blank after the word stays unread, which
// ReadPictureFile relies on to find the start of the samples.
bool ReadPnmWord(std::istream& in, std::string* word) {
  in >> std::ws;
  while (in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
    in >> std::ws;
  }
  return static_cast<bool>(in >> *word);
}

}  // namespace

void SetTexCount(CTexFileSource& file, int which, uint32_t count) {
  // Count 0 takes the top bit, count 1 the next one down, and so on. BuildTexFile tests the same
  // bits to decide which counts to write.
  file.flags |= 0x80000000u >> which;
  file.counts[which] = count;
}

std::vector<uint32_t> SolidPicture(uint32_t w, uint32_t h, uint32_t colour) {
  return std::vector<uint32_t>(size_t{w} * h, colour);
}

// Cells alternate by the sum of their column and row. With cell 8, the texel at 8, 0 is in colour
// B and the one at 8, 8 in colour A again.
std::vector<uint32_t> CheckerPicture(uint32_t w, uint32_t h, uint32_t colourA, uint32_t colourB, uint32_t cell) {
  std::vector<uint32_t> picture(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) picture[size_t{y} * w + x] = ((x / cell + y / cell) & 1) ? colourB : colourA;
  return picture;
}

std::vector<uint32_t> NoisePicture(uint32_t w, uint32_t h, uint32_t colourA, uint32_t colourB, uint32_t seed) {
  std::vector<uint32_t> picture(size_t{w} * h);
  CRandom random(seed);
  // One draw per texel, row by row, moves its four channels by the same share: 0 gives colour A,
  // 255 gives colour B. The order of draws fixes the picture for a seed.
  for (uint32_t& texel : picture) texel = Mix(colourA, colourB, static_cast<uint32_t>(random.Next()) & 255, 255);
  return picture;
}

// Runs from A in the first column to B in the last. A picture 1 wide is just A, as Mix would
// divide by a span of 0.
std::vector<uint32_t> GradientPicture(uint32_t w, uint32_t h, uint32_t colourA, uint32_t colourB) {
  std::vector<uint32_t> picture(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) picture[size_t{y} * w + x] = w > 1 ? Mix(colourA, colourB, x, w - 1) : colourA;
  return picture;
}

std::vector<uint32_t> AlphaRampPicture(uint32_t w, uint32_t h, uint32_t colour) {
  std::vector<uint32_t> picture(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // From 0 on the left to 255 on the right, rounded down: 5 columns give 0, 63, 127, 191, 255.
      // It replaces the alpha of the colour passed in.
      uint32_t alpha = w > 1 ? 255 * x / (w - 1) : 255;
      picture[size_t{y} * w + x] = (colour & 0xFFFFFF) | alpha << 24;
    }
  return picture;
}

std::vector<uint32_t> CellsPicture(uint32_t w, uint32_t h, uint32_t across, uint32_t down) {
  std::vector<uint32_t> picture(size_t{w} * h);
  // The cell size rounds down to at least 1, and texels past the last cell are counted to it. A
  // width of 10 with 3 across gives cells of 3, 3 and 4 columns.
  uint32_t cw = w / across ? w / across : 1, ch = h / down ? h / down : 1;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t cx = x / cw < across ? x / cw : across - 1, cy = y / ch < down ? y / ch : down - 1;
      // Cells are numbered row by row and start again at 0 after 256. Low byte and second byte
      // hold the number and its complement, so neighbouring cells differ in colour.
      uint32_t index = (cy * across + cx) & 0xFF;
      picture[size_t{y} * w + x] = 0xFF000000u | 128u << 16 | (255 - index) << 8 | index;
    }
  return picture;
}

bool ReadPictureFile(const std::string& nativePath, uint32_t* w, uint32_t* h, std::vector<uint32_t>* picture,
                     std::string* why) {
  std::ifstream in(nativePath, std::ios::binary);
  std::string magic, word;
  if (!in || !ReadPnmWord(in, &magic)) return *why = "cannot read " + nativePath, false;
  // A P6 header has no depth field, so the 3 stands for it; a P7 header may replace it.
  uint32_t width = 0, height = 0, depth = 3, maximum = 0;
  auto number = [&in](uint32_t* value) {
    std::string text;
    if (!ReadPnmWord(in, &text)) return false;
    char* end = nullptr;
    *value = static_cast<uint32_t>(strtoul(text.c_str(), &end, 10));
    // The whole word must be digits, so "12a" is refused.
    return *end == 0;
  };
  if (magic == "P6") {
    if (!number(&width) || !number(&height) || !number(&maximum)) return *why = nativePath + ": a bad PPM header", false;
  } else if (magic == "P7") {
    // Also ends when the file runs out, which the check after the loop tells from a proper ENDHDR.
    // Words that are not known here are passed over.
    while (ReadPnmWord(in, &word) && word != "ENDHDR") {
      bool good = true;
      if (word == "WIDTH") good = number(&width);
      else if (word == "HEIGHT") good = number(&height);
      else if (word == "DEPTH") good = number(&depth);
      else if (word == "MAXVAL") good = number(&maximum);
      else if (word == "TUPLTYPE") good = ReadPnmWord(in, &word);
      if (!good) return *why = nativePath + ": a bad PAM header", false;
    }
    if (word != "ENDHDR") return *why = nativePath + ": a bad PAM header", false;
  } else {
    return *why = nativePath + ": neither a PPM (P6) nor a PAM (P7)", false;
  }
  in.get();  // the one blank before the samples
  if (width < 1 || height < 1 || width > 4096 || height > 4096 || maximum != 255 || (depth != 3 && depth != 4))
    return *why = nativePath + ": not 1..4096 square pixels of 3 or 4 bytes up to 255", false;
  // The limits above keep this at 4096 * 4096 * 4 = 67108864 bytes or less.
  std::vector<unsigned char> samples(size_t{width} * height * depth);
  if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size())))
    return *why = nativePath + ": cut short", false;
  picture->assign(size_t{width} * height, 0);
  for (size_t i = 0; i < picture->size(); ++i) {
    const unsigned char* s = &samples[i * depth];
    // Samples come red first and red goes into the low byte. Three-byte pixels become opaque: 10,
    // 20, 30 gives 0xFF1E140A.
    uint32_t alpha = depth == 4 ? s[3] : 255;
    (*picture)[i] = alpha << 24 | uint32_t{s[2]} << 16 | uint32_t{s[1]} << 8 | s[0];
  }
  *w = width;
  *h = height;
  return true;
}

// Joins the levels, largest first. A level's length is a quarter of the one before, rounded down,
// and need not equal the size of its halved picture: 5 by 5 gives 25, 6 and 1 words, though the
// second picture has 2 by 2 texels and is filled up with zeros. The chain ends early when a length
// reaches 0.
std::vector<uint32_t> MipChain(const std::vector<uint32_t>& picture, uint32_t w, uint32_t h, uint32_t levels) {
  std::vector<uint32_t> chain;
  std::vector<uint32_t> level = picture;
  // HalfPicture reads w * h texels, so a shorter picture is filled up with zeros first.
  level.resize(size_t{w} * h);
  uint64_t count = uint64_t{w} * h;
  for (uint32_t i = 0; i < levels && count; ++i, count /= 4) {
    std::vector<uint32_t> part = level;
    part.resize(count);
    chain.insert(chain.end(), part.begin(), part.end());
    level = HalfPicture(level, w, h);
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return chain;
}

std::string EncodeJpegPicture(const std::vector<uint32_t>& picture, uint32_t w, uint32_t h, int quality) {
  using namespace pal::jpeg;
  // Starts as zeros, so texels that the picture lacks are coded as black.
  std::vector<uint8_t> rgb(size_t{w} * h * 3);
  for (size_t i = 0; i < size_t{w} * h && i < picture.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(picture[i] >> 16);  // the source's blue is coded as red
    rgb[i * 3 + 1] = static_cast<uint8_t>(picture[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(picture[i]);
  }
  // Room for the raw size plus 4096 bytes, as a tiny picture's JPEG headers outweigh its samples.
  std::vector<uint8_t> out(rgb.size() + 4096);
  JpegProperties p{};
  if (ijlInit(&p) != kOk) return {};
  p.jpegBytes = out.data();
  p.jpegSize = static_cast<int32_t>(out.size());
  p.jpegColour = kColourYCbCr;
  p.dibBytes = rgb.data();
  p.dibWidth = static_cast<int32_t>(w);
  p.dibHeight = static_cast<int32_t>(h);
  p.dibChannels = 3;
  p.dibColour = kColourRgb;
  p.quality = quality;
  // jpegSize goes in as the room in the buffer and is read below as the length of the stream.
  int32_t result = ijlWrite(&p, kWriteWholeImage);
  // Released before the result is looked at, so a failed write frees it too.
  ijlFree(&p);
  if (result != kOk) return {};
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(p.jpegSize));
}

// Fills `file` directly, so after a failure it holds what was read up to the refused line.
bool ParseTexText(std::string_view text, const std::string& baseDir, CTexFileSource* file, std::string* error) {
  CTexTextReader reader(file, baseDir);
  if (!ReadSourceText(text, reader, error)) return false;
  if (file->images.empty()) {
    *error = "no image";
    return false;
  }
  return true;
}

std::string BuildTexFile(const CTexFileSource& file) {
  std::string out;
  uint64_t product = uint64_t{file.counts[0]} * file.counts[1] * file.counts[2] * file.counts[3];
  // With at most one image by the counts, the header and the image share one flag word and the
  // body follows without a mark of its own. Otherwise each image in the list starts with a mark,
  // the image version and its flags.
  bool single = product <= 1;
  uint32_t headerFlags = file.flags;
  if (single && !file.images.empty()) headerFlags |= file.images[0].flags;
  PutMagic(out, file.version);
  PutDword(out, headerFlags);
  for (int i = 0; i < 4; ++i)
    if (file.flags & (0x80000000u >> i)) PutDword(out, file.counts[i]);
  if (single) {
    if (!file.images.empty()) PutBody(out, file.images[0], headerFlags);
    return out;
  }
  for (const CTexImageSource& image : file.images) {
    PutMagic(out, file.imageVersion);
    PutDword(out, image.flags);
    // A shared image stores an index in place of a body, so its format, size and picture are not
    // written.
    if (image.flags & kShared)
      PutDword(out, image.sharedIndex);
    else
      PutBody(out, image, image.flags);
  }
  return out;
}

bool WriteTexFile(const CTexFileSource& file, const std::string& nativePath) {
  return pal::WriteFileAtomic(nativePath, BuildTexFile(file));
}
