// Effect models: explosions, beams, smoke, tracks and wakes, each one effect part with its nested
// parts, read from the "Dynamic" text file or the binary model file.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/str.h"
#include "graphics/object_model.h"

class CStream;
class CTexture;

// The effect types; 0 draws nothing of its own.
enum : int32_t {
  eEffectNone = 0,
  eEffectExplosion = 1,
  eEffectTrack = 2,
  eEffectScaleableObject = 3,
  eEffectMappedExplosion = 4,
  eEffectFlatExplosion = 5,
  eEffectLaser = 6,
  eEffectLaserWall = 7,
  eEffectShockwave = 8,
  eEffectLine = 9,
  eEffectElectricalCannon = 10,
  eEffectLighting = 11,
  eEffectSmoke = 12,
  eEffectKilwater = 13,
};

// Nested parts deeper than this fail: each level is a recursion of the readers.
constexpr int kMaxEffectDepth = 64;

class CEffectObject : public CObjectModel {
 public:
  CEffectObject();
  // Deletes the parts, then releases the texture, the mesh name and the mesh model.
  ~CEffectObject() override;

  uint32_t GetClassId() const override { return 0; }
  int Load(CStream&) override { return 1; }
  int Save(CStream&) override { return 1; }
  // The model header, then the effect body with its parts and layer.
  int ReadModel(CStream& stream) override;
  int WriteModel(CStream& stream) override;
  // Draws for the carrier (may be null) in the model transform the caller set: the type's
  // routine, then the parts placed along their offsets. The pass-through word goes to the
  // parts; a nonzero fogOff draws the types that honour it without fog. Always 0.
  int Draw(CPersistentObject* carrier, int passThrough, int fogOff) override;
  // The effect's light on the terrain around or along the carrier, then its parts'.
  void LightTerrainB(CPersistentObject* carrier) override;
  void DrawLightsB(CPersistentObject*) override {}
  void LightTerrainA(CPersistentObject*) override {}
  void DrawLightsA(CPersistentObject*) override {}
  // The texture again from MeshTextures, else MainMeshTextures; then every part's.
  void ResolveTextures() override;
  // Effects have no slots.
  int GetSlotPosition(int, int, int, int, int, int16_t[3]) override { return 0; }

  // The text file after its first line, which the current model line holds; 0 fails the file.
  int ReadEffectFile(CStream& stream);
  // One "Object" block into this part, the current line being its "Object" line; the defaults
  // are set first, and the layer by type when the block gives none.
  int ReadEffectBlock(CStream& stream, int depth = 0);
  // footprintWords and footprintSides from the collision boxes.
  void BuildBoxMasks();

  int32_t type = 0;
  int32_t lightType = 0;  // 1 Const, 2 Pyramid, 3 Trapezium, 4 Random
  int32_t frameFirst = 0;
  int32_t frameCount = 0;
  int32_t framesAcross = 0;
  int32_t framesDown = 0;
  int32_t framePeriod = 0;    // game steps per frame; 0 spreads the frames over the lifetime
  int32_t timeStart = 0;      // per mille of the lifetime
  int32_t timeEndMargin = 0;  // per mille cut off at the end
  float cellU = 0, cellV = 0;
  float size[4] = {};   // start rectangle: left, top, right, bottom
  float size2[4] = {};  // end rectangle
  float depth = 0;
  float halfWidth = 0;
  int32_t spare = 0;  // carried by the binary form only
  int32_t additive = 0;
  float light[3] = {};  // colour times intensity
  float color[3] = {};
  float colorAlpha = 0;
  int32_t alphaByLifetime = 0;
  float alphaEnd = 0, alphaStart = 0;
  float scaleEnd = 0, scaleStart = 0;
  float position[3] = {};   // offset at the start of the parent's animation
  float position2[3] = {};  // offset at the end
  CObjectModel* meshModel = nullptr;  // counted; filled on first use
  CNarrowStr meshName;
  CTexture* texture = nullptr;  // counted
  CGrowableArray<CEffectObject*> parts;  // owned
  int32_t layer = 0;

 private:
  int ReadAtDepth(CStream& stream, int depth);
  int ReadBody(CStream& stream, int depth);
};

// A texture of an effect by file name: MeshTextures without the default, then MainMeshTextures
// with it; MainMeshTextures alone when MeshTextures is empty.
CTexture* LoadEffectTexture(const char* name);

// The effect kinds of the model loader: text files after "Dynamic" (then BuildBoxMasks), and
// binary files whose location has a kind word.
void InstallEffectModelKinds();
void RemoveEffectModelKinds();
