// Drawing on the device of the Direct3D-8-like layer: states mapped onto the rasterizer, the three draw
// calls.
#include <cstring>

#include "platform/d3d_core.h"
#include "platform/str_printf.h"

namespace pal::d3d {

namespace {

// Turns stored device states and vertex records into rasterizer triangles. Each draw call first
// asks DrawRefusal, then checks its own arguments, and only then enters DrawList, which applies
// the states, reads three corners at a time, drops culled triangles and passes on the rest. The
// indexed calls check their whole index list beforehand, so a refused call has drawn nothing.
// DrawIndexedPrimitive uses the stream and indices bound on the core, while the two calls that
// draw from user memory clear those bindings afterwards.
constexpr uint32_t kVertexBytes = sizeof(Vertex);

BlendFactor FactorOf(uint32_t blend) {
  switch (blend) {
    case kBlendZero: return BlendFactor::kZero;
    case kBlendSrcColor: return BlendFactor::kSrcColor;
    case kBlendSrcAlpha: return BlendFactor::kSrcAlpha;
    case kBlendInvSrcAlpha: return BlendFactor::kInvSrcAlpha;
    case kBlendDestColor: return BlendFactor::kDestColor;
    default: return BlendFactor::kOne;
  }
}

StageOp OpOf(uint32_t op) {
  switch (op) {
    case kOpSelectArg1: return StageOp::kSelectArg1;
    case kOpModulate: return StageOp::kModulate;
    case kOpDotProduct3: return StageOp::kDotProduct3;
    default: return StageOp::kDisable;
  }
}

// kArgCurrent has no case of its own and arrives through the default.
StageArg ArgOf(uint32_t arg) {
  switch (arg) {
    case kArgDiffuse: return StageArg::kDiffuse;
    case kArgTexture: return StageArg::kTexture;
    case kArgTextureFactor: return StageArg::kTextureFactor;
    case kArgSpecular: return StageArg::kSpecular;
    default: return StageArg::kCurrent;
  }
}

RasterVertex ReadVertex(const uint8_t* p) {
  Vertex v;
  // Copied instead of cast, because the caller's vertex memory need not be aligned for Vertex.
  std::memcpy(&v, p, sizeof v);
  RasterVertex r;
  r.x = v.x;
  r.y = v.y;
  r.z = v.z;
  r.rhw = v.rhw;
  r.diffuse = v.diffuse;
  r.specular = v.specular;
  // The fog amount travels in the top byte of the specular colour, from 0 to 255: 0x80FF0000 gives
  // 128.
  r.fog = static_cast<float>(v.specular >> 24);
  r.u = v.u;
  r.v = v.v;
  return r;
}

// The cross product is twice the signed area. With y pointing down, a positive value is clockwise
// on screen: (0,0), (10,0), (0,10) gives 100 and is dropped by kCullClockwise. A triangle without
// area gives 0 and is never culled here.
bool Culled(uint32_t cull, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                 (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
  return (cull == kCullClockwise && cross > 0) || (cull == kCullCounterClockwise && cross < 0);
}

uint32_t ReadIndex(const uint8_t* indices, uint64_t i) {
  // Joins two bytes, low byte first, so 0x34 0x12 reads as 0x1234 and the index data may start at
  // any address.
  return static_cast<uint32_t>(indices[2 * i] | indices[2 * i + 1] << 8);
}

// The first index of `count` outside [lo, lo + n), or -1 when all are inside.
int64_t IndexOutside(const uint8_t* indices, uint64_t count, uint32_t lo, uint32_t n, uint32_t* bad) {
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t index = ReadIndex(indices, i);
    // The end is computed in 64 bits because lo + n can wrap. With lo 4 and n 3, indices 4 to 6
    // pass; with n 0 none does.
    if (index < lo || static_cast<uint64_t>(index) >= static_cast<uint64_t>(lo) + n) {
      *bad = index;
      return static_cast<int64_t>(i);
    }
  }
  return -1;
}

}  // namespace

// Rewrites the rasterizer's state from the stored numbers for each draw call, so the setters need
// not touch the rasterizer and a reset has nothing more to undo.
void DeviceCore::ApplyStates() {
  RasterState& s = raster.State();
  auto rs = [this](RenderState state) { return renderStates[static_cast<int>(state)]; };
  s.depthFunc = rs(RenderState::kZFunc) == kCompareAlways         ? DepthFunc::kAlways
                : rs(RenderState::kZFunc) == kCompareGreaterEqual ? DepthFunc::kGreaterEqual
                                                                  : DepthFunc::kLessEqual;
  s.depthWrite = rs(RenderState::kZWriteEnable) != 0;
  s.texture = textures[0] ? &textures[0]->Image() : nullptr;

  const uint32_t* st0 = stageStates[0];
  auto filter = [](uint32_t f) { return f == kFilterLinear ? TexFilter::kLinear : TexFilter::kPoint; };
  s.sampler.minFilter = filter(st0[static_cast<int>(StageState::kMinFilter)]);
  s.sampler.magFilter = filter(st0[static_cast<int>(StageState::kMagFilter)]);
  uint32_t mip = st0[static_cast<int>(StageState::kMipFilter)];
  s.sampler.mipFilter = mip == kFilterNone    ? MipFilter::kNone
                        : mip == kFilterPoint ? MipFilter::kNearest
                                              : MipFilter::kLinear;
  auto address = [](uint32_t a) { return a == kAddressClamp ? TexAddress::kClamp : TexAddress::kWrap; };
  s.sampler.addressU = address(st0[static_cast<int>(StageState::kAddressU)]);
  s.sampler.addressV = address(st0[static_cast<int>(StageState::kAddressV)]);

  for (int i = 0; i < kStageCount; ++i) {
    const uint32_t* st = stageStates[i];
    // The qualifier matters: inside this namespace a bare StageState is the enum of state names,
    // not the rasterizer's struct.
    pal::StageState& out = s.stages[i];
    out.colorOp = OpOf(st[static_cast<int>(StageState::kColorOp)]);
    out.colorArg1 = ArgOf(st[static_cast<int>(StageState::kColorArg1)]);
    out.colorArg2 = ArgOf(st[static_cast<int>(StageState::kColorArg2)]);
    out.alphaOp = OpOf(st[static_cast<int>(StageState::kAlphaOp)]);
    out.alphaArg1 = ArgOf(st[static_cast<int>(StageState::kAlphaArg1)]);
    out.alphaArg2 = ArgOf(st[static_cast<int>(StageState::kAlphaArg2)]);
  }
  s.textureFactor = rs(RenderState::kTextureFactor);
  s.specular = rs(RenderState::kSpecularEnable) != 0;
  // Vertex fog uses the amount that ReadVertex took from the specular colour.
  s.fogMode = rs(RenderState::kFogEnable) ? FogMode::kVertex : FogMode::kNone;
  s.fogColor = rs(RenderState::kFogColor);
  BlendFactor src = FactorOf(rs(RenderState::kSrcBlend)), dst = FactorOf(rs(RenderState::kDestBlend));
  // The same two factors serve colour and alpha, as there are no separate alpha states.
  s.blend = {rs(RenderState::kAlphaBlendEnable) != 0, src, dst, src, dst};
  s.dither = rs(RenderState::kDitherEnable) != 0;
  // Vertices arrive already in screen coordinates, so the viewport does not move or scale them. It
  // only limits where pixels may land, with right and bottom exclusive.
  s.scissor = true;
  s.scissorRect = {static_cast<int>(viewport.x), static_cast<int>(viewport.y),
                   static_cast<int>(viewport.x + viewport.width),
                   static_cast<int>(viewport.y + viewport.height)};
}

namespace {

// Why a draw is refused before its own arguments are looked at; null when it may go on.
const char* DrawRefusal(const DeviceCore& c, const char* method, uint32_t primitiveCount, uint32_t stride) {
  if (c.hooks->Fails(method)) return "knob";
  if (!c.inScene) return "outside a scene";
  if (c.vertexShader != kFvfTransformed) return "no vertex shader";
  if (primitiveCount == 0) return "no primitives";
  // ReadVertex copies a whole Vertex from each record, so another stride would misread the data.
  if (stride != kVertexBytes) return "stride";
  if (!c.back.target) return "back buffer not drawable";
  return nullptr;
}

}  // namespace

namespace {

// Draws triangles whose corners are vertex records at vertices + index x stride.
template <typename IndexOf>
void DrawList(DeviceCore& c, const uint8_t* vertices, uint32_t stride, uint32_t triangles, IndexOf indexOf) {
  c.ApplyStates();
  uint32_t cull = c.renderStates[static_cast<int>(RenderState::kCullMode)];
  for (uint32_t t = 0; t < triangles; ++t) {
    RasterVertex v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = ReadVertex(vertices + static_cast<size_t>(indexOf(3 * t + k)) * stride);
    if (!Culled(cull, v[0], v[1], v[2])) c.raster.DrawTriangle(v[0], v[1], v[2]);
  }
}

}  // namespace

Result Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                               uint32_t stride) {
  DeviceCore& c = *core_;
  auto line = [&] { return StrPrintf("device DrawPrimitiveUP TriangleList %u %u", primitiveCount, stride); };
  if (const char* why = DrawRefusal(c, "DrawPrimitiveUP", primitiveCount, stride))
    return c.Log(line, Result::kInvalidCall, why);
  // Only null can be detected. The caller must supply three records per triangle, so 2 triangles
  // read 6 x stride bytes.
  if (!vertices) return c.Log(line, Result::kInvalidCall, "no vertices");
  DrawList(c, static_cast<const uint8_t*>(vertices), stride, primitiveCount, [](uint32_t i) { return i; });
  // As on Direct3D 8, drawing from user memory unsets stream 0 and the indices.
  c.stream = nullptr;
  c.indices = nullptr;
  return c.Log(line, Result::kOk);
}

Result Device::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                      uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
                                      const void* vertices, uint32_t stride) {
  DeviceCore& c = *core_;
  auto line = [&] {
    return StrPrintf("device DrawIndexedPrimitiveUP TriangleList %u %u %u %s %u", minIndex, vertexCount,
                     primitiveCount, FormatName(indexFormat).c_str(), stride);
  };
  if (const char* why = DrawRefusal(c, "DrawIndexedPrimitiveUP", primitiveCount, stride))
    return c.Log(line, Result::kInvalidCall, why);
  if (!vertices || !indices || indexFormat != kFormatIndex16)
    return c.Log(line, Result::kInvalidCall, "indices or vertices");
  const uint8_t* ix = static_cast<const uint8_t*>(indices);
  uint32_t bad = 0;
  // Indices are absolute: minIndex bounds them but is not added to them. With minIndex 0 and 4
  // vertices, the list 0 1 2 2 1 7 is refused with "index 7 at 5 outside [0, 4)".
  int64_t at = IndexOutside(ix, 3ull * primitiveCount, minIndex, vertexCount, &bad);
  if (at >= 0) {
    return c.Log(line, Result::kInvalidCall,
                 StrPrintf("index %u at %lld outside [%u, %llu)", bad, static_cast<long long>(at), minIndex,
                           static_cast<unsigned long long>(minIndex) + vertexCount));
  }
  DrawList(c, static_cast<const uint8_t*>(vertices), stride, primitiveCount,
           [ix](uint32_t i) { return ReadIndex(ix, i); });
  // Reached only after drawing; a refused call has returned earlier and keeps its bindings.
  c.stream = nullptr;
  c.indices = nullptr;
  return c.Log(line, Result::kOk);
}

Result Device::DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                    uint32_t startIndex, uint32_t primitiveCount) {
  DeviceCore& c = *core_;
  auto line = [&] {
    return StrPrintf("device DrawIndexedPrimitive TriangleList %u %u %u %u", minIndex, vertexCount,
                     startIndex, primitiveCount);
  };
  // Comes before DrawRefusal, so an unbound buffer is reported as such and not as a wrong stride.
  if (!c.stream || !c.indices) return c.Log(line, Result::kInvalidCall, "no stream or indices");
  if (const char* why = DrawRefusal(c, "DrawIndexedPrimitive", primitiveCount, c.streamStride))
    return c.Log(line, Result::kInvalidCall, why);
  if (c.stream->IsLocked() || c.indices->IsLocked())
    return c.Log(line, Result::kInvalidCall, "buffer locked");
  uint64_t indexCount = 3ull * primitiveCount;
  // Indices take two bytes each: 2 triangles from startIndex 6 need (6 + 6) x 2 = 24 bytes.
  // indexCount is 64 bits wide, so the sum cannot wrap.
  if ((startIndex + indexCount) * 2 > c.indices->Length())
    return c.Log(line, Result::kInvalidCall, "indices past the buffer");
  const uint8_t* ix = c.indices->Bytes() + 2ull * startIndex;
  uint32_t bad = 0;
  int64_t at = IndexOutside(ix, indexCount, minIndex, vertexCount, &bad);
  if (at >= 0) {
    return c.Log(
        line, Result::kInvalidCall,
        StrPrintf("index %u at %lld outside [%u, %llu)", bad, static_cast<long long>(startIndex + at),
                  minIndex, static_cast<unsigned long long>(minIndex) + vertexCount));
  }
  // One past the highest vertex the checked indices can reach. With baseVertex 100, minIndex 0 and
  // 4 vertices, the stream must hold 104 records.
  uint64_t last = static_cast<uint64_t>(c.baseVertex) + minIndex + vertexCount;
  if (last * c.streamStride > c.stream->Length())
    return c.Log(line, Result::kInvalidCall, "vertices past the buffer");
  // baseVertex is applied once to the pointer, so the indices are used unchanged: index 2 with
  // baseVertex 100 reads record 102.
  const uint8_t* base = c.stream->Bytes() + static_cast<size_t>(c.baseVertex) * c.streamStride;
  DrawList(c, base, c.streamStride, primitiveCount, [ix](uint32_t i) { return ReadIndex(ix, i); });
  return c.Log(line, Result::kOk);
}

}  // namespace pal::d3d
