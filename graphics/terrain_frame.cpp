// The per-frame terrain records shared by the scene renderer and the back ends.
#include "graphics/terrain_frame.h"

#include <cstring>

#include "graphics/texture_service.h"

// Holds the terrain records that the scene and the back ends share, and resets them together. The
// reset empties the arrays, zeroes the tables and gives up the layer textures' references.
// TerrainOperationCaches is left as it is, so its installed callbacks outlive a reset.
uint8_t TerrainVertexFlags[kTerrainGridSize * kTerrainGridSize];
CTerrainVertexState TerrainVertexState;
CGrowableArray<TerrainRgb> TerrainLight;
CGrowableArray<ProjectedTerrainVertex> TerrainScreenVertices;
CGrowableArray<TerrainRgba> WaterLight;
CGrowableArray<uint32_t> WaterSpecular;
float WaterColour[4];
float WaterTint[4];
CTerrainPick TerrainPick;
CTerrainLayerTextures TerrainLayerTextures;
int32_t TerrainQualityReduction;
int32_t SymbolFrameTable[kSymbolCount];
CPublishedTerrainRect PublishedTerrainRect;
CTerrainOperationCaches TerrainOperationCaches;

void ResetTerrainFrameRecords() {
  memset(TerrainVertexFlags, 0, sizeof TerrainVertexFlags);
  TerrainVertexState.records.SetSize(0, -1, 1);
  TerrainVertexState.count = TerrainVertexState.rowStride = 0;
  TerrainLight.SetSize(0, -1, 1);
  TerrainScreenVertices.SetSize(0, -1, 1);
  WaterLight.SetSize(0, -1, 1);
  WaterSpecular.SetSize(0, -1, 1);
  memset(WaterColour, 0, sizeof WaterColour);
  memset(WaterTint, 0, sizeof WaterTint);
  TerrainPick = {};
  // The loop runs over the addresses of the five members, so that each slot itself can be nulled;
  // a second reset then finds nothing to release.
  for (CTexture** slot : {&TerrainLayerTextures.ground, &TerrainLayerTextures.water, &TerrainLayerTextures.symbols,
                          &TerrainLayerTextures.arrows, &TerrainLayerTextures.resources}) {
    if (*slot) GetTextureService().ReleaseTexture(*slot);
    *slot = nullptr;
  }
  TerrainQualityReduction = 0;
  memset(SymbolFrameTable, 0, sizeof SymbolFrameTable);
  // Also clears the records pointer, which marks the rectangle as unpublished.
  PublishedTerrainRect = {};
}
