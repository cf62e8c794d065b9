// The scene renderer's operations the graphics layer calls: the terrain light that meshes add
// around themselves. The scene installs the real ones; the stand-in does nothing.
#pragma once

class CGraphicsSceneServices {
 public:
  virtual ~CGraphicsSceneServices() = default;
  // Raises the terrain light of the cells from 5 before to 6 after the point's cell (x, y in
  // 1/256 units) to at least the colour scaled by the intensity over the distance.
  virtual void LightTerrainAroundMesh(int x, int y, const float colour[3], float intensity) {}
  // The same over the cells from 2 before to 2 after the point's cell.
  virtual void LightTerrainSmall(int x, int y, const float colour[3], float intensity) {}
};

CGraphicsSceneServices& GraphicsSceneServices();
// Null puts the stand-in back.
void SetGraphicsSceneServices(CGraphicsSceneServices* services);
