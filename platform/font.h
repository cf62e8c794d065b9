// Outline fonts found by family name through fontconfig and drawn into one-bit images with
// FreeType, in place of the system's bitmap fonts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pal {

// A one-bit image: rows of (width + 7) / 8 bytes, top row first, the leftmost pixel of a byte in
// its most significant bit.
struct MonoBitmap {
  MonoBitmap(int width, int height);

  bool Get(int x, int y) const { return (bits[y * stride + x / 8] & (0x80 >> (x % 8))) != 0; }
  void Set(int x, int y) { bits[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  int width;
  int height;
  int stride;
  std::vector<uint8_t> bits;
};

class Font {
 public:
  // The face fontconfig matches best to the family name (such as "monospace") at a pixel size
  // (the em height); null when no face can be loaded.
  static std::unique_ptr<Font> Open(const char* family, int pixelSize);
  // The same with a weight (600 and above bold: a bold face, else the outlines emboldened) and
  // a slant (an italic face, else the outlines sheared).
  static std::unique_ptr<Font> Open(const char* family, int pixelSize, int weight, bool italic);
  // The same at the largest pixel size at which the line (ascent plus descent) is at most
  // cellHeight and every printable ASCII character advances at most cellWidth; null when even
  // 1 pixel does not fit.
  static std::unique_ptr<Font> OpenToFit(const char* family, int cellWidth, int cellHeight);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Pixels above and below the baseline, from the face's Windows metrics where it has them.
  int GetAscent() const { return ascent_; }
  int GetDescent() const { return descent_; }
  int GetHeight() const { return ascent_ + descent_; }
  int GetPixelSize() const { return pixelSize_; }
  // The font file fontconfig chose, its size in bytes and its modification time (seconds).
  const std::string& GetFile() const { return file_; }
  uint64_t GetFileSize() const { return fileSize_; }
  int64_t GetFileTime() const { return fileTime_; }
  // FreeType's version as major << 16 | minor << 8 | patch.
  static uint32_t BackEndVersion();
  // Advance queries of GetCodeUnitAdvance made since start, by every font.
  static uint64_t AdvanceQueries();

  bool HasGlyph(char32_t code) const;
  // The hinted advance in whole pixels; 0 for a character the face lacks.
  int GetAdvance(char32_t code) const;
  // The hinted advance of one UTF-16 code unit as the system's width query gives it: a unit
  // the face lacks, and a lone surrogate, take the advance of the missing-glyph glyph.
  int GetCodeUnitAdvance(uint16_t unit) const;
  // Sets the pixels of the character's glyph, its line's top left at (x, y), the baseline at
  // y + ascent, as text drawn on a transparent background; pixels outside the image are
  // dropped. False, and nothing drawn, for a character the face lacks.
  bool DrawChar(MonoBitmap& target, int x, int y, char32_t code) const;

 private:
  struct Face;
  explicit Font(std::unique_ptr<Face> face, std::string file);
  bool SetPixelSize(int pixelSize);
  // Loads the glyph with the synthetic bold and slant the face needs.
  bool LoadGlyph(unsigned glyph) const;

  std::unique_ptr<Face> face_;
  std::string file_;
  int pixelSize_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  uint64_t fileSize_ = 0;
  int64_t fileTime_ = 0;
  bool embolden_ = false;
  bool shear_ = false;
};

}  // namespace pal
