// Skin parts by key, the skin record's reader and the lookups of their pieces.
#include "gui/gui_skin.h"

#include <cstdlib>

#include "core/stream.h"
#include "core/stream_forms.h"
#include "gui/interface_tables.h"

namespace {

// Keeps skin parts in a small hash table of chains and fills it from a stream. Read makes the
// parts, hands them to AddPart, and then derives the skin's width and height from the part with
// key 0. A failed lookup gives null for a part and this empty piece for a piece, so callers can
// measure a piece without testing first.
const CGuiSkinPiece kEmptyPiece{};

}  // namespace

CGuiSkinPart::~CGuiSkinPart() { free(data); }

CGuiSkin::~CGuiSkin() {
  for (CGuiSkinPart*& head : buckets) {
    while (head) {
      // The link is read and cleared before Release, which may delete the part. A part that
      // someone else still holds then keeps no pointer into this chain.
      CGuiSkinPart* next = head->nextInBucket;
      head->nextInBucket = nullptr;
      head->Release();
      head = next;
    }
  }
}

void CGuiSkin::AddPart(CGuiSkinPart* part) {
  // A new part takes the place of one with its key, so a key occurs once in the chain. Keys 0x20
  // to 0x2F all share bucket 2.
  CGuiSkinPart** link = &buckets[SkinPartBucket(part->key)];
  while (*link && (*link)->key != part->key) link = &(*link)->nextInBucket;
  if (*link) {
    CGuiSkinPart* old = *link;
    part->nextInBucket = old->nextInBucket;
    old->nextInBucket = nullptr;
    old->Release();
  }
  *link = part;
}

CGuiSkinPart* FindSkinPart(const CGuiSkin* skin, int key) {
  if (!skin) return nullptr;
  uint16_t k = static_cast<uint16_t>(key);
  for (CGuiSkinPart* part = skin->buckets[SkinPartBucket(k)]; part; part = part->nextInBucket)
    if (part->key == k) return part;
  return nullptr;
}

const CGuiSkinPiece& GetSkinPiece(const CGuiSkinPart* part, int piece) {
  if (!part || piece < 0 || piece >= kSkinPieceCount) return kEmptyPiece;
  return part->pieces[piece];
}

int CGuiSkin::Read(CStream& stream) {
  auto readable = [&stream] { return stream.IsOpen() && stream.GetError() == eStreamOk; };
  uint16_t key = 0;
  stream.ReadDword(flags);
  ReadWord(stream, key);
  // A negative int16 key ends the record. A failed read ends it too, so a cut stream does not loop
  // on the last key.
  while (readable() && static_cast<int16_t>(key) >= 0) {
    auto* part = new CGuiSkinPart;
    part->key = key;
    uint8_t n = 0;
    ReadByte(stream, n);
    if (n) {
      part->data = static_cast<int32_t*>(calloc(n + 1u, sizeof(int32_t)));
      part->dataCount = n;
      for (int i = 0; i < n; ++i) stream.ReadDword(part->data[i]);
      part->data[n] = -1;
    }
    for (CGuiSkinPiece& piece : part->pieces) {
      uint16_t v[5] = {};
      for (uint16_t& word : v) ReadWord(stream, word);
      // Read as int16 and widened with their sign.
      piece.attribute = static_cast<int16_t>(v[0]);
      piece.rect = {static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]),
                    static_cast<int16_t>(v[4])};
    }
    AddPart(part);
    ReadWord(stream, key);
  }
  const CGuiSkinPart* frame = FindSkinPart(this, 0);
  auto widthOf = [frame](int piece) {
    return GetSkinPiece(frame, piece).rect.right - GetSkinPiece(frame, piece).rect.left;
  };
  auto heightOf = [frame](int piece) {
    return GetSkinPiece(frame, piece).rect.bottom - GetSkinPiece(frame, piece).rect.top;
  };
  int horizontal = widthOf(ePieceLeft) + widthOf(ePieceRight);
  int vertical = heightOf(ePieceTop) + heightOf(ePieceBottom);
  // Without the fixed flags the sizes are the negated borders: sides of 4 and 6 give width -10.
  // With kSkinFixedWidth and a centre of 100, 110 is scaled to pixels instead.
  width = -horizontal;
  height = -vertical;
  if (flags & kSkinFixedWidth) {
    width = ScaleToPixels(widthOf(ePieceCentre) + horizontal, InterfaceScaleX);
    flags |= kSkinWidthComputed;
  }
  if (flags & kSkinFixedHeight) {
    height = ScaleToPixels(heightOf(ePieceCentre) + vertical, InterfaceScaleY);
    flags |= kSkinHeightComputed;
  }
  return readable();
}
