// Skins of the interface definition: per visual state a part with its data words and the nine
// pieces of its picture.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "gui/gui_quad.h"

class CStream;

// Piece indexes.
enum : int {
  ePieceCentre = 0,
  ePieceTop,
  ePieceBottom,
  ePieceLeft,
  ePieceRight,
  ePieceTopLeft,
  ePieceTopRight,
  ePieceBottomLeft,
  ePieceBottomRight,
  kSkinPieceCount
};

// A rectangle in texture pixels; attribute: negative no picture, else texture index in bits
// 0-7 and frame from bit 8.
struct CGuiSkinPiece {
  CGuiRect rect;
  int32_t attribute = -1;
};

class CGuiSkinPart : public CRefCounted {
 public:
  ~CGuiSkinPart() override;

  uint16_t key = 0;
  // Font index, sound index, then tagged chunks; a -1 word follows. Null without data.
  int32_t* data = nullptr;
  int32_t dataCount = 0;
  CGuiSkinPiece pieces[kSkinPieceCount];
  CGuiSkinPart* nextInBucket = nullptr;
};

constexpr int kSkinPartBuckets = 17;

// Skin flags.
constexpr uint32_t kSkinFixedWidth = 0x1;
constexpr uint32_t kSkinFixedHeight = 0x2;
constexpr uint32_t kSkinWidthComputed = 0x4;
constexpr uint32_t kSkinHeightComputed = 0x8;

class CGuiSkin : public CZeroedNew {
 public:
  CGuiSkin() = default;
  CGuiSkin(const CGuiSkin&) = delete;
  CGuiSkin& operator=(const CGuiSkin&) = delete;
  ~CGuiSkin();

  // Adds a counted part (the skin takes the caller's reference); one with the same key is
  // replaced and released.
  void AddPart(CGuiSkinPart* part);
  // Reads one skin record: the flags, then parts until a negative key; then the width and
  // height values from the frame part. 1 when the stream has no error afterwards.
  int Read(CStream& stream);

  uint32_t flags = 0;
  int32_t width = 0;
  int32_t height = 0;
  CGuiSkinPart* buckets[kSkinPartBuckets] = {};
};

inline int SkinPartBucket(uint16_t key) { return (key >> 4) % kSkinPartBuckets; }

// The skin's part for the key, or null.
CGuiSkinPart* FindSkinPart(const CGuiSkin* skin, int key);
// The part's piece, or an empty piece (no size, no picture) when the part is missing.
const CGuiSkinPiece& GetSkinPiece(const CGuiSkinPart* part, int piece);
// The piece's size in texture pixels.
inline int PieceWidth(const CGuiSkinPiece& piece) { return piece.rect.right - piece.rect.left; }
inline int PieceHeight(const CGuiSkinPiece& piece) { return piece.rect.bottom - piece.rect.top; }
