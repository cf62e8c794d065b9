// Skin parts by key and the lookups of their pieces.
#include "gui/gui_skin.h"

#include <cstdlib>

namespace {

const CGuiSkinPiece kEmptyPiece{};

}  // namespace

CGuiSkinPart::~CGuiSkinPart() { free(data); }

CGuiSkin::~CGuiSkin() {
  for (CGuiSkinPart*& head : buckets) {
    while (head) {
      CGuiSkinPart* next = head->nextInBucket;
      head->nextInBucket = nullptr;
      head->Release();
      head = next;
    }
  }
}

void CGuiSkin::AddPart(CGuiSkinPart* part) {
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
