// The scene's services that the world and the graphics layer call.
#include "scene/scene_services.h"

#include "graphics/scene_services.h"
#include "scene/environment_file.h"
#include "scene/terrain_light.h"
#include "scene/terrain_preview.h"
#include "world/object_services.h"

namespace {

// Adapts the scene's free functions to the two service interfaces through which the world and the
// graphics layer call them. The adapters hold no state; they forward their arguments, and the ::
// prefix keeps a method from calling itself where the names match. InstallSceneServices hands out
// pointers to both.
class CProgramSceneServices : public CSceneServices {
 public:
  int RecomputeSlopeFactors(const CGridRect& rect, int skip) override { return ::RecomputeSlopeFactors(rect, skip); }
  void RedrawTerrainTexture(CWorld* world, CTexture* texture, const CGridRect& rect) override {
    RedrawTerrainPreview(world, texture, rect);
  }
  int ReadEnvironmentFile(const char* terrainTextureName) override { return ::ReadEnvironmentFile(terrainTextureName); }
};

// The terrain light that meshes and effects add and read.
class CProgramTerrainLight : public CGraphicsSceneServices {
 public:
  void LightTerrainAroundMesh(int x, int y, const float colour[3], float intensity) override {
    ::LightTerrainAroundMesh(x, y, colour, intensity);
  }
  void LightTerrainSmall(int x, int y, const float colour[3], float intensity) override {
    ::LightTerrainSmall(x, y, colour, intensity);
  }
  // The interface passes the colour as an array, the scene function takes three floats; its int
  // result is dropped.
  void LightTerrainLine(int x0, int y0, int x1, int y1, const float colour[3]) override {
    ::LightTerrainLine(x0, y0, x1, y1, colour[0], colour[1], colour[2]);
  }
  void LightTerrainAround(int x, int y, int z, const float colour[3]) override {
    ::LightTerrainAround(x, y, z, colour[0], colour[1], colour[2]);
  }
  void SampleTerrainLight(int x, int y, float rgb[3]) override { ::SampleTerrainLight(x, y, rgb); }
};

// Both objects have static storage, so the installed pointers do not depend on the caller's scope.
CProgramSceneServices g_services;
CProgramTerrainLight g_terrainLight;

}  // namespace

void InstallSceneServices() {
  SetSceneServices(&g_services);
  SetGraphicsSceneServices(&g_terrainLight);
}

// Clears both pointers, whichever services were installed at the time.
void RemoveSceneServices() {
  SetSceneServices(nullptr);
  SetGraphicsSceneServices(nullptr);
}
