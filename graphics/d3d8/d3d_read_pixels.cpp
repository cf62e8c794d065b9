// Reading and writing rectangles of the Direct3D back buffer as 32-bit pixels with red in the low
// byte, for each of the ten back-buffer formats.
#include <memory>

#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/d3d8/d3d_textures.h"

using namespace pal::d3d;

namespace {

// Where a format keeps red, green and blue: shift and width of each.
struct CChannels {
  int rShift, rBits, gShift, gBits, bShift, bBits;
};

bool ChannelsOf(uint32_t format, CChannels* c) {
  switch (format) {
    case kFormatR8G8B8:
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8: *c = {16, 8, 8, 8, 0, 8}; return true;
    case kFormatR5G6B5: *c = {11, 5, 5, 6, 0, 5}; return true;
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5: *c = {10, 5, 5, 5, 0, 5}; return true;
    case kFormatX4R4G4B4:
    case kFormatA4R4G4B4: *c = {8, 4, 4, 4, 0, 4}; return true;
    case kFormatR3G3B2:
    case kFormatA8R3G3B2: *c = {5, 3, 2, 3, 0, 2}; return true;
    default: return false;
  }
}

// A channel's top bits at the top of its byte.
uint32_t Expand(uint32_t value, int shift, int bits) {
  return ((value >> shift) & ((1u << bits) - 1)) << (8 - bits);
}

// The back buffer's rectangle locked; null when there is no device or it cannot be locked.
class CLockedBackBuffer {
 public:
  CLockedBackBuffer(int left, int top, int right, int bottom, uint32_t flags) {
    if (!d3dDevice || right < left || bottom < top) return;
    if (!D3DOk(d3dDevice->GetBackBuffer(0, BackBufferType::kMono, &m_surface))) return;
    Rect rect{left, top, right + 1, bottom + 1};
    if (D3DOk(m_surface->LockRect(&m_locked, &rect, flags))) m_open = true;
  }
  ~CLockedBackBuffer() {
    if (m_open) D3DCall(m_surface->UnlockRect());
  }
  bool Open() const { return m_open; }
  uint32_t Format() const { return m_surface->Format(); }
  uint8_t* Row(int y) const { return m_locked.bits + y * m_locked.pitch; }

 private:
  std::unique_ptr<Surface> m_surface;
  LockedRect m_locked;
  bool m_open = false;
};

}  // namespace

uint32_t PixelFromBackBuffer(uint32_t format, const uint8_t* raw) {
  CChannels c;
  if (!ChannelsOf(format, &c)) return 0;
  uint32_t v = 0;
  for (int b = 0; b < ColorFormatBytes(format); ++b) v |= static_cast<uint32_t>(raw[b]) << (8 * b);
  return Expand(v, c.rShift, c.rBits) | Expand(v, c.gShift, c.gBits) << 8 |
         Expand(v, c.bShift, c.bBits) << 16;
}

void Direct3DReadPixels(int left, int top, int right, int bottom, uint32_t* out) {
  CLockedBackBuffer back(left, top, right, bottom, kLockReadOnly | kLockNoDirtyUpdate);
  CChannels c;
  if (!out || !back.Open() || !ChannelsOf(back.Format(), &c)) return;
  int bytes = ColorFormatBytes(back.Format());
  for (int y = 0; y <= bottom - top; ++y)
    for (int x = 0; x <= right - left; ++x)
      *out++ = PixelFromBackBuffer(back.Format(), back.Row(y) + x * bytes);
}

void Direct3DReadBackBuffer(int left, int top, int right, int bottom, const uint32_t* pixels) {
  CLockedBackBuffer back(left, top, right, bottom, kLockNoDirtyUpdate);
  if (!pixels || !back.Open()) return;
  int width = right - left + 1;
  for (int y = 0; y <= bottom - top; ++y)
    ConvertTexels(back.Format(), pixels + y * width, width, back.Row(y));
}
