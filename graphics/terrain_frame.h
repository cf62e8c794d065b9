// The scene renderer's per-frame terrain records that the back ends read and finish: vertex
// flags and states, lights, projected vertices, water colours, the pick record, the layer
// textures and the rectangle published for the mesh transform.
#pragma once

#include <cstdint>

#include "core/array.h"

class CTexture;

constexpr int kTerrainGridSize = 256;

// Values of TerrainVertexFlags; the overlay adds kVertexOverlaid to every vertex it draws.
constexpr uint8_t kVertexVisibleDry = 3;
constexpr uint8_t kVertexVisibleWet = 7;
constexpr uint8_t kVertexVisibleDeep = 15;
constexpr uint8_t kVertexOverlaid = 0x10;

// 256 x 256 bytes indexed x x 256 + y (column-major, unlike the other grids).
extern uint8_t TerrainVertexFlags[kTerrainGridSize * kTerrainGridSize];

inline uint8_t& TerrainVertexFlag(int x, int y) { return TerrainVertexFlags[x * kTerrainGridSize + y]; }

// How a vertex's light is interpolated over its quad.
enum ETerrainQuadCode : int32_t {
  eQuadInterpolateBoth = 0,
  eQuadInterpolateY = 1,
  eQuadInterpolateX = 2,
  eQuadNoInterpolation = 3,
};

// One vertex of the visible rectangle, seven words.
struct TerrainVertexRecord {
  float light[3];  // added light of effects and meshes, combined by maximum
  float shade;     // the brightness, already in the colour unit
  int32_t quadCode;
  float fog;          // 0 fully fogged ... 255 clear
  float eyeDistance;  // map units
};
static_assert(sizeof(TerrainVertexRecord) == 28);

// The records row by row from (x0, y0), with their count and row stride beside them.
struct CTerrainVertexState {
  CGrowableArray<TerrainVertexRecord> records;
  int32_t count;
  int32_t rowStride;
};
extern CTerrainVertexState TerrainVertexState;

struct TerrainRgb {
  float r, g, b;
};
// The vertex colour, finished in place by the overlay.
extern CGrowableArray<TerrainRgb> TerrainLight;

struct ProjectedTerrainVertex {
  float x, y;
  float depth;      // raw, before the depth range
  float sunFactor;  // 1 lit, 0 in shadow
};
static_assert(sizeof(ProjectedTerrainVertex) == 16);
extern CGrowableArray<ProjectedTerrainVertex> TerrainScreenVertices;

struct TerrainRgba {
  float r, g, b, a;
};
extern CGrowableArray<TerrainRgba> WaterLight;  // the liquid colour
extern CGrowableArray<uint32_t> WaterSpecular;  // one grey per vertex
extern float WaterColour[4];                    // red, green, blue multipliers and alpha
extern float WaterTint[4];

struct CTerrainPick {
  int32_t enabled;
  float bestDepth;
  int32_t x, y;
  int32_t kind;  // 0 terrain cell
};
extern CTerrainPick TerrainPick;

// The scene renderer's five counted texture references, each null while not loaded.
struct CTerrainLayerTextures {
  CTexture* ground;
  CTexture* water;
  CTexture* symbols;
  CTexture* arrows;
  CTexture* resources;
};
extern CTerrainLayerTextures TerrainLayerTextures;

// 0 or 1: 4096 minus it is the quality terrain batches are bound at.
extern int32_t TerrainQualityReduction;

// The frame of "Textures\Symbolic.tex" of symbol n at entry n - 1.
constexpr int kSymbolCount = 63;
extern int32_t SymbolFrameTable[kSymbolCount];

// The rectangle the scene publishes at the end of each terrain frame for the mesh transform:
// the vertex states of rows y0..y1 and columns x0..x1; no records while nothing is published.
struct CPublishedTerrainRect {
  int32_t rowCount;
  int32_t width;
  const TerrainVertexRecord* records;
  int32_t y1, y0, x1, x0;
};
extern CPublishedTerrainRect PublishedTerrainRect;

// The terrain operation's batch store as the scene sees it: its batch counter, reset before each
// surface call; its textures, released when the level changes; and everything, emptied with
// the visible area. The program points these at the back ends' store; null does nothing.
struct CTerrainOperationCaches {
  void (*resetCounter)();
  void (*releaseTextures)();
  void (*releaseAll)();
};
extern CTerrainOperationCaches TerrainOperationCaches;

// Puts every record back to its program-start state; the layer textures are released.
void ResetTerrainFrameRecords();
