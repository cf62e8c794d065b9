// The scene renderer's operations the graphics layer calls: the terrain light that meshes and
// effects add around themselves and read under themselves. The scene installs the real ones;
// the stand-in does nothing and reads no light.
#pragma once

class CGraphicsSceneServices {
 public:
  virtual ~CGraphicsSceneServices() = default;
  // Raises the terrain light of the cells from 5 before to 6 after the point's cell (x, y in
  // 1/256 units) to at least the colour scaled by the intensity over the distance.
  virtual void LightTerrainAroundMesh(int x, int y, const float colour[3], float intensity) {}
  // The same over the cells from 2 before to 2 after the point's cell.
  virtual void LightTerrainSmall(int x, int y, const float colour[3], float intensity) {}
  // Adds the colour along the line (1/256 units), shared by the two nearest vertices.
  virtual void LightTerrainLine(int x0, int y0, int x1, int y1, const float colour[3]) {}
  // A point light (1/256 units): nearby vertices keep the brighter light.
  virtual void LightTerrainAround(int x, int y, int z, const float colour[3]) {}
  // The terrain's light at the vertex (x, y), base colour plus added light.
  virtual void SampleTerrainLight(int x, int y, float rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 0; }
};

CGraphicsSceneServices& GraphicsSceneServices();
// Null puts the stand-in back.
void SetGraphicsSceneServices(CGraphicsSceneServices* services);
