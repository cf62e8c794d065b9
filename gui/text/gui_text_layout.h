// A cached look of an element: the quads of its frame, selection, text and caret, and what the
// layout was built for.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "core/str.h"
#include "graphics/texture.h"
#include "gui/gui_quad.h"

// Indexes into the text quads of one line.
using CGuiLineQuads = CGrowableArray<int32_t>;
using CGuiLineQuadLists = CArrayBase<CGuiLineQuads*, COwnedElements>;

class CGuiTextLayout : public CRefCounted {
 public:
  CGuiTextLayout() = default;
  ~CGuiTextLayout() override;

  int32_t visualState = 0;  // -1 for a picture layout
  CGuiQuadList frameQuads;
  int32_t textFlags = 0;
  CWideStr text;
  int32_t textTop = 0;
  CGrowableArray<int32_t> lineWords;
  int32_t selection = 0;
  CGuiQuadList selectionQuads;
  CGuiQuad* caretQuad = nullptr;
  CGuiLineQuadLists lineQuads;
  CGuiQuadList textQuads;
  CTextureRefArray textures;
};
