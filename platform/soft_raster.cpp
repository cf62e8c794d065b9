// The software rasterizer: state, pre-transformed triangles, clears and presentation.
#include "platform/soft_raster.h"

#include <algorithm>
#include <cmath>

#include "platform/soft_setup.h"

namespace pal {

namespace {

// 1/w is kept in this range: Direct3D-style callers can hand in 1/0.
constexpr double kMinRhw = 1e-12;
constexpr double kMaxRhw = 1e12;

enum Attribute {
  kRed,
  kGreen,
  kBlue,
  kAlpha,
  kSpecRed,
  kSpecGreen,
  kSpecBlue,
  kSpecAlpha,
  kFog,
  kU,
  kV,
  kCount
};

double ClampRhw(float rhw) {
  if (std::isnan(rhw)) return 1.0;
  return std::clamp(static_cast<double>(rhw), kMinRhw, kMaxRhw);
}

uint32_t ToByte(double v) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 254.5) return 255;
  return static_cast<uint32_t>(v + 0.5);
}

uint32_t Pack(const double* c) {
  return ToByte(c[3]) << 24 | ToByte(c[0]) << 16 | ToByte(c[1]) << 8 | ToByte(c[2]);
}

double Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

void Attributes(const RasterVertex& v, double* out) {
  out[kRed] = Channel(v.diffuse, 16);
  out[kGreen] = Channel(v.diffuse, 8);
  out[kBlue] = Channel(v.diffuse, 0);
  out[kAlpha] = Channel(v.diffuse, 24);
  out[kSpecRed] = Channel(v.specular, 16);
  out[kSpecGreen] = Channel(v.specular, 8);
  out[kSpecBlue] = Channel(v.specular, 0);
  out[kSpecAlpha] = Channel(v.specular, 24);
  out[kFog] = std::isfinite(v.fog) ? v.fog : 0.0;
  out[kU] = v.u;
  out[kV] = v.v;
}

bool DepthPasses(DepthFunc func, uint32_t incoming, uint32_t stored) {
  switch (func) {
    case DepthFunc::kLessEqual: return incoming <= stored;
    case DepthFunc::kGreaterEqual: return incoming >= stored;
    case DepthFunc::kAlways: return true;
  }
  return true;
}

}  // namespace

struct SoftRaster::Triangle {
  SoftRaster* raster;
  double x0, y0;  // vertex 0: the planes' origin
  Plane z;
  Plane q;  // 1/w; the attribute planes are of attribute x 1/w when perspective
  Plane attribute[kCount];
  int used[kCount];  // the attributes this state reads, in order
  int usedCount;
  bool perspective;
  bool needLod;      // the level or the min/mag choice depends on the footprint
  double affineLod;  // constant over an affine triangle
};

namespace {

bool StagesRead(const RasterState& s, StageArg arg) {
  for (const StageState& stage : s.stages) {
    if (stage.colorOp == StageOp::kDisable) break;
    if (stage.colorArg1 == arg || stage.colorArg2 == arg || stage.alphaArg1 == arg || stage.alphaArg2 == arg)
      return true;
  }
  return false;
}

}  // namespace

void SoftRaster::SetTargets(ColorTarget* color, DepthTarget* depth) {
  color_ = color;
  depth_ = depth;
}

void SoftRaster::Clear(const RasterRect* rect, uint32_t flags, uint32_t argb, float z, bool honourMasks) {
  if ((flags & kClearColor) && color_) {
    RasterRect r = rect ? *rect : RasterRect{0, 0, color_->Width(), color_->Height()};
    color_->Clear(r, argb, !honourMasks || state_.writeRgb, !honourMasks || state_.writeAlpha);
  }
  if ((flags & kClearDepth) && depth_ && (!honourMasks || state_.depthWrite)) {
    RasterRect r = rect ? *rect : RasterRect{0, 0, depth_->Width(), depth_->Height()};
    depth_->Clear(r, z);
  }
}

void SoftRaster::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  if (!color_) return;
  const RasterVertex* v[3] = {&a, &b, &c};
  for (const RasterVertex* p : v)
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z)) return;
  double xs[3] = {a.x, b.x, c.x}, ys[3] = {a.y, b.y, c.y};
  double rhw[3] = {ClampRhw(a.rhw), ClampRhw(b.rhw), ClampRhw(c.rhw)};
  const RasterState& s = state_;
  const SoftTexture* tex = s.texture;

  Triangle t;
  t.raster = this;
  t.x0 = xs[0];
  t.y0 = ys[0];
  t.z = MakePlane(xs, ys, a.z, b.z, c.z);
  t.perspective = !(rhw[0] == rhw[1] && rhw[1] == rhw[2]);
  double w[3] = {1, 1, 1};
  if (t.perspective) std::copy(rhw, rhw + 3, w);
  t.q = MakePlane(xs, ys, w[0], w[1], w[2]);

  bool specular = s.specular || StagesRead(s, StageArg::kSpecular);
  t.usedCount = 0;
  for (int k = 0; k < kCount; ++k) {
    bool used = k <= kAlpha || (k <= kSpecAlpha && specular) || (k == kFog && s.fogMode != FogMode::kNone) ||
                (k >= kU && tex);
    if (used) t.used[t.usedCount++] = k;
  }
  double attr[3][kCount];
  for (int i = 0; i < 3; ++i) Attributes(*v[i], attr[i]);
  for (int k = 0; k < kCount; ++k)
    t.attribute[k] = MakePlane(xs, ys, attr[0][k] * w[0], attr[1][k] * w[1], attr[2][k] * w[2]);

  const SamplerState& sampler = s.sampler;
  t.needLod = tex && ((tex->Levels() > 1 && sampler.mipFilter != MipFilter::kNone) ||
                      sampler.minFilter != sampler.magFilter);
  t.affineLod = 0;
  if (t.needLod && !t.perspective) {
    const Plane& u = t.attribute[kU];
    const Plane& vv = t.attribute[kV];
    t.affineLod = LevelOfDetail(u.dx, vv.dx, u.dy, vv.dy, tex->Width(0), tex->Height(0));
  }

  RasterRect clip = {0, 0, color_->Width(), color_->Height()};
  if (s.scissor) {
    clip = {std::max(clip.x0, s.scissorRect.x0), std::max(clip.y0, s.scissorRect.y0),
            std::min(clip.x1, s.scissorRect.x1), std::min(clip.y1, s.scissorRect.y1)};
  }
  CoverTriangle(xs, ys, clip, &SoftRaster::ShadeSpan, &t);
}

void SoftRaster::ShadeSpan(void* context, int y, int x0, int x1) {
  const Triangle& t = *static_cast<const Triangle*>(context);
  SoftRaster& r = *t.raster;
  const RasterState& s = r.state_;
  ColorTarget& color = *r.color_;
  DepthTarget* depth = r.depth_;
  if (depth && (depth->Width() != color.Width() || depth->Height() != color.Height())) depth = nullptr;
  const SoftTexture* tex = s.texture;

  // Values at the span's first pixel, stepped along x.
  double ox = x0 - t.x0, oy = y - t.y0;
  double z = t.z.At(ox, oy), q = t.q.At(ox, oy);
  double a[kCount] = {}, step[kCount] = {};
  for (int i = 0; i < t.usedCount; ++i) {
    int k = t.used[i];
    a[k] = t.attribute[k].At(ox, oy);
    step[k] = t.attribute[k].dx;
  }
  double value[kCount] = {};

  for (int x = x0; x <= x1; ++x, z += t.z.dx, q += t.q.dx) {
    double invQ = t.perspective ? 1.0 / std::max(q, kMinRhw) : 1.0;
    for (int i = 0; i < t.usedCount; ++i) {
      int k = t.used[i];
      value[k] = a[k] * invQ;
      a[k] += step[k];
    }
    uint32_t storedDepth = 0;
    if (depth) {
      storedDepth = depth->Quantise(z);
      if (!DepthPasses(s.depthFunc, storedDepth, depth->Stored(x, y))) continue;
    }

    StageInputs in;
    in.diffuse = Pack(&value[kRed]);
    in.specular = Pack(&value[kSpecRed]);
    in.factor = s.textureFactor;
    if (tex) {
      double lod = t.affineLod;
      if (t.needLod && t.perspective) {
        // Derivatives of u = U / Q: (dU - u dQ) / Q.
        const Plane &pu = t.attribute[kU], &pv = t.attribute[kV];
        double u = value[kU], v = value[kV];
        lod = LevelOfDetail((pu.dx - u * t.q.dx) * invQ, (pv.dx - v * t.q.dx) * invQ,
                            (pu.dy - u * t.q.dy) * invQ, (pv.dy - v * t.q.dy) * invQ, tex->Width(0),
                            tex->Height(0));
      }
      in.texture = Sample(*tex, s.sampler, value[kU], value[kV], lod);
    }
    uint32_t out = CombineStages(s.stages, kMaxStages, in);
    if (s.specular) out = AddSpecular(out, in.specular);
    if (s.fogMode == FogMode::kVertex) out = ApplyFog(out, s.fogColor, 255 - ToByte(value[kFog]));
    if (s.fogMode == FogMode::kTable)
      out = ApplyFog(out, s.fogColor, TableFogAmount(s.fogTable, value[kFog]));
    if (s.blend.enabled) out = Blend(s.blend, out, color.Load(x, y));
    color.Store(x, y, out, s.writeRgb, s.writeAlpha);
    if (depth && s.depthWrite) depth->SetStored(x, y, storedDepth);
  }
}

}  // namespace pal
