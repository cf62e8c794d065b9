// Fonts over fontconfig and FreeType, drawn monochrome with hinting for one-bit images.
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H
#include <sys/stat.h>

#include <atomic>

namespace pal {

// Turns a family name, weight and slant into a scalable FreeType face and draws its characters
// into one-bit images. Opening matches a font file, loads the face, sets the size and then notes
// which styles have to be faked. Measuring and drawing both go through LoadGlyph, which fills the
// face's single glyph slot, so a result must be read before the next load, and one Font must not
// be used from two threads at once.
MonoBitmap::MonoBitmap(int w, int h)
    : width(w), height(h), stride((w + 7) / 8), bits(static_cast<size_t>(stride) * h, 0) {}

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  // The face goes first, since closing the library also frees the faces opened from it. Either may
  // still be null when Open gave up halfway.
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;
constexpr int kBoldWeight = 600;
std::atomic<uint64_t> g_advanceQueries{0};

// The file and face index fontconfig matches to the family; false when it finds none.
bool MatchFamily(const char* family, std::string* file, int* index) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family ? family : ""));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  // The path belongs to the match, so it is copied before the match is destroyed.
  if (found) *file = reinterpret_cast<const char*>(path);
  if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  FcPatternDestroy(match);
  return found;
}

// Rounds to the nearest pixel by adding half the divisor: 1901 units at 16 pixels and 2048 units
// per em give (30416 + 1024) / 2048 = 15.
int ScaleRounded(int units, int pixelSize, int unitsPerEm) {
  return static_cast<int>((static_cast<int64_t>(units) * pixelSize + unitsPerEm / 2) / unitsPerEm);
}

}  // namespace

Font::Font(std::unique_ptr<Face> face, std::string file) : face_(std::move(face)), file_(std::move(file)) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const char* family, int pixelSize) {
  return Open(family, pixelSize, 0, false);
}

std::unique_ptr<Font> Font::Open(const char* family, int pixelSize, int weight, bool italic) {
  std::string file;
  int index = 0;
  bool bold = weight >= kBoldWeight;
  std::string pattern =
      std::string(family ? family : "") + (bold ? ":weight=bold" : "") + (italic ? ":slant=italic" : "");
  if (pixelSize <= 0 || !MatchFamily(pattern.c_str(), &file, &index)) return nullptr;
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) return nullptr;
  // Bitmap-only faces are refused because SetPixelSize divides by units_per_EM, which has a
  // meaning only for scalable ones.
  if (FT_New_Face(face->library, file.c_str(), index, &face->face) != 0 || !FT_IS_SCALABLE(face->face))
    return nullptr;
  std::unique_ptr<Font> font(new Font(std::move(face), file));
  if (!font->SetPixelSize(pixelSize)) return nullptr;
  long styles = font->face_->face->style_flags;
  // fontconfig returns its closest match even when that lacks the style asked for, so the face
  // itself is checked: weight 700 that finds only a regular face is emboldened, while a real bold
  // face is not thickened twice.
  font->embolden_ = bold && !(styles & FT_STYLE_FLAG_BOLD);
  font->shear_ = italic && !(styles & FT_STYLE_FLAG_ITALIC);
  struct stat info {};
  if (stat(file.c_str(), &info) == 0) {
    font->fileSize_ = static_cast<uint64_t>(info.st_size);
    font->fileTime_ = static_cast<int64_t>(info.st_mtime);
  }
  return font;
}

std::unique_ptr<Font> Font::OpenToFit(const char* family, int cellWidth, int cellHeight) {
  std::unique_ptr<Font> font = Open(family, cellHeight > 0 ? cellHeight : 1);
  if (!font) return nullptr;
  // Sizes are tried downwards, so the first that fits is the largest. With 1901 units above and
  // 483 below the baseline in an em of 2048, a cell 16 high first passes the height test at 14
  // pixels (13 + 3). A height below 1 skips the loop and gives null.
  for (int size = cellHeight; size >= 1; --size) {
    if (!font->SetPixelSize(size) || font->GetHeight() > cellHeight) continue;
    bool narrow = true;
    for (char32_t c = 0x20; c < 0x7F && narrow; ++c) narrow = font->GetAdvance(c) <= cellWidth;
    if (narrow) return font;
  }
  return nullptr;
}

bool Font::SetPixelSize(int pixelSize) {
  FT_Face face = face_->face;
  if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return false;
  pixelSize_ = pixelSize;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent_ = ScaleRounded(os2->usWinAscent, pixelSize, face->units_per_EM);
    descent_ = ScaleRounded(os2->usWinDescent, pixelSize, face->units_per_EM);
  } else {
    ascent_ = ScaleRounded(face->ascender, pixelSize, face->units_per_EM);
    descent_ = ScaleRounded(-face->descender, pixelSize, face->units_per_EM);
  }
  return true;
}

uint32_t Font::BackEndVersion() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 0;
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library, &major, &minor, &patch);
  FT_Done_FreeType(library);
  return static_cast<uint32_t>(major) << 16 | static_cast<uint32_t>(minor) << 8 |
         static_cast<uint32_t>(patch);
}

uint64_t Font::AdvanceQueries() { return g_advanceQueries.load(); }

bool Font::LoadGlyph(unsigned glyph) const {
  FT_Face face = face_->face;
  if (shear_) {
    // In 16.16 fixed point 0x5800 is 0.34375, so a point 16 pixels above the baseline moves 5.5 to
    // the right.
    FT_Matrix shear{0x10000, 0x5800, 0, 0x10000};  // about 19 degrees
    FT_Set_Transform(face, &shear, nullptr);
  }
  // Embedded bitmaps have no outline to shear or thicken, so they are shut out when a style is
  // synthesized.
  FT_Int32 flags = kLoadFlags | (embolden_ || shear_ ? FT_LOAD_NO_BITMAP : 0);
  bool loaded = FT_Load_Glyph(face, glyph, flags) == 0;
  if (shear_) FT_Set_Transform(face, nullptr, nullptr);
  if (loaded && embolden_ && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // A 24th of the em in 1/64 pixel: at 16 pixels 1024 / 24 = 42, about two thirds of a pixel.
    // The advance grows by the same amount to leave room for it.
    FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    FT_Outline_Embolden(&face->glyph->outline, strength);
    face->glyph->advance.x += strength;
  }
  return loaded;
}

int Font::GetCodeUnitAdvance(uint16_t unit) const {
  ++g_advanceQueries;
  bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
  // Glyph 0 is loaded and measured here like any other, whereas GetAdvance returns 0 for it.
  FT_UInt glyph = surrogate ? 0 : FT_Get_Char_Index(face_->face, unit);
  if (!LoadGlyph(glyph)) return 0;
  return static_cast<int>((face_->face->glyph->advance.x + 32) >> 6);
}

bool Font::HasGlyph(char32_t code) const { return FT_Get_Char_Index(face_->face, code) != 0; }

int Font::GetAdvance(char32_t code) const {
  FT_Face face = face_->face;
  FT_UInt glyph = FT_Get_Char_Index(face, code);
  if (glyph == 0 || !LoadGlyph(glyph)) return 0;
  return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

bool Font::DrawChar(MonoBitmap& target, int x, int y, char32_t code) const {
  FT_Face face = face_->face;
  FT_UInt glyph = FT_Get_Char_Index(face, code);
  if (glyph == 0 || !LoadGlyph(glyph)) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  const int left = x + face->glyph->bitmap_left;
  // bitmap_top counts upwards from the baseline: with y 10, ascent 13 and bitmap_top 11 the first
  // row lands on 12.
  const int top = y + ascent_ - face->glyph->bitmap_top;
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
    const uint8_t* bits = bitmap.buffer + row * bitmap.pitch;
    for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
      if (!(bits[column / 8] & (0x80 >> (column % 8)))) continue;
      if (target.Contains(left + column, top + row)) target.Set(left + column, top + row);
    }
  }
  return true;
}

}  // namespace pal
