// Object models: the base of meshes and effects with its binary header, the cache through which
// every model is obtained by name, the model kinds, the fixed textures, the mesh-texture
// directories, the collision boxes of the text formats and the attachment-point rotations.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "core/str.h"

class CPersistentObject;
class CStream;
class CTexture;

// One attachment point; x = -0x8000 marks a point not in use.
struct AttachPoint {
  int16_t x, y, z;  // 1/256 units
  uint8_t heading;
  uint8_t angle;
  int32_t packedPair;
  uint32_t kindBits;  // 1 one point, 3 two points, 7 two points and an angle
  int16_t second[3];
  uint8_t reserved0[2];
  float extra[2];
  uint8_t reserved1[8];
  uint8_t extraCount;
  uint8_t reserved2[3];
};
static_assert(sizeof(AttachPoint) == 44);

struct SpotLight {
  float position[3];
  float colour[3];
  float reach;
  int32_t heading;
  float cone;  // tangent of half the cone angle
  float width;
  float slope;
  float strength;
};
static_assert(sizeof(SpotLight) == 48);

struct OmniLight {
  float position[3];
  float colour[3];
  float strength;
};
static_assert(sizeof(OmniLight) == 28);

constexpr int kAttachPointCount = 50;
constexpr int16_t kUnusedPoint = -0x8000;
constexpr uint32_t kNoBoxesMask = 0x8000;
constexpr int kModelHeaderSize = 2736;

class CObjectModel : public CSerializable {
 public:
  // One reference; attachment points not in use.
  CObjectModel();
  ~CObjectModel() override = default;

  // The binary header; the derived classes read and write their body after it. 1 when every
  // transfer succeeded.
  virtual int ReadModel(CStream& stream);
  virtual int WriteModel(CStream& stream);
  // Draws for one world object (may be null); nonzero when the pick point hit.
  virtual int Draw(CPersistentObject* object, int kind, int extra) = 0;
  virtual void LightTerrainB(CPersistentObject* object) = 0;
  virtual void DrawLightsB(CPersistentObject* object) = 0;
  virtual void LightTerrainA(CPersistentObject* object) = 0;
  virtual void DrawLightsA(CPersistentObject* object) = 0;
  // Reloads the part textures from the current directories.
  virtual void ResolveTextures() = 0;
  // The model-space position of a missile slot at the given frames.
  virtual int GetSlotPosition(int frame0, int frame1, int frame2, int frame3, int slot, int16_t out[3]) = 0;

  int32_t refCount;
  CNarrowStr name;  // the cache key
  uint32_t headerWord;
  uint32_t collisionMask;  // bit 15 - cell; 0x8000 when the model gives no boxes
  uint16_t frameCounts[4];
  uint16_t currentFrames[4];
  int16_t plugInVersion;  // of the text file; not in the binary header
  float pointTable1[4][3];
  float pointTable2[4][3];
  SpotLight spotLights[4];
  OmniLight omniLights[4];
  int16_t collisionHeights[16];  // height x 256 per cell
  uint8_t collisionFlags[16];
  int32_t footprintWords[4];
  uint64_t footprintSides[4];
  AttachPoint attachPoints[kAttachPointCount];
  int16_t extents[4];
};

// The four model kinds the loader makes; later parts of the graphics layer install them.
enum : int {
  eModelTextMesh = 0,
  eModelBinaryMesh = 1,
  eModelTextEffect = 2,
  eModelBinaryEffect = 3,
};

class CModelKind {
 public:
  virtual ~CModelKind() = default;
  virtual CObjectModel* Create() = 0;
  // Binary kinds read the whole file (ReadModel); text kinds the lines after the first.
  virtual int Read(CObjectModel* model, CStream& stream) = 0;
  // After a successful read: a text mesh's centring or single-cell box and its footprints.
  virtual void Finish(CObjectModel* model) {}
};
// Null uninstalls: files of that kind then load nothing.
void SetModelKind(int kind, CModelKind* maker);

// The cached model with one more reference, else the file loaded and cached; null when neither
// it nor "XXDEFAULT" can be had, or the file does not read.
CObjectModel* GetObjectModel(const char* name);
// Reads "Meshes\<name>.msh" or "Meshes\<name>.aod" (else the same of "XXDEFAULT" under the
// requested name); the caller owns the reference returned.
CObjectModel* LoadObjectModel(const char* name);
// Drops one reference; the last uncaches the model (its own entry) and deletes it.
int ReleaseObjectModel(CObjectModel* model);
// Releases the loaded-model list's reference on every model in it.
void ReleaseAllObjectModels();
// Replaces the cache with an empty one of the bucket count (17 at program start).
void CreateModelCacheTable(int bucketCount);
int GetCachedModelCount();
// True while the cache holds its bucket table or node blocks.
bool ModelCacheHasStorage();
// Calls ResolveTextures on every cached model.
void RefreshModelTextures();

// Counted model references; dropped entries are released.
struct CModelElements {
  static void Release(CObjectModel** entries, int n);
};
using CModelRefArray = CArrayBase<CObjectModel*, CModelElements>;
// Every model loaded, with one reference each, until ReleaseAllObjectModels.
extern CModelRefArray LoadedModels;

// Text model lines: 256 characters and a terminator; a longer line leaves its rest to the next
// read. CurrentModelLine points past leading blanks and tabs; trailing codes 1..31 are cut.
extern char ModelLineBuffer[257];
extern const char* CurrentModelLine;
int ReadModelLine(CStream& stream);
// The "Boxes n" block, the current line being its key; 0 for a malformed block or a box whose
// cell falls outside the 4 x 4 grid.
int ReadCollisionBoxes(CObjectModel* model, CStream& stream);

// The point turned by a heading of 256 steps; 0 for a point not in use, which is copied.
int RotateAttachPoint(const CObjectModel* model, int index, int heading, int16_t out[3]);
// The same by quarter turns only: 0 (y, -x), 64 (x, y), 128 (-y, x), other (-x, -y).
int RotateAttachPointQuarter(const CObjectModel* model, int index, int heading, int16_t out[3]);

// Rows of four floats turned in place by an angle in radians (the right sides use the old rows).
void RotateMatrixX(float matrix[3][4], float angle);
void RotateMatrixY(float matrix[3][4], float angle);
void RotateMatrixZ(float matrix[3][4], float angle);

// The fixed textures of the model drawing: head light, head light alpha, light, light 2, snow.
enum : int { eHeadLightTexture, eHeadLightAlphaTexture, eLightTexture, eLight2Texture, eSnowTexture };
extern CTexture* FixedTextures[5];
void LoadFixedTextures();
void ReleaseFixedTextures();

void SetMeshTexturesDir(const char* text);
void SetMainMeshTexturesDir(const char* text);
void SetBumpMeshTexturesDir(const char* text);
void SetBumpMainMeshTexturesDir(const char* text);
// By the bump bit (2) of the render flags: the bump directories, else the plain ones.
const CNarrowStr& GetModelTextureDir();
const CNarrowStr& GetMainModelTextureDir();
// The four directories a model texture is looked up in, in order: GetModelTextureDir,
// GetMainModelTextureDir, then the plain MeshTextures and MainMeshTextures directories.
constexpr int kModelTextureDirCount = 4;
const CNarrowStr& GetModelTextureDirectory(int index);
