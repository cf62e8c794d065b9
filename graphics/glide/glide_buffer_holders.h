// The Glide holders of the terrain batch store's blocks, one pair per operation set, and their
// lists: plain memory the back end never has to release or re-create.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "core/array.h"
#include "graphics/backends/buffer_holder.h"
#include "graphics/glide/glide_vertex.h"

template <class Holder>
CGrowableArray<Holder*>& GlideHolderList() {
  static CGrowableArray<Holder*> list;
  return list;
}

// A block of the set's vertices; the write position points into it while the terrain fills it.
template <class V>
class CGlideVertexHolder : public CVertexBufferHolder {
 public:
  ~CGlideVertexHolder() override {
    RemoveFirstHolder(GlideHolderList<CGlideVertexHolder>(), this);
    free(vertices);
    vertices = writePosition = nullptr;
    count = 0;
  }

  V* vertices = nullptr;
  V* writePosition = nullptr;
  int32_t count = 0;
};

// A block of indices and one vertex pointer per index, which RenderDrawBuffers builds.
template <class V>
class CGlideIndexHolder : public CIndexBufferHolder {
 public:
  ~CGlideIndexHolder() override {
    RemoveFirstHolder(GlideHolderList<CGlideIndexHolder>(), this);
    free(indices);
    free(vertexPointers);
    indices = writePosition = nullptr;
    vertexPointers = nullptr;
    count = 0;
  }

  uint16_t* indices = nullptr;
  const V** vertexPointers = nullptr;
  uint16_t* writePosition = nullptr;
  int32_t count = 0;
};

using CGlideVertexBufferHolder = CGlideVertexHolder<GlideVertex>;
using CGlideIndexBufferHolder = CGlideIndexHolder<GlideVertex>;
using CGlideFogVertexBufferHolder = CGlideVertexHolder<GlideFogVertex>;
using CGlideFogIndexBufferHolder = CGlideIndexHolder<GlideFogVertex>;
