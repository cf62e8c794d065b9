// A terrain batch storage for tests: groups in plain vectors, every creation and opening
// counted, and either able to fail on demand.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/backends/terrain_batch_store.h"

namespace vt_test {

// Keeps the vertices and indices of terrain batches in ordinary vectors, where a test can read
// them back. A batch store asks it for holders, opens a group and writes quads into it; counters
// note these steps, and two switches make them fail. The casts rely on every holder having been
// made by this class.
class RecordingBatchStorage : public CTerrainBatchStorage {
 public:
  struct Vertices : CVertexBufferHolder {
    // Counts in the storage's own alive field, so the storage must outlive its holders.
    explicit Vertices(int* alive) : alive(alive) { ++*alive; }
    ~Vertices() override { --*alive; }
    std::vector<TerrainBatchVertex> data = std::vector<TerrainBatchVertex>(kGroupVertexCount);
    int* alive;
  };
  struct Indices : CIndexBufferHolder {
    explicit Indices(int* alive) : alive(alive) { ++*alive; }
    ~Indices() override { --*alive; }
    std::vector<uint16_t> data = std::vector<uint16_t>(kGroupIndexCount);
    int* alive;
  };

  CVertexBufferHolder* CreateVertexHolder() override {
    // Counted before the failure check, so failed attempts show too.
    ++vertexHoldersMade;
    return failCreate ? nullptr : new Vertices(&alive);
  }
  CIndexBufferHolder* CreateIndexHolder() override {
    ++indexHoldersMade;
    return new Indices(&alive);
  }
  int OpenGroup(CVertexBufferHolder*, CIndexBufferHolder*) override {
    ++opens;
    return !failOpen;
  }
  void WriteQuad(CVertexBufferHolder* vertices, CIndexBufferHolder* indices, int k, const TerrainBatchVertex* corners,
                 const uint16_t* six) override {
    // Quad 2 fills vertices 8 to 11 and indices 12 to 17; at() throws on a quad beyond the group.
    for (int j = 0; j < 4; ++j) static_cast<Vertices*>(vertices)->data.at(4 * k + j) = corners[j];
    for (int j = 0; j < 6; ++j) static_cast<Indices*>(indices)->data.at(6 * k + j) = six[j];
    verticesWritten += 4;
  }

  static const Vertices& VerticesOf(const CTerrainBatchStore& store, int group) {
    return *static_cast<const Vertices*>(store.vertexHolders[group]);
  }
  static const Indices& IndicesOf(const CTerrainBatchStore& store, int group) {
    return *static_cast<const Indices*>(store.indexHolders[group]);
  }

  bool failCreate = false;  // the vertex holder cannot be made
  bool failOpen = false;
  int vertexHoldersMade = 0, indexHoldersMade = 0, opens = 0, verticesWritten = 0;
  int alive = 0;  // holders not yet destroyed
};

}  // namespace vt_test
