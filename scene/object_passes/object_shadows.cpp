// Object shadows: the pass over the mesh list by shadow kind, the footprint and blob decals and
// the projected mesh shadow in its triangle and decal forms.
#include "scene/object_passes/object_shadows.h"

#include <algorithm>
#include <cmath>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/environment_file.h"
#include "scene/object_drawing.h"
#include "scene/object_passes/pass_context.h"
#include "scene/terrain_cells.h"
#include "scene/world_renderer.h"
#include "world/level_grid.h"
#include "world/map_object.h"

namespace object_passes {

// Lays and draws the shadows of the collected objects in two steps of the frame. DrawObjectShadows
// empties the decal list, then lays footprint, blob and projected decals, each adding its buffer
// set to the list. DrawShadowDecals later draws those sets in order and then projects the shadows
// of kinds 6 and 11 as triangles. The drawing functions take the object's place from the shared
// modelMatrix, so a transform has to be set before each of them. Both passes turn texture wrapping
// off at the start and back on at the end.
CGrowableArray<int32_t> ShadowDecalBuffers;
namespace {

constexpr uint32_t kShadowTextureUse = 4096;
constexpr float kShadowScale = 1.125f;
constexpr float kBlobHalf = 0.24f;

struct CPoint2 {
  float x, y;
};

// A point of the object's frame in world x and y (no height).
CPoint2 FrameToWorld(float cx, float cy) {
  // Multiplies the point as a row vector: matrix rows 0 and 1 are the frame's x and y axes, row 3
  // is the translation. The frame height is taken as 0, so row 2 plays no part.
  return {cx * modelMatrix[0][0] + cy * modelMatrix[1][0] + modelMatrix[3][0],
          cx * modelMatrix[0][1] + cy * modelMatrix[1][1] + modelMatrix[3][1]};
}

// Starts inverted, so the first Add sets all four sides. The upper cell bounds are floor plus 1: x
// from 2.3 to 4.7 gives 2 to 5, and an edge at exactly 5.0 gives 6, so the cell range is never
// empty once a point is in.
struct CCellBox {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  void Add(CPoint2 p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Floor rather than a cast, so that -0.5 falls in cell -1 and not in cell 0.
  int X0() const { return static_cast<int>(std::floor(minX)); }
  int Y0() const { return static_cast<int>(std::floor(minY)); }
  int X1() const { return static_cast<int>(std::floor(maxX)) + 1; }
  int Y1() const { return static_cast<int>(std::floor(maxY)) + 1; }
};

// The box of the rectangle's corners turned by the model matrix.
CCellBox TurnedBox(float x0, float y0, float x1, float y1) {
  CCellBox box;
  // All four corners are needed, since after a turn any of them can be the outermost one.
  for (CPoint2 c : {CPoint2{x0, y0}, CPoint2{x1, y0}, CPoint2{x1, y1}, CPoint2{x0, y1}}) box.Add(FrameToWorld(c.x, c.y));
  return box;
}

void SetDepthWrite(int on) {
  if (RendererOps.RenderSetDepthWrite) RendererOps.RenderSetDepthWrite(on);
}

// Shadow pictures are clamped while they are laid and drawn; wrapping is the frame's normal state.
void SetTextureWrap(int wrap) {
  if (RendererOps.RenderSetTextureWrap) RendererOps.RenderSetTextureWrap(wrap);
}


// A level spans 8192 height units: z from 8192 to 16383 is level 1, where kinds 1 and 9 cast no
// shadow.
int Level(const CMapObject* object) { return object->z >> 13; }

// The damage level of the texture key.
uint32_t DamageLevel(const CMapObject* object) { return ObjectTextureKey(object) >> 24 & 15; }

void ObjectTransform(const CMapObject* object) {
  SetObjectTransform(object->x, object->y, object->z, object->heading, object->pitch, object->roll);
}

// Footprint bounds in units from the mesh's stored magnitudes (|min y|, |max y|, |max x|, |min x|).
struct CFootprintBounds {
  float minX, maxX, minY, maxY;
};
CFootprintBounds FootprintBounds(const CObjectModel* model) {
  // The minimum sides are stored as magnitudes and get their sign back here: 64 in extents[3]
  // becomes a minX of -0.25. Note the stored order, y before x and maximum x before minimum x.
  return {-model->extents[3] / 256.0f, model->extents[2] / 256.0f, -model->extents[0] / 256.0f,
          model->extents[1] / 256.0f};
}

// The highest cell of the model's collision heights, in 1/256 units.
float MeshHeight(const CObjectModel* model) {
  // Starting from 0 means a model whose heights are all negative counts as flat.
  int16_t highest = 0;
  for (int16_t h : model->collisionHeights) highest = std::max(highest, h);
  return highest;
}

// The mesh's top-down shadow texture with one more reference, made on first use.
CTexture* MeshShadowTexture(CMeshObject* mesh) {
  if (!mesh->overheadShadow) mesh->ComputeMeshBounds();
  // The caller owns the added reference and must release it. The result can still be null after
  // ComputeMeshBounds, so callers test it before the release.
  if (mesh->overheadShadow) AddTextureRef(mesh->overheadShadow);
  return mesh->overheadShadow;
}

// The fog of the terrain vertex when it lies in the visible rectangle, else none (255).
float VertexFogAt(int x, int y) {
  const CVisibleRect& r = VisibleRect;
  // A negative rectangle start counts as no visible rectangle at all. Both far edges are
  // inclusive.
  if (r.x0 < 0 || r.y0 < 0 || x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) return 255.0f;
  // Records run row by row from the rectangle's corner: with the corner at (10, 20) and a stride
  // of 30, vertex (12, 21) has index 32.
  int index = (y - r.y0) * TerrainVertexState.rowStride + (x - r.x0);
  if (index < 0 || index >= TerrainVertexState.records.GetSize()) return 255.0f;
  return TerrainVertexState.records[index].fog;
}

// A corner of form 1: the screen point of the frame point just above the ground.
struct CShadowCorner {
  float pos[3];
  float u, v;
};
CShadowCorner FormOneCorner(float cx, float cy, float u, float v) {
  const float(&m)[4][4] = modelMatrix;
  // The scale works from the frame's origin and is applied after the caller has added the sun
  // offset, so a shifted corner has its shift enlarged by 1.125 too.
  float x = cx * kShadowScale, y = cy * kShadowScale;
  CShadowCorner c;
  // The lift of 0.05 runs along the frame's own z axis (row 2), so it leans with a pitched or
  // rolled object.
  ProjectMapPoint(x * m[0][0] + y * m[1][0] + 0.05f * m[2][0] + m[3][0],
                  x * m[0][1] + y * m[1][1] + 0.05f * m[2][1] + m[3][1],
                  x * m[0][2] + y * m[1][2] + 0.05f * m[2][2] + m[3][2], c.pos);
  c.u = u;
  c.v = v;
  return c;
}

enum { eLT, eRT, eRB, eLB };  // corner order of a rectangle

// The four triangles over the hexagon of base (B) and shifted (S) rectangles, by offset signs.
struct CCornerRef {
  bool shifted;
  int corner;
};
using CTriangleRefs = CCornerRef[4][3];
constexpr CCornerRef B(int c) { return {false, c}; }
constexpr CCornerRef S(int c) { return {true, c}; }
// Each table covers the outline swept from the base to the shifted rectangle without overlap. It
// leaves out the two corners that fall inside: the base corner on the side the shift goes to and
// the shifted corner opposite. Index 0 is for a shift towards negative x and y, so it omits B(eLB)
// and S(eRT). Adding 1 stands for positive y, adding 2 for positive x. Changing the corner order
// or the index in DrawFormOne means redoing these rows.
const CTriangleRefs kHexagons[4] = {
    {{B(eLT), B(eRT), B(eRB)}, {S(eLT), S(eRB), S(eLB)}, {S(eLT), B(eLT), B(eRB)}, {S(eLT), B(eRB), S(eRB)}},
    {{S(eLB), S(eLT), S(eRT)}, {B(eLB), B(eRT), B(eRB)}, {S(eLB), S(eRT), B(eRT)}, {S(eLB), B(eRT), B(eLB)}},
    {{B(eLT), B(eRT), B(eLB)}, {S(eLB), S(eRT), S(eRB)}, {B(eLB), B(eRT), S(eLB)}, {S(eLB), B(eRT), S(eRT)}},
    {{S(eRT), S(eRB), S(eLT)}, {B(eLT), B(eRB), B(eLB)}, {B(eLT), S(eLT), S(eRB)}, {B(eLT), S(eRB), B(eRB)}},
};

void DrawHexagon(const CShadowCorner base[4], const CShadowCorner shifted[4], int table, float fog) {
  float c = RendererOps.colourScale;
  const float colour[3] = {c, c, c};
  for (const auto& t : kHexagons[table]) {
    const CShadowCorner* p[3];
    for (int i = 0; i < 3; ++i) p[i] = &(t[i].shifted ? shifted : base)[t[i].corner];
    RendererOps.RenderTriangleFog(p[0]->pos, colour, p[0]->u, p[0]->v, fog, p[1]->pos, colour, p[1]->u, p[1]->v,
                                  fog, p[2]->pos, colour, p[2]->u, p[2]->v, fog);
  }
}

void DrawFormOne(CMeshObject* mesh, float lengthOffset, int heading) {
  if (!RendererOps.RenderTriangleFog) return;
  // Here the mesh's own height sets the shadow's length: a highest cell of 128 with no offset
  // gives 0.5.
  float length = (MeshHeight(mesh) + lengthOffset) / 256.0f;
  float fog = VertexFogAt(static_cast<int>(modelMatrix[3][0]), static_cast<int>(modelMatrix[3][1]));
  CTexture* texture = MeshShadowTexture(mesh);
  BindTexture(texture, 0, kShadowTextureUse);
  SetDepthWrite(0);
  // The object's heading is part of the angle because the offset is added in the object's frame
  // and turned with it by the model matrix afterwards.
  int a = (heading + DayLight.sunHeadingStep) & 255;
  float k = DayLight.sunLengthFactor;
  float ox = -CosTable[a] * k * length, oy = SinTable[a] * k * length;
  CFootprintBounds f = FootprintBounds(mesh);
  // The y range is mirrored, so top comes from the minimum y and bottom from the maximum.
  float left = f.minX, right = f.maxX, top = -f.minY, bottom = -f.maxY;
  // The coordinates stay one 64th inside the picture on each side.
  float t = RendererOps.texCoordScale, lo = t / 64.0f, hi = 63.0f * t / 64.0f;
  const float x[4] = {left, right, right, left}, y[4] = {top, top, bottom, bottom};
  const float u[4] = {hi, lo, lo, hi}, v[4] = {hi, hi, lo, lo};
  CShadowCorner base[4], shifted[4];
  for (int i = 0; i < 4; ++i) {
    base[i] = FormOneCorner(x[i], y[i], u[i], v[i]);
    shifted[i] = FormOneCorner(x[i] + ox, y[i] + oy, u[i], v[i]);
  }
  // With ox = -0.5 and oy = 0.2 this picks table 1. A zero shift picks table 0, whose first two
  // triangles then fill the whole rectangle while the other two collapse to lines.
  DrawHexagon(base, shifted, (ox > 0 ? 2 : 0) + (oy > 0 ? 1 : 0), fog);
  SetDepthWrite(1);
  if (texture) ReleaseTexture(texture);
}

// The decal form. The cells and reference corner come from the mesh's y range as it stands;
// the laid extent runs over the mirrored range, as the triangle form's rectangles do.
void DrawFormTwo(CMeshObject* mesh, float lengthOffset, int heading) {
  if (!RendererOps.RenderTerrainDecalColored) return;
  // Unlike the triangle form, only the passed offset counts, not the mesh height: 64 gives 0.25.
  float length = lengthOffset / 256.0f;
  CTexture* texture = MeshShadowTexture(mesh);
  BindTexture(texture, 0, kShadowTextureUse);
  SetDepthWrite(0);
  // No object heading here, because the offset is added to world coordinates that TurnedBox has
  // already turned.
  int a = (DayLight.sunHeadingStep + 64) & 255;
  float k = DayLight.sunLengthFactor;
  float ox = -CosTable[a] * k * length, oy = SinTable[a] * k * length;
  CFootprintBounds f = FootprintBounds(mesh);
  CCellBox box = TurnedBox(f.minX, f.minY, f.maxX, f.maxY);
  // The cell range follows the shifted box: x from 10.3 to 11.6 gives 10 to 12.
  int x0 = static_cast<int>(box.minX + ox), y0 = static_cast<int>(box.minY + oy);
  int x1 = static_cast<int>(box.maxX + ox + 1), y1 = static_cast<int>(box.maxY + oy + 1);
  const float colour[4] = {0, 0, 0, RendererOps.colourScale};
  float s = kShadowScale;
  int set = RendererOps.RenderTerrainDecalColored(texture, 0, x0, y0, x1, y1, box.minX + ox, box.minY + oy,
                                                  (64 - heading) & 255, f.maxX * s, -f.minY * s, f.minX * s,
                                                  -f.maxY * s, colour, 1);
  // -1 stands for no buffer set and must stay out of the list, which DrawShadowDecals passes on
  // entry by entry.
  if (set != -1) ShadowDecalBuffers.Add(set);
  SetDepthWrite(1);
  if (texture) ReleaseTexture(texture);
}

// Picks the shadow by draw kind. Kinds 6 and 11 end in the default branch on purpose of order:
// DrawShadowDecals draws them after the objects, so handling them here as well would shadow them
// twice.
void DrawShadowOf(CMapObject* object) {
  int kind = object->GetDrawKind();
  switch (kind) {
    case 1:
    case 9:
      if (Level(object) == 1) return;
      ObjectTransform(object);
      DrawFootprintShadow(object->heading, object->model);
      return;
    case 2:
    case 3:
    case 4:
    case 5:
      // The blob is laid without the object's turn, so heading, pitch and roll go in as 0 and the
      // shared drawHeading is reset to match.
      SetObjectTransform(object->x, object->y, object->z, 0, 0, 0);
      drawHeading = 0;
      // Kind 4 at damage level 3 gives the key 0x03000002.
      DrawBlobShadow(static_cast<uint32_t>(kind - 2) | DamageLevel(object) << 24);
      return;
    case 7:
    case 13:
      ObjectTransform(object);
      modelMatrix[3][2] -= 64.0f / 256.0f;
      DrawProjectedShadow(2, 64.0f, object->heading, object->model);
      return;
    case 12:
      ObjectTransform(object);
      DrawProjectedShadow(2, 64.0f, object->heading, object->model);
      return;
    default:
      return;
  }
}

bool OnRaisedCell(const CMapObject* object) {
  // Positions are in 1/256 of a cell: x = 2600 lies in cell 10.
  int kind = LevelCellKind(CellWordAt(object->x >> 8, object->y >> 8), Level(object));
  return kind >= 8 && kind <= 10;
}

}  // namespace

void ClearShadowDecalBuffers() { ShadowDecalBuffers.SetSize(0); }

void DrawObjectShadows() {
  if (!PassOptions().meshShadows) return;
  SetTextureWrap(0);
  // Must come before any decal is laid, or the sets of the previous view would be drawn again.
  ClearShadowDecalBuffers();
  for (int i = 0; i < WorldDrawLists.meshes.GetSize(); ++i) DrawShadowOf(WorldDrawLists.meshes[i]);
  // The helicopters are taken from the player slots, not from the mesh list, and get the same
  // decal as kind 12.
  ForEachHelicopterSlot([](const CArcadePlayerSlot& slot) {
    CMapObject* h = slot.helicopter;
    ObjectTransform(h);
    DrawProjectedShadow(2, 64.0f, h->heading, h->model);
  });
  SetTextureWrap(1);
}

void DrawShadowDecals() {
  if (!PassOptions().meshShadows) return;
  SetTextureWrap(0);
  if (RendererOps.RenderDrawBuffers)
    for (int i = 0; i < ShadowDecalBuffers.GetSize(); ++i) RendererOps.RenderDrawBuffers(ShadowDecalBuffers[i]);
  for (int i = 0; i < WorldDrawLists.meshes.GetSize(); ++i) {
    CMapObject* object = WorldDrawLists.meshes[i];
    int kind = object->GetDrawKind();
    if (kind != 6 && kind != 11) continue;
    ObjectTransform(object);
    // The lift of 0.125 has to come after ObjectTransform, which sets the matrix anew, and before
    // the projection, which reads the height from it.
    if (kind == 11 && OnRaisedCell(object)) modelMatrix[3][2] += 32.0f / 256.0f;
    DrawProjectedShadow(1, 0.0f, object->heading, object->model);
  }
  SetTextureWrap(1);
}

void DrawBlobShadow(uint32_t key) {
  // The texture is borrowed from the shared resources without an added reference, so it isn't
  // released here.
  CTexture* texture = WorldRendererResources.treeShadows;
  if (!RendererOps.RenderTerrainDecalEx) return;
  BindTexture(texture, key, kShadowTextureUse);
  SetDepthWrite(0);
  // The square reaches 0.24 to each side: centred on x = 10.5 it needs cells 10 to 11, on x = 10.9
  // cells 10 to 12.
  CCellBox box = TurnedBox(-kBlobHalf, -kBlobHalf, kBlobHalf, kBlobHalf);
  CPoint2 corner = FrameToWorld(-kBlobHalf, kBlobHalf);
  int set = RendererOps.RenderTerrainDecalEx(texture, 0, box.X0(), box.Y0(), box.X1(), box.Y1(), corner.x, corner.y, 0,
                                             -kBlobHalf, -kBlobHalf, kBlobHalf, kBlobHalf, 255.0f, 1);
  if (set >= 0) ShadowDecalBuffers.Add(set);
  SetDepthWrite(1);
}

void DrawFootprintShadow(int heading, CObjectModel* model) {
  auto* mesh = dynamic_cast<CMeshObject*>(model);
  if (!mesh || !RendererOps.RenderTerrainDecal) return;
  heading &= 255;
  float minX, maxX, minY, maxY;
  // Takes the quarter turn (0 to 3) and the daylight step, and fills in the bounds that the
  // picture covers. The returned texture is released at the end, also when the heading is not an
  // exact quarter and nothing is laid.
  CTexture* texture = mesh->GetShadowTexture(heading / 64, DayLight.step, &minX, &maxX, &minY, &maxY);
  if (!texture) return;
  BindTexture(texture, 0, kShadowTextureUse);
  SetDepthWrite(0);
  if (heading % 64 == 0) {
    // The decal's turn is 192 minus the heading: a heading of 64 is entry 1 and gives 128.
    static const int kRotation[4] = {192, 128, 64, 0};
    float s = kShadowScale;
    CCellBox box = TurnedBox(minX * s, minY * s, maxX * s, maxY * s);
    CPoint2 corner = FrameToWorld(minX * s, maxY * s);
    int set = RendererOps.RenderTerrainDecal(texture, 0, box.X0(), box.Y0(), box.X1(), box.Y1(), corner.x, corner.y,
                                             kRotation[heading / 64], minX * s, minY * s, maxX * s, maxY * s);
    if (set != -1) ShadowDecalBuffers.Add(set);
  }
  SetDepthWrite(1);
  ReleaseTexture(texture);
}

void DrawProjectedShadow(int form, float lengthOffset, int heading, CObjectModel* model) {
  auto* mesh = dynamic_cast<CMeshObject*>(model);
  if (!mesh) return;
  // Any form other than 1 lays a decal. The heading is wrapped to 0..255 for both, and a model
  // that isn't a mesh object draws nothing.
  if (form == 1)
    DrawFormOne(mesh, lengthOffset, heading & 255);
  else
    DrawFormTwo(mesh, lengthOffset, heading & 255);
}

}  // namespace object_passes
