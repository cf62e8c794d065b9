// The back-end-neutral bases of the holders of the terrain batch store's vertex and index blocks.
#pragma once

#include "core/array.h"
#include "core/object_base.h"

// Each back end's holder carries, after the reference count and in this order, its block, the
// pointer to the block's open memory and its element count. The base destructor is the holder's
// last step.
class CVertexBufferHolder : public CRefCounted {
 public:
  ~CVertexBufferHolder() override = default;
};

class CIndexBufferHolder : public CRefCounted {
 public:
  ~CIndexBufferHolder() override = default;
};

// Takes the first entry equal to the holder out of a back end's list, the later ones moving down
// in order: what each holder's destructor does.
template <class Holder>
void RemoveFirstHolder(CGrowableArray<Holder*>& list, Holder* holder) {
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i] == holder) {
      list.RemoveAt(i);
      return;
    }
  }
}
