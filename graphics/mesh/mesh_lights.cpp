// A mesh's spot and omni lights: the terrain light around them, the spot beams and the flares.
#include <cmath>
#include <cstring>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/mesh/mesh_walk.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/scene_services.h"
#include "graphics/scene_state.h"
#include "graphics/texture.h"

namespace {

// In model units, so a flare is 1/8 wide.
constexpr float kFlareHalfSize = 1.0f / 16.0f;

// SetSpotLight and SetOmniLight write this x when a light is loaded, which makes its point count
// as used.
bool PointUsed(const CObjectModel* model, int index) { return model->attachPoints[index].x != kUnusedPoint; }

// The current camera looks at the tunnel level: lights reach less far.
bool UndergroundView() { return currentCamera.underground != 0; }

// Drops the fraction toward zero: -1.7 becomes -1.
int Trunc(float v) { return static_cast<int>(v); }

// A screen corner for RenderTriangle: screen x, y and depth.
struct CScreenCorner {
  float p[3];
};

// Takes a point as a row vector through the current model matrix. The pull changes the depth
// alone, so the point keeps its place on the screen.
CScreenCorner Project(const float* model, float depthPull) {
  float w[3];
  for (int c = 0; c < 3; ++c)
    w[c] = model[0] * modelMatrix[0][c] + model[1] * modelMatrix[1][c] + model[2] * modelMatrix[2][c] +
           modelMatrix[3][c];
  CProjectedPoint projected = ProjectWorldPoint(w);
  return {{projected.sx, projected.sy, projected.Z - depthPull}};
}

void Triangle(const CScreenCorner& a, const CScreenCorner& b, const CScreenCorner& c, const float* colour,
              const float (&uv)[3][2]) {
  // Callers give texture coordinates as fractions of the texture; the scale is applied here and
  // nowhere else.
  float s = RendererOps.texCoordScale;
  RendererOps.RenderTriangle(a.p, colour, uv[0][0] * s, uv[0][1] * s, b.p, colour, uv[1][0] * s, uv[1][1] * s,
                             c.p, colour, uv[2][0] * s, uv[2][1] * s);
}

// Two triangles over the four corners with the texture bound.
void FlareQuad(CTexture* texture, const CScreenCorner (&q)[4], const float* colour) {
  BindTexture(texture, 0, 0x1000);
  // Both triangles share the diagonal from corner 0 to corner 2, so the corners must be passed in
  // order around the square.
  Triangle(q[0], q[1], q[2], colour, {{0, 0}, {1, 0}, {1, 1}});
  Triangle(q[0], q[2], q[3], colour, {{0, 0}, {1, 1}, {0, 1}});
}

// A viewer-facing square at the light position: the light's colour, then white over it.
void DrawFlare(const float* position, const float* lightColour) {
  PushModelMatrix();
  mesh_walk::TranslateModelMatrix(position);
  mesh_walk::TurnToViewer(drawHeading);
  const float h = kFlareHalfSize;
  // The square lies in the plane x = 0, which TurnToViewer has turned toward the view.
  const float corners[4][3] = {{0, -h, -h}, {0, h, -h}, {0, h, h}, {0, -h, h}};
  float pull = 0.1f * SceneDepthScale;
  CScreenCorner q[4];
  // Projection reads the model matrix, so the corners are worked out before it is popped.
  for (int i = 0; i < 4; ++i) q[i] = Project(corners[i], pull);
  PopModelMatrix();
  float scale = RendererOps.colourScale;
  const float colour[3] = {lightColour[0] * 1.0f * scale, lightColour[1] * 1.0f * scale, lightColour[2] * 1.0f * scale};
  const float white[3] = {scale, scale, scale};
  // Both quads have the same depth; with depth writing off, the coloured one leaves nothing for
  // the white one to be tested against.
  RendererOps.RenderSetDepthWrite(0);
  FlareQuad(FixedTextures[eLightTexture], q, colour);
  FlareQuad(FixedTextures[eLight2Texture], q, white);
  RendererOps.RenderSetDepthWrite(1);
}

// M's translation row moved by the root's translation key along row 2.
void RaiseByRootKey(const CMeshObject* model) {
  const MeshKeyTriple* key = mesh_walk::RootTranslationKey(model);
  if (!key) return;
  // Takes the key's third value alone; its first two do not move the lights.
  for (int c = 0; c < 3; ++c) modelMatrix[3][c] += key->value[2] * modelMatrix[2][c];
}

// Draws a beam as one flat triangle from the light to two far corners. Blending, depth writing and
// wrapping are left at fixed settings, not at what they were before the call.
void DrawBeam(const SpotLight& light) {
  float f = light.reach * (UndergroundView() ? 0.25f : 1.0f);
  int theta = light.heading & 255;
  float ct = CosTable[theta], st = SinTable[theta];
  float c = light.cone, s = light.slope;
  const float* p = light.position;
  float far[2][3];
  // A slope under 1 means less than 45 degrees from level. The corners lie f along the heading and
  // f * c to either side: with f = 8, c = 0.5, s = 0.25 and heading 0 they are at (+8, -4, +2) and
  // (+8, +4, +2) from the light.
  if (s * s < 1.0f) {
    for (int k = 0; k < 2; ++k) {
      float side = k == 0 ? -1.0f : 1.0f;
      far[k][0] = p[0] + f * ct + side * f * c * st;
      far[k][1] = p[1] - f * st + side * f * c * ct;
      far[k][2] = p[2] + f * s;
    }
  } else {
    // For a steep beam f measures the drop instead: with s = -2 and f = 8 the centre is 4 along
    // the heading and 8 lower. The division is sound because s * s is at least 1 here.
    float cx = p[0] - (f / s) * ct, cy = p[1] + (f / s) * st;
    // The corners spread along a direction that follows the view heading, not square to the beam
    // as in the other case.
    int phi = (drawHeading - theta - ViewHeading()) & 255;
    for (int k = 0; k < 2; ++k) {
      float side = k == 0 ? -1.0f : 1.0f;
      far[k][0] = cx + side * f * c * CosTable[phi];
      far[k][1] = cy + side * f * c * SinTable[phi];
      far[k][2] = p[2] - f;
    }
  }
  float scale = RendererOps.colourScale;
  bool additive = RendererOps.additiveBlendAvailable != 0;
  float colour[3];
  // With additive blending the beam takes half the light's colour; otherwise its colour is plain
  // white at the renderer's scale.
  for (int k = 0; k < 3; ++k) colour[k] = additive ? light.colour[k] * 0.5f * scale : scale;
  RendererOps.RenderBlendAdditive();
  RendererOps.RenderSetDepthWrite(0);
  // Some texture coordinates below lie outside 0..1, so with wrapping on the image would repeat
  // across the beam.
  RendererOps.RenderSetTextureWrap(0);
  BindTexture(FixedTextures[additive ? eHeadLightTexture : eHeadLightAlphaTexture], 0, 0x1000);
  Triangle(Project(p, 0.0f), Project(far[0], 0.0f), Project(far[1], 0.0f), colour,
           {{1.0f, 0.0f}, {-0.25f, 0.25f}, {0.75f, 1.25f}});
  RendererOps.RenderBlendOff();
  RendererOps.RenderSetDepthWrite(1);
  RendererOps.RenderSetTextureWrap(1);
}

bool FacesViewer(const SpotLight& light) {
  int a = (drawHeading - light.heading - ViewHeading() - 128) & 255;
  // Within a quarter turn of zero on either side, ends included: 200 stands for -56 and passes,
  // 100 does not.
  return a <= 64 || a >= 192;
}

// Light i (0..3) of a kind drawn when its switch (firstBit + i) is on and its point
// (firstPoint + 1 + i) is in use, with M raised by the root key for the call.
template <class DrawLight>
void DrawSwitchedLights(const CMeshObject* model, CPersistentObject* object, int firstBit, int firstPoint,
                        DrawLight draw) {
  if (!object) return;
  uint8_t switches = ModelObjectAccess().GetLightSwitches(object);
  // Skips the matrix work when none of the four switches of this kind is on.
  if (!(switches & (0x0F << firstBit))) return;
  float saved[4][4];
  memcpy(saved, modelMatrix, sizeof saved);
  // Done once for the whole group; the saved copy is put back after the loop.
  RaiseByRootKey(model);
  for (int i = 0; i < 4; ++i)
    if ((switches & (1 << (firstBit + i))) && PointUsed(model, firstPoint + 1 + i)) draw(i);
  memcpy(modelMatrix, saved, sizeof saved);
}

}  // namespace

// Lights the ground where each switched-on spot beam lands, not at the lamp itself. Bits 0 to 3 of
// the switches belong to spots 1 to 4.
void CMeshObject::LightTerrainA(CPersistentObject* object) {
  if (!object) return;
  CModelObjectAccess& access = ModelObjectAccess();
  uint8_t switches = access.GetLightSwitches(object);
  int h = access.GetHeading(object), X, Y;
  access.GetPosition(object, &X, &Y);
  bool underground = UndergroundView();
  for (int k = 1; k <= 4; ++k) {
    if (!(switches & (1 << (k - 1))) || !PointUsed(this, 11 + k)) continue;
    const SpotLight& light = spotLights[k - 1];
    // In 1/256 units like the stored points. Underground the reach is halved here, while DrawBeam
    // cuts the visible beam to a quarter.
    float L = light.reach * 256.0f * (underground ? 0.5f : 1.0f);
    int j = (h - light.heading - 64) & 255;
    float x = light.position[0], y = light.position[1];
    // Object position, plus the light's offset turned by the heading, plus the beam. Terms are
    // truncated one by one: two terms of 0.6 add 0, though their sum would truncate to 1.
    int gx = Trunc(CosTable[j] * L) - Trunc(CosTable[h] * y * -256.0f) - Trunc(SinTable[h] * x * -256.0f) + X;
    int gy = Trunc(SinTable[j] * L) - Trunc(SinTable[h] * y * -256.0f) - Trunc(CosTable[h] * x * 256.0f) + Y;
    float intensity = 1.5f * light.strength;
    if (underground)
      GraphicsSceneServices().LightTerrainSmall(gx, gy, light.colour, intensity);
    else
      GraphicsSceneServices().LightTerrainAroundMesh(gx, gy, light.colour, intensity);
  }
}

void CMeshObject::LightTerrainB(CPersistentObject* object) {
  if (!object) return;
  CModelObjectAccess& access = ModelObjectAccess();
  uint8_t switches = access.GetLightSwitches(object);
  // The upper four bits switch the omni lights, so light k has bit k + 3.
  if (!(switches & 0xF0)) return;
  int h = access.GetHeading(object), X, Y;
  access.GetPosition(object, &X, &Y);
  for (int k = 1; k <= 4; ++k) {
    if (!(switches & (1 << (k + 3))) || !PointUsed(this, 15 + k)) continue;
    const OmniLight& light = omniLights[k - 1];
    float x = light.position[0], y = light.position[1];
    // With a heading whose sine is 0 and cosine 1, a light at y = 1 falls 256 further along X, and
    // one at x = 1 falls 256 back along Y.
    int gx = Trunc(SinTable[h] * x * 256.0f) + X - Trunc(y * CosTable[h] * -256.0f);
    int gy = Trunc(SinTable[h] * y * 256.0f) + Y - Trunc(x * CosTable[h] * 256.0f);
    // An omni light has no direction, so the ground is lit at its own position, with no separate
    // case for underground.
    GraphicsSceneServices().LightTerrainAroundMesh(gx, gy, light.colour, 1.0f * light.strength);
  }
}

void CMeshObject::DrawLightsB(CPersistentObject* object) {
  // Index i counts from 0 here, so switch 4 + i pairs with attachment point 16 + i.
  DrawSwitchedLights(this, object, 4, 15, [this](int i) { DrawFlare(omniLights[i].position, omniLights[i].colour); });
}

void CMeshObject::DrawLightsA(CPersistentObject* object) {
  DrawSwitchedLights(this, object, 0, 11, [this](int i) {
    const SpotLight& light = spotLights[i];
    DrawBeam(light);
    // The beam is drawn for each light that is on, but the flare needs a beam less than 45 degrees
    // from level that points toward the viewer's side.
    if (light.slope * light.slope < 1.0f && FacesViewer(light)) DrawFlare(light.position, light.colour);
  });
}
