// The parts of the Glide drawing that exist once per operation set, as templates over the set's
// vertex (GlideVertex: plain, GlideFogVertex: with fog coordinates), each storing its slots.
#pragma once

class CTerrainBatchStorage;

template <class V>
void StoreGlideTriangleSlots();
template <class V>
void StoreGlideMeshSlots();
template <class V>
void StoreGlideTerrainSlots();
// The terrain batch store's row of the set: blocks of the set's vertices.
template <class V>
CTerrainBatchStorage& GlideTerrainBatchStorage();
