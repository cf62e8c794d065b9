// The shared terrain overlay: vertex pass, ground cell pass, water light and the water cell pass.
#include "graphics/backends/terrain_overlay.h"

#include <cmath>
#include <cstdint>

#include "core/frame_state.h"
#include "core/math_tables.h"
#include "core/random.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/terrain_geometry.h"
#include "graphics/backends/vertex_writers.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/world_inputs.h"

namespace {

// Turns the visible rectangle of the world into textured quads in the terrain batch store and
// keeps the pick result up to date. The vertex pass lights and projects the ground vertices into
// shared arrays, from which the cell pass builds ground, arrow, symbol and resource quads. The
// water passes follow: they light the water vertices, then move the stored screen position of wet
// vertices up to the water surface. That order matters, because ground quads must read the
// positions before they are moved, while symbols on water read them afterwards.
constexpr float kGroundInset = 1.0f / 64.0f;
constexpr float kSymbolInset = 1.0f / 32.0f;
constexpr int kDeepWaterLift = 512;

// Per-call current batch of every key.
struct CChains {
  // Each array has one entry per texture frame, and its size is the key count passed to Append.
  // The chains start at -1 in every call, so two calls do not share a batch.
  int ground[512], water[24], symbols[64], arrows[16], resource[1];
  CChains() {
    for (int& c : ground) c = -1;
    for (int& c : water) c = -1;
    for (int& c : symbols) c = -1;
    for (int& c : arrows) c = -1;
    resource[0] = -1;
  }
};

struct CProjection {
  float x, y, depth;
};

// Everything one call reads, gathered once.
struct COverlay {
  // RenderTerrainOverlay fills this struct with a positional brace list, so the order of the
  // fields must match it; both x bounds come before the y bounds.
  CTerrainOverlayEncoder& encoder;
  CWorldInputs& world;
  const uint16_t* ground;
  const uint16_t* water;
  const uint32_t* tiles;
  const uint32_t* words;
  int x0, x1, y0, y1, w;
  float S, unit;
  CDepthMap depth;
  CTileCorners tiles8[8];
  CTileCorners symbol[8];  // orientation 0 is the symbols'
  CChains chains;

  // Per-vertex arrays start at the rectangle's corner and have its width as stride: with x0 = 10,
  // y0 = 20 and w = 5, vertex (12, 21) is entry 7. The world arrays below use kWorldGridSize
  // instead.
  int Index(int x, int y) const { return (y - y0) * w + (x - x0); }
  int Water(int x, int y) const { return water[y * kWorldGridSize + x] & 0x1fff; }
  int Ground(int x, int y) const { return ground[y * kWorldGridSize + x] & 0x1fff; }
  // Ground level with the water counts as dry.
  bool Dry(int x, int y) const { return Ground(x, y) >= Water(x, y); }
  int Wet(int x, int y) const { return Dry(x, y) ? 0 : 1; }
};

CProjection Project(float x, float y, float h) {
  const float* M = viewMatrix;
  // Height takes no part in the view x, only in y and z. The depth returned is the view z before
  // the divide.
  float cx = x * M[0] + y * M[4] + M[12];
  float cy = x * M[1] + y * M[5] + M[13] + h * M[9];
  float cz = x * M[2] + y * M[6] + M[14] + h * M[10];
  float s = viewFocal / cz;
  return {s * cx + currentPreset.centreX, s * cy + currentPreset.centreY, cz};
}

// Plain comparisons: fmin and fmax are library calls under -m32.
inline float Min(float a, float b) { return b < a ? b : a; }
inline float Max(float a, float b) { return b > a ? b : a; }
float Clamp01(float c) { return Max(Min(c, 1.0f), 0.0f); }

// The loops include x1 and y1, as the last cells need their far corners, and k keeps step with
// Index. TerrainLight is changed in place, so it must hold fresh values before every call; a
// second run would add the light and apply the shade again.
void VertexPass(COverlay& o) {
  for (int y = o.y0, k = 0; y <= o.y1; ++y) {
    for (int x = o.x0; x <= o.x1; ++x, ++k) {
      const TerrainVertexRecord& state = TerrainVertexState.records[k];
      TerrainRgb& light = TerrainLight[k];
      // Wet vertices get this light in WaterVertexPass instead, on the water surface.
      if (o.Dry(x, y)) {
        light.r += state.light[0];
        light.g += state.light[1];
        light.b += state.light[2];
      }
      light.r = Clamp01(light.r) * state.shade;
      light.g = Clamp01(light.g) * state.shade;
      light.b = Clamp01(light.b) * state.shade;
      int water = o.Water(x, y), ground = o.Ground(x, y);
      // Heights are in 1/256 units, and ground more than 512 below the water is raised to 512
      // below it. Ground 100 under water 1000 is projected at 488, while ground 700 stays at 700.
      int h = ground + kDeepWaterLift < water ? water - kDeepWaterLift : ground;
      CProjection p = Project(static_cast<float>(x), static_cast<float>(y), h / 256.0f);
      ProjectedTerrainVertex& out = TerrainScreenVertices[k];
      out.x = p.x;
      out.y = p.y;
      out.depth = Min(Max(p.depth, 0.0001f), 0.9999f);
      TerrainVertexFlag(x, y) |= kVertexOverlaid;
    }
  }
}

// The four corners of cell (x, y) at their stored screen vertices, colour and fog unset.
void ScreenCorners(const COverlay& o, int x, int y, TerrainBatchVertex* c) {
  for (int j = 0; j < 4; ++j) {
    int k = o.Index(x + kCellCornerDx[j], y + kCellCornerDy[j]);
    const ProjectedTerrainVertex& p = TerrainScreenVertices[k];
    c[j].x = p.x;
    c[j].y = p.y;
    c[j].z = o.depth(p.depth);
    c[j].w = 1.0f;
    c[j].highlight = 0.0f;
  }
}

void SetUV(TerrainBatchVertex* c, const CTileCorners& t) {
  for (int j = 0; j < 4; ++j) {
    c[j].u = t.u[j];
    c[j].v = t.v[j];
  }
}

void SetRgb(TerrainBatchVertex& c, float r, float g, float b, float a) {
  c.rgba[0] = r;
  c.rgba[1] = g;
  c.rgba[2] = b;
  c.rgba[3] = a;
}

void SetFog(const COverlay& o, int x, int y, TerrainBatchVertex* c) {
  for (int j = 0; j < 4; ++j)
    c[j].fog = TerrainVertexState.records[o.Index(x + kCellCornerDx[j], y + kCellCornerDy[j])].fog;
}

// Grey corners of each corner's shade.
void SetShadeColours(const COverlay& o, int x, int y, TerrainBatchVertex* c) {
  for (int j = 0; j < 4; ++j) {
    float shade = TerrainVertexState.records[o.Index(x + kCellCornerDx[j], y + kCellCornerDy[j])].shade;
    SetRgb(c[j], shade, shade, shade, o.unit);
  }
}

void Append(int* chain, int keys, CTexture* texture, int frame, const TerrainBatchVertex* c, int diagonal) {
  // The frame indexes the chain array, so one outside its key count has to be turned away before
  // the lookup; a layer without a texture appends nothing.
  if (!texture || frame < 0 || frame >= keys) return;
  chain[frame] = TerrainBatches().AppendQuad(chain[frame], texture, frame, c, diagonal);
}

uint32_t CellWord(const COverlay& o, int x, int y) {
  // Arrow masks look at neighbours beyond the cell, such as x - 1 at column 0; outside the world
  // they read as an empty word.
  if (x < 0 || y < 0 || x >= kWorldGridSize || y >= kWorldGridSize) return 0;
  return o.words[y * kWorldGridSize + x];
}

// Arrows and symbol of a cell over the corners' positions and fog; colours become the shades.
void ArrowsAndSymbol(COverlay& o, int x, int y, int showArrows, TerrainBatchVertex* c, int diagonal) {
  SetShadeColours(o, x, y, c);
  uint32_t word = CellWord(o, x, y);
  if (showArrows && TerrainLayerTextures.arrows) {
    // The tables are kept in the encoder and built at the first cell that needs them, so they hold
    // the coordinate scale of that moment until arrowTablesBuilt is cleared.
    if (!o.encoder.arrowTablesBuilt) {
      BuildTileOrientations(o.S, kSymbolInset, o.encoder.arrowTables);
      o.encoder.arrowTablesBuilt = 1;
    }
    int maskA = (word >> 4) & 15;
    // maskA is the cell's own four bits; maskB gathers one bit from each of four neighbours. Bit 5
    // of (x + 1, y) and bit 6 of (x + 1, y + 1) together give 2 | 4 = 6, so frame 6 is drawn with
    // the half-turned table.
    int maskB = ((CellWord(o, x, y + 1) >> 4) & 1) | (((CellWord(o, x + 1, y) >> 5) & 1) << 1) |
                (((CellWord(o, x + 1, y + 1) >> 6) & 1) << 2) | (((CellWord(o, x - 1, y + 1) >> 7) & 1) << 3);
    if (maskA) {
      SetUV(c, o.encoder.arrowTables[0]);
      Append(o.chains.arrows, 16, TerrainLayerTextures.arrows, maskA, c, diagonal);
    }
    if (maskB) {
      SetUV(c, o.encoder.arrowTables[2]);
      Append(o.chains.arrows, 16, TerrainLayerTextures.arrows, maskB, c, diagonal);
    }
  }
  // Code 0 means no symbol, so codes 1 to 31 read table entries 0 to 30.
  int code = (word >> 22) & 31;
  if (code && TerrainLayerTextures.symbols) {
    SetUV(c, o.symbol[0]);
    Append(o.chains.symbols, 64, TerrainLayerTextures.symbols, SymbolFrameTable[code - 1], c, diagonal);
  }
}

// 1 when the pick point lies strictly inside the bounding box of the four corners.
template <class Corner>
bool PickPointInside(const Corner* c) {
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (int j = 1; j < 4; ++j) {
    minX = Min(minX, c[j].x);
    maxX = Max(maxX, c[j].x);
    minY = Min(minY, c[j].y);
    maxY = Max(maxY, c[j].y);
  }
  return pickX > minX && pickX < maxX && pickY > minY && pickY < maxY;
}

void PickCell(const COverlay& o, int x, int y, const TerrainBatchVertex* c) {
  if (!PickPointInside(c)) return;
  float p[4][2], q[2] = {pickX, pickY};
  for (int j = 0; j < 4; ++j) {
    p[j][0] = c[j].x;
    p[j][1] = c[j].y;
  }
  int winding = o.encoder.ScreenYDown();
  // The cell is tested as triangles V0 V1 V3 and V0 V3 V2, whichever way its quad is split for
  // drawing.
  if (!ClipTriangleSide(p[0], p[1], p[3], q, winding) && !ClipTriangleSide(p[0], p[3], p[2], q, winding)) return;
  float candidate = 3.0f * TerrainScreenVertices[o.Index(x, y)].depth;
  // A negative best depth means nothing has been picked yet. With a best of 1.5, a cell whose V0
  // depth is 0.4 gives 1.2 and takes over; a depth of 0.5 ties and leaves the earlier cell.
  if (TerrainPick.bestDepth < 0.0f || TerrainPick.bestDepth > candidate) {
    TerrainPick.bestDepth = candidate;
    TerrainPick.x = x;
    TerrainPick.y = y;
    TerrainPick.kind = 0;
  }
}

void Resource(COverlay& o, int x, int y, TerrainBatchVertex* c, int diagonal) {
  int a = o.world.Resources()[y * kWorldGridSize + x];
  if (!a || !TerrainLayerTextures.resources) return;
  // One mask covers 4 by 4 cells: cell (9, 6) reads column 2 of row 1. A set bit for the viewing
  // side hides the resource.
  uint16_t unexplored = o.world.UnexploredMasks()[(y >> 2) * kUnexploredGridSize + (x >> 2)];
  if (unexplored & o.world.ViewingSideBit()) return;
  // The picture grows with the amount. At 16, r is 1 and the coordinates run from -0.5 S to 1.5 S,
  // a picture half the cell wide; at 48 they run from 0 to S and fill it; beyond that the cell
  // shows just the middle. Coordinates outside 0 to S are why this layer is drawn with wrapping
  // off.
  float r = 32.0f / (a + 16);
  float low = (0.5f - r) * o.S, high = (0.5f + r) * o.S;
  for (int j = 0; j < 4; ++j) {
    c[j].u = kCellCornerDx[j] ? high : low;
    c[j].v = kCellCornerDy[j] ? high : low;
    SetRgb(c[j], o.unit, o.unit, o.unit, o.unit);
  }
  Append(o.chains.resource, 1, TerrainLayerTextures.resources, 0, c, diagonal);
}

void CellPass(COverlay& o, int drawGround, int showArrows, int showResources) {
  TerrainBatchVertex c[4];
  for (int y = o.y0; y < o.y1; ++y) {
    for (int x = o.x0; x < o.x1; ++x) {
      if (!(CellCornerFlags(x, y) & 0x02)) continue;
      uint32_t tile = o.tiles[y * kWorldGridSize + x];
      int diagonal = (tile >> 15) & 1;
      // The layers of a cell share these corners. Positions and fog hold for all of them, while
      // each layer overwrites colour and texture coordinates just before its append, which takes
      // the corners as they are then.
      ScreenCorners(o, x, y, c);
      if (TerrainPick.enabled) PickCell(o, x, y, c);
      SetFog(o, x, y, c);
      if (drawGround && TerrainLayerTextures.ground) {
        for (int j = 0; j < 4; ++j) {
          const TerrainRgb& l = TerrainLight[o.Index(x + kCellCornerDx[j], y + kCellCornerDy[j])];
          SetRgb(c[j], l.r, l.g, l.b, o.unit);
        }
        // Tile 0x8605 has frame 5 in its low nine bits, orientation 3 in bits 9 to 11, and bit 15
        // set for the diagonal split.
        SetUV(c, o.tiles8[(tile >> 9) & 7]);
        Append(o.chains.ground, 512, TerrainLayerTextures.ground, tile & 0x1ff, c, diagonal);
      }
      // One wet corner is enough to leave arrows and symbol to WaterCell, which lays them on the
      // water surface.
      if (o.Dry(x, y) && o.Dry(x + 1, y) && o.Dry(x, y + 1) && o.Dry(x + 1, y + 1))
        ArrowsAndSymbol(o, x, y, showArrows, c, diagonal);
      if (showResources) Resource(o, x, y, c, diagonal);
    }
  }
}

// Step 7: the lit water colour, before the water vertex pass.
void WaterLightColour(const COverlay& o, float* l) {
  const CRendererOps& r = RendererOps;
  // A sun below the horizon adds nothing, which leaves the ambient colour alone.
  float d = Max(0.0f, r.sunDirection[2]);
  for (int i = 0; i < 3; ++i) {
    // The light is kept without the colour unit because WaterVertexPass multiplies it in again per
    // vertex; WaterTint gets the unit here, except in its alpha.
    l[i] = Clamp01(r.sunColour[i] * d + r.ambientColour[i]);
    WaterTint[i] = WaterColour[i] * l[i] * o.unit;
  }
  WaterTint[3] = WaterColour[3];
}

uint32_t Highlight(float vx, float vy, float vz, const float* R) {
  float len2 = vx * vx + vy * vy + vz * vz;
  if (!(len2 > 0.0f)) return 0;  // at the eye the cosine is undefined
  float dot = vx * R[0] + vy * R[1] + vz * R[2];
  float c = dot * dot / len2;
  // c starts as the squared cosine, so seven squarings make the 256th power of the cosine. A
  // cosine of 0.99 gives about 0.076, hence grey 19 or 0x131313. Just the view vector is
  // normalised, so R must have unit length.
  for (int i = 0; i < 7; ++i) c *= c;
  uint32_t spec = static_cast<uint32_t>(RoundHalfEven(255.0f * c)) & 0xff;
  return spec | spec << 8 | spec << 16;
}

void WaterVertexPass(const COverlay& o, const float* l) {
  const float* L = RendererOps.sunDirection;
  // The sun direction mirrored about the vertical, as flat water reflects it. Highlight squares
  // the dot product, so the sign of the view vector does not matter.
  float R[3] = {-L[0], -L[1], L[2]};
  float ex, ey, ez;
  GetEyePosition(&ex, &ey, &ez);
  for (int y = o.y0, k = 0; y <= o.y1; ++y) {
    for (int x = o.x0; x <= o.x1; ++x, ++k) {
      const TerrainVertexRecord& state = TerrainVertexState.records[k];
      float c[3];
      for (int i = 0; i < 3; ++i) {
        c[i] = WaterColour[i] * l[i];
        if (!o.Dry(x, y)) c[i] += state.light[i];
        c[i] = Min(Max(c[i], 0.0f), 1.0f) * state.shade;
      }
      WaterLight[k] = {c[0], c[1], c[2], o.unit};
      WaterSpecular[k] = Highlight(x - ex, y - ey, o.Water(x, y) / 256.0f - ez, R);
    }
  }
}

// Frame and orientation of the water quad of wet mask m.
void WaterFrame(int m, int diagonal, int x, int y, int* frame, int* orientation) {
  // Entries 0, 6, 9 and 15 are not read, as the branches below handle those masks. Mask 1 takes
  // orientation 0 and base 12, so with a = 2 it shows frame 14.
  static const int kOrientation[16] = {0, 1, 2, 0, 0, 3, 0, 3, 3, 0, 1, 0, 2, 2, 1, 0};
  static const int kBase[16] = {0, 12, 12, 4, 12, 4, 0, 8, 12, 0, 4, 8, 4, 8, 8, 0};
  // The animation moves one step every four frames: counter 22 gives 5 % 4 = 1.
  uint32_t a = (FrameCounter() / 4) % 4;
  // Two opposite wet corners look different depending on the split. Mask 6 takes frames 20 to 23
  // with the diagonal set and 16 to 19 without; mask 9 is the other way round. The highest frame,
  // 23, still fits the 24 water keys.
  if (m == 6 || m == 9) {
    *orientation = diagonal ? 1 : 0;
    *frame = ((m == 6) == (diagonal != 0) ? 20 : 16) + a;
  } else if (m == 0 || m == 15) {
    *orientation = 0;
    *frame = (RandomByteTable[(x * (y + 1) + y) & 255] + FrameCounter() / 4) % 4;
  } else {
    *orientation = kOrientation[m];
    *frame = kBase[m] + a;
  }
}

void WaterCell(COverlay& o, int x, int y, const CProjection* p, int showArrows) {
  TerrainBatchVertex c[4];
  uint32_t tile = o.tiles[y * kWorldGridSize + x];
  int diagonal = (tile >> 15) & 1;
  // The bounding box is a cheap first test. PickQuad gets the same bestDepth that PickCell uses,
  // so water and ground compete for one pick.
  if (PickPointInside(p) &&
      PickQuad(pickX, pickY, &TerrainPick.bestDepth, &p[0].x, &p[1].x, &p[2].x, &p[3].x, o.encoder.ScreenYDown())) {
    TerrainPick.x = x;
    TerrainPick.y = y;
    TerrainPick.kind = 0;
  }
  for (int j = 0; j < 4; ++j) {
    int k = o.Index(x + kCellCornerDx[j], y + kCellCornerDy[j]);
    const TerrainRgba& light = WaterLight[k];
    c[j] = {p[j].x, p[j].y, o.depth(p[j].depth), 1.0f, {light.r, light.g, light.b, o.unit},
            TerrainVertexState.records[k].fog, 0.0f, 0.0f, static_cast<float>(WaterSpecular[k] & 0xff)};
  }
  // Mask bits: (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1).
  int m = o.Wet(x, y) | o.Wet(x + 1, y) << 1 | o.Wet(x, y + 1) << 2 | o.Wet(x + 1, y + 1) << 3;
  int frame, orientation;
  WaterFrame(m, diagonal, x, y, &frame, &orientation);
  SetUV(c, o.tiles8[orientation]);
  Append(o.chains.water, 24, TerrainLayerTextures.water, frame, c, diagonal);
  TerrainBatchVertex s[4];
  // The water quad uses the water level at all four corners, but these stored vertices hold the
  // water surface where wet and the ground where dry. Arrows and symbols therefore follow the
  // visible shore.
  ScreenCorners(o, x, y, s);
  for (int j = 0; j < 4; ++j) {
    s[j].fog = c[j].fog;
    s[j].highlight = c[j].highlight;
  }
  ArrowsAndSymbol(o, x, y, showArrows, s, diagonal);
}

void WaterCellPass(COverlay& o, int showArrows) {
  CProjection p[4];
  for (int y = o.y0; y < o.y1; ++y) {
    // Column 0 looks for -1 as its left neighbour, so the start value has to be lower than that.
    int previous = -2;
    for (int x = o.x0; x < o.x1; ++x) {
      if (!(CellCornerFlags(x, y) & 0x04)) continue;
      for (int j = 0; j < 4; ++j) {
        if (kCellCornerDx[j] == 0 && previous == x - 1) {
          // The left edge of this cell is the right edge of the one just drawn: V0 takes the old
          // V2 and V1 the old V3, before the loop reaches and replaces those two. After a skipped
          // cell the edge is projected anew.
          p[j] = p[j + 2];
          continue;
        }
        int cx = x + kCellCornerDx[j], cy = y + kCellCornerDy[j];
        p[j] = Project(static_cast<float>(cx), static_cast<float>(cy), o.Water(cx, cy) / 256.0f);
        // Dry corners keep their ground position, since the water level there lies at or below the
        // ground.
        if (!o.Dry(cx, cy)) {
          ProjectedTerrainVertex& out = TerrainScreenVertices[o.Index(cx, cy)];
          out.x = p[j].x;
          out.y = p[j].y;
          out.depth = p[j].depth;
        }
      }
      previous = x;
      WaterCell(o, x, y, p, showArrows);
    }
  }
}

}  // namespace

// Orientations 0 to 3 are the quarter turns and 4 to 7 the mirrored ones. The inset moves the
// coordinates in from the tile's border: with S = 1 and 1/64 they are 0.015625 and 0.984375.
void BuildTileOrientations(float S, float inset, CTileCorners* eight) {
  for (int o = 0; o < 8; ++o) {
    for (int j = 0; j < 4; ++j) {
      int dx = kCellCornerDx[j], dy = kCellCornerDy[j], U, V;
      switch (o) {
        case 0: U = dx, V = dy; break;
        case 1: U = dy, V = 1 - dx; break;
        case 2: U = 1 - dx, V = 1 - dy; break;
        case 3: U = 1 - dy, V = dx; break;
        case 4: U = dx, V = 1 - dy; break;
        case 5: U = 1 - dy, V = 1 - dx; break;
        case 6: U = 1 - dx, V = dy; break;
        default: U = dy, V = dx; break;
      }
      eight[o].u[j] = S * (U ? 1.0f - inset : inset);
      eight[o].v[j] = S * (V ? 1.0f - inset : inset);
    }
  }
}

void RenderTerrainOverlay(CTerrainOverlayEncoder& encoder, int drawGround, int showArrows, int, int showResources) {
  CWorldInputs& world = GetWorldInputs();
  if (!world.ViewingSideBit() || !world.HasCurrentWorld()) return;
  const CVisibleRect r = VisibleRect;
  // The passes index the world arrays without further checks, so a rectangle that is reversed or
  // leaves the grid ends the call here.
  if (r.y0 < 0 || r.x0 < 0 || r.x1 < r.x0 || r.y1 < r.y0 || r.x1 >= kWorldGridSize || r.y1 >= kWorldGridSize) return;
  int w = r.x1 - r.x0 + 1;
  int count = w * (r.y1 - r.y0 + 1);
  if (TerrainVertexState.records.GetSize() < count || TerrainLight.GetSize() < count ||
      TerrainScreenVertices.GetSize() < count)
    return;
  RendererOps.RenderSetTextureWrap(0);
  COverlay o{encoder, world, world.GroundAltitudes(), world.WaterLevels(), world.CellTiles(), world.CellWords(),
             r.x0, r.x1, r.y0, r.y1, w, encoder.TexCoordScale(), encoder.ColourScale(), encoder.DepthMap(), {}, {}, {}};
  VertexPass(o);
  BuildTileOrientations(o.S, kGroundInset, o.tiles8);
  BuildTileOrientations(o.S, kSymbolInset, o.symbol);
  CellPass(o, drawGround, showArrows, showResources);
  // The seed depends on the rectangle alone, so an unchanged view seeds the same sequence; the
  // product wraps as unsigned and is 0 when an edge lies at 0.
  RuntimeSrand(static_cast<uint32_t>(r.y1) * static_cast<uint32_t>(r.y0) * static_cast<uint32_t>(r.x0) *
               static_cast<uint32_t>(r.x1));
  RendererOps.RenderSetTexture(0);
  float l[3];
  WaterLightColour(o, l);
  // The water arrays must cover the whole rectangle even when the vertex state counts fewer
  // records.
  int records = TerrainVertexState.count > count ? TerrainVertexState.count : count;
  WaterLight.SetSize(records);
  WaterSpecular.SetSize(records);
  WaterVertexPass(o, l);
  WaterCellPass(o, showArrows);
}
