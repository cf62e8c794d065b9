// Mesh models: the part chain with its vertices, triangles and animation keys, the mesh object
// with its shadow textures, and the shared drawing state (model matrix, its stack, the angles of
// the object being drawn).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"

class CPersistentObject;
class CTexture;

// 0xFFFF in a vertex link: none.
constexpr uint16_t kNoMeshVertex = 0xFFFF;

struct MeshVertex {
  float position[3];
  float normal[3];
  float tangent[3];
  float binormal[3];
  float tangentCrossBinormal[3];
  float u, v;  // already multiplied by texCoordScale
  uint32_t spare;
  uint16_t sameNormal;      // first vertex with the same normal, none for the first of its kind
  uint16_t positionMaster;  // first vertex with the same position, itself when first
  uint16_t nextMaster;      // on a master the next master, none at the end
  uint16_t reserved;
};
static_assert(sizeof(MeshVertex) == 80);

struct MeshTriangle {
  uint16_t index[3];
  uint16_t flags;  // tested against the part mask
};
static_assert(sizeof(MeshTriangle) == 8);

struct MeshKeyTriple {
  float value[3];
};

struct MeshKeyMatrix {
  float m[4][4];
};

// Part flags: the low byte is the close count (levels left before the part).
constexpr uint32_t kPartCloseMask = 0xFF;
constexpr uint32_t kPartViewerFaced = 0x100;
constexpr uint32_t kPartBarrel = 0x200;
constexpr uint32_t kPartRotor = 0x400;
constexpr uint32_t kPartOpensLevel = 0x800;
constexpr uint32_t kPartMissileFlag1 = 0x1000;  // missile slot i: kPartMissileFlag1 << i
constexpr uint32_t kPartMissileFlags = 0xF000;
constexpr uint32_t kPartHasWeights = 0x1000000;

// One node of a model's part chain; its vertex array is the base. The model that owns the chain
// deletes its parts and releases their textures.
class CMeshPart : public CGrowableArray<MeshVertex> {
 public:
  int32_t vertexCount;  // the array size
  CMeshPart* next;
  uint32_t flags;
  float pivot[3];
  int32_t animation;
  uint8_t barrelAngle;
  CTexture* texture;  // counted
  MeshTriangleList triangles;
  CGrowableArray<MeshKeyTriple> scaleKeys;
  CGrowableArray<MeshKeyTriple> translationKeys;
  CGrowableArray<MeshKeyMatrix> rotationKeys;
  float bindInverse[4][4];
  CGrowableArray<int32_t> weightVertices;  // position indices until PrepareSkin, then vertices
  CGrowableArray<float> weights;
};

// One quadrant's shadow: 32 rows of 32 cells, the projected extent and the stamp it was built for.
struct ShadowRecord {
  uint32_t mask[32];
  float minX, maxX, minY, maxY;
  int32_t stamp;
};

// One vertex of a text block: the file's position, texture and normal indices and the vertex made.
struct MeshVertexKey {
  int32_t position, texture, normal;
  int32_t vertex;
};
// The root block's keys, saved by the text reader for PrepareSkin, which empties them.
extern CGrowableArray<MeshVertexKey> MeshRootVertexKeys;

// The per-file and per-block state of a text read (graphics/mesh/mesh_text.h).
struct MeshTextRead;
struct MeshTextBlock;
struct MeshTextGroup;
// A part holds at most this many vertices: the clip records hold no more, and triangle corners
// are 16-bit.
constexpr int kMaxPartVertices = 50000;

class CMeshObject : public CObjectModel {
 public:
  CMeshObject();
  // Deletes the parts after the root one by one and releases every texture the model holds.
  ~CMeshObject() override;

  uint32_t GetClassId() const override { return 0; }
  // The binary file: the model header, closeCount and the part records; 1 when every transfer
  // succeeded and every count, index and close fits the data read.
  int ReadModel(CStream& stream) override;
  int WriteModel(CStream& stream) override;
  // The part record of `part` and those of the parts after it, read or written in chain order.
  int ReadParts(CMeshPart* part, CStream& stream);
  int WriteParts(CMeshPart* part, CStream& stream);
  int Load(CStream&) override { return 1; }
  int Save(CStream&) override { return 1; }
  int Draw(CPersistentObject* object, int kind, int extra) override;
  void LightTerrainB(CPersistentObject* object) override;
  void DrawLightsB(CPersistentObject* object) override;
  void LightTerrainA(CPersistentObject* object) override;
  void DrawLightsA(CPersistentObject* object) override;
  void ResolveTextures() override;
  int GetSlotPosition(int frame0, int frame1, int frame2, int frame3, int slot, int16_t out[3]) override;
  // Skinned drawing.
  virtual int DrawParts(CPersistentObject* object, int kind, int extra);

  // The whole text file, the current line being its first; 0 on any failure (the caller then
  // deletes the model).
  int ReadText(CStream& stream);
  // The blocks of a text file, the current line being the block's keyword line; 0 fails the file.
  int ReadMaterials(CStream& stream, MeshTextRead& read);
  int ReadObjectBlock(CStream& stream, CMeshPart* part, MeshTextRead& read, int32_t& closes);
  int ReadVertexList(CStream& stream, MeshTextBlock& block);
  int ReadUVVertexList(CStream& stream, MeshTextBlock& block);
  int ReadNormalList(CStream& stream, MeshTextBlock& block);
  int ReadFaceList(CStream& stream, MeshTextBlock& block);
  int ReadPatchFaceList(CStream& stream, MeshTextBlock& block);
  int ReadWeightsList(CStream& stream, CMeshPart* part);
  // The group part's vertex for the file's position, texture (-1: none) and normal indices, made
  // when no earlier key matches; -1 when the part is full.
  int AddVertex(MeshTextGroup& group, int position, int texture, int normal);
  // The index of the first normal within 0.001 of -normals[normal], appended when none is.
  int FindOrAddNegatedNormal(MeshTextBlock& block, int normal);

  // The text file's "Slots", "Lights" and "Animation" blocks, the current line being the block's
  // keyword line; 0 fails the file. Slots and animation keys go to the part being read.
  int ReadSlots(CStream& stream, CMeshPart* part);
  int ReadLights(CStream& stream);
  int ReadAnimation(CStream& stream, CMeshPart* part);

  // The steps after a text read: onto the cell's centre when the file had boxes, else one cell as
  // high as the highest vertex; then the rotated footprints and the base extents.
  void FinishTextRead();
  // Moves the model by -0.5 in x and y (attachment points by -128).
  void CenterOnCell();
  // The highest vertex over the part offsets, never below 0.
  float ComputeModelHeight() const;
  // The footprint words and side maps of the four rotations, then the extents.
  void BuildRotatedFootprints();
  // |min y|, |max y|, |max x|, |min x| x 256 of the depth-0 vertices into extents.
  void ComputeFootprintExtents();

  // Expands the weights against the root's vertex keys and stores each part's bind inverse;
  // 0 when a part's matrix has no inverse.
  int PrepareSkin();
  // Builds overheadShadow from the depth-0 parts seen from above.
  void ComputeMeshBounds();
  // The quadrant's shadow with one more reference, rebuilt when the stamp differs; the extent
  // goes to the four outputs. Null for a quadrant outside 0..3 or when no texture can be made.
  CTexture* GetShadowTexture(int quadrant, int stamp, float* minX, float* maxX, float* minY, float* maxY);

  // The part chain in order, the root first.
  CMeshPart* Parts() { return &root; }
  const CMeshPart* Parts() const { return &root; }
  // Appends a part at the end of the chain; the model owns it from then on.
  void AppendPart(CMeshPart* part);

  CTexture* overheadShadow = nullptr;  // counted
  CTexture* shadowTextures[4] = {};    // counted
  ShadowRecord shadowRecords[4] = {};
  int32_t closeCount = 0;
  CMeshPart root{};

 private:
  int DrawEquipment(const CMeshPart* part, CPersistentObject* object, int kind, int extra);
};

// The position of missile slot 0..3 turned by an angle; (-32768, -32768, -32768) when no part
// carries the slot.
void GetMeshSlotPosition(const CMeshObject* model, int16_t out[3], int slot, int angle);
// The barrel angle of the first Barrel part, 0 when none.
uint8_t HasMeshFlag200(const CMeshObject* model);

// Shadow masks: a triangle's points mapped into the record's 28 x 28 inner cells and filled.
void RasterizeShadowTriangle(ShadowRecord& record, const float* p0, const float* p1, const float* p2);
// Sets every cell between the edges of the triangle of cell corners (column, row).
void FillMaskTriangle(uint32_t mask[32], int c0, int r0, int c1, int r1, int c2, int r2);

// The shared drawing state. The model matrix M: rows 0..2 the axes, row 3 the translation.
extern float modelMatrix[4][4];
// Saved model matrices; the depth counts the ones in use.
extern CGrowableArray<MeshKeyMatrix> matrixStack;
extern int32_t matrixStackDepth;
// The angles of the object being drawn (256 steps), set by the caller.
extern int32_t drawHeading, drawBarrel, drawRotor;
// The current camera's heading and pitch in 256 steps.
int32_t ViewHeading();
int32_t ViewPitch();
// Nonzero while a mesh is being drawn (GetSlotPosition must not run then).
extern int32_t meshDrawNesting;

// Save a copy of M, and restore the last saved one.
void PushModelMatrix();
void PopModelMatrix();

// The model kinds' maker of mesh objects.
CObjectModel* CreateMeshObject();
// The mesh kinds of the model loader: text files read by ReadText, then FinishTextRead; binary
// files read by ReadModel.
void InstallMeshModelKinds();
void RemoveMeshModelKinds();
// A model texture by file name in the four directories ("%s\%s"), the default texture on the last
// when `fallBack`; the binary reader skips an empty first directory, the text reader does not.
CTexture* LoadMeshTexture(const char* name, bool skipEmptyFirst, bool fallBack);
