// A Direct3D-8-like layer over the software rasterizer: the object, the device and its resources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d_hooks.h"
#include "platform/d3d_types.h"
#include "platform/soft_present.h"

namespace pal {
class SoftTexture;
}

namespace pal::d3d {

struct DeviceCore;
struct AdapterList;

// Vertex and index buffers: bytes with a usage and a pool, locked by range.
class Buffer {
 public:
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Size 0 locks from offset to the end; a range past the end is refused. Discard and
  // no-overwrite apply to dynamic buffers; on others they lock as a plain lock.
  Result Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags);
  Result Unlock();

  uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }
  uint32_t Usage() const { return usage_; }
  Pool GetPool() const { return pool_; }
  bool IsLocked() const { return locked_; }
  const uint8_t* Bytes() const { return bytes_.data(); }
  const std::string& Name() const { return name_; }

 protected:
  Buffer(std::shared_ptr<DeviceCore> core, std::string name, uint32_t length, uint32_t usage, Pool pool);

  std::shared_ptr<DeviceCore> core_;

 private:
  std::string name_;
  uint32_t usage_;
  Pool pool_;
  bool locked_ = false;
  std::vector<uint8_t> bytes_;
};

class VertexBuffer : public Buffer {
 public:
  uint32_t Fvf() const { return fvf_; }

 private:
  friend class Device;
  VertexBuffer(std::shared_ptr<DeviceCore> core, std::string name, uint32_t length, uint32_t usage,
               uint32_t fvf, Pool pool);
  uint32_t fvf_;
};

class IndexBuffer : public Buffer {
 public:
  uint32_t Format() const { return format_; }

 private:
  friend class Device;
  IndexBuffer(std::shared_ptr<DeviceCore> core, std::string name, uint32_t length, uint32_t usage,
              uint32_t format, Pool pool);
  uint32_t format_;
};

// A texture with its levels, largest first.
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint32_t LevelCount() const;
  uint32_t Width(uint32_t level) const;
  uint32_t Height(uint32_t level) const;
  uint32_t Format() const { return format_; }
  Pool GetPool() const { return pool_; }
  const std::string& Name() const { return name_; }

  // Null rect: the whole level. The pitch is the level's row bytes (plus the knob's extra).
  Result LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags);
  Result UnlockRect(uint32_t level);

  const SoftTexture& Image() const { return *image_; }

 private:
  friend class Device;
  struct LevelLock;
  Texture(std::shared_ptr<DeviceCore> core, std::string name, std::unique_ptr<SoftTexture> image,
          uint32_t format, Pool pool);

  std::shared_ptr<DeviceCore> core_;
  std::string name_;
  std::unique_ptr<SoftTexture> image_;
  uint32_t format_;
  Pool pool_;
  std::vector<LevelLock> locks_;
};

// The back buffer, as GetBackBuffer hands it out.
class Surface {
 public:
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  uint32_t Width() const;
  uint32_t Height() const;
  uint32_t Format() const;

  // Null rect: the whole surface. Writable unless kLockReadOnly is given.
  Result LockRect(LockedRect* locked, const Rect* rect, uint32_t flags);
  Result UnlockRect();

 private:
  friend class Device;
  Surface(std::shared_ptr<DeviceCore> core, std::string name);

  std::shared_ptr<DeviceCore> core_;
  std::string name_;
  bool locked_ = false;
  bool readOnly_ = false;
  Rect rect_;
  std::vector<uint8_t> copy_;  // what a read-only lock hands out
};

class Device {
 public:
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  Result TestCooperativeLevel();
  // Refused while a default-pool resource or a back-buffer surface lives. Every state goes
  // back to its default.
  Result Reset(const PresentParams& params);

  Result BeginScene();
  Result EndScene();
  // Null rects (or count 0): the whole viewport; rects are clipped to it.
  Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);
  // Rects and the dirty region must be null; a null window presents into the device window.
  // Frames are shown through an OpenGL sink on the window (kept only where it has none).
  Result Present(const Rect* source, const Rect* dest, Window* window, const void* dirtyRegion);

  Result SetVertexShader(uint32_t handle);  // kFvfTransformed only
  Result SetViewport(const Viewport& viewport);
  Result GetViewport(Viewport* viewport) const;
  Result SetRenderState(RenderState state, uint32_t value);
  Result SetTextureStageState(uint32_t stage, StageState state, uint32_t value);
  // Only stage 0 samples its texture; the other stages accept null only.
  Result SetTexture(uint32_t stage, Texture* texture);

  Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
  // Every index must lie in [minIndex, minIndex + vertexCount).
  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
                                const void* vertices, uint32_t stride);
  // Indices from the index buffer at startIndex, each plus the base vertex of SetIndices.
  Result DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount);
  Result SetIndices(IndexBuffer* buffer, uint32_t baseVertex);
  Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride);

  Result ValidateDevice(uint32_t* passes);
  void GetGammaRamp(GammaRamp* ramp);
  void SetGammaRamp(uint32_t flags, const GammaRamp& ramp);
  void SetCursorPosition(int32_t x, int32_t y, uint32_t flags);  // recorded only

  Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                            std::unique_ptr<VertexBuffer>* buffer);
  Result CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, Pool pool,
                           std::unique_ptr<IndexBuffer>* buffer);
  // Levels 0: the whole chain. A format CheckDeviceFormat refuses is refused.
  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                       Pool pool, std::unique_ptr<Texture>* texture);
  Result GetBackBuffer(uint32_t index, BackBufferType type, std::unique_ptr<Surface>* surface);

  // For tests: the parameters in use and the last presented frame (after the gamma ramp).
  const PresentParams& Params() const;
  const Presenter& Presentation() const;

 private:
  friend class Direct3D;
  explicit Device(std::shared_ptr<DeviceCore> core);
  Result Done(const std::string& call, Result result) const;

  std::shared_ptr<DeviceCore> core_;
};

class Direct3D {
 public:
  ~Direct3D();
  Direct3D(const Direct3D&) = delete;
  Direct3D& operator=(const Direct3D&) = delete;

  uint32_t GetAdapterCount();
  Result GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* identifier);
  uint32_t GetAdapterModeCount(uint32_t adapter);
  Result EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayMode* out);
  Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out);
  DisplayHandle GetAdapterMonitor(uint32_t adapter);  // 0 for no such adapter
  Result CheckDeviceType(uint32_t adapter, uint32_t kind, uint32_t displayFormat, uint32_t backBufferFormat,
                         bool windowed);
  Result CheckDeviceFormat(uint32_t adapter, uint32_t kind, uint32_t adapterFormat, uint32_t usage,
                           ResourceType type, uint32_t format);
  Result GetDeviceCaps(uint32_t adapter, uint32_t kind, Caps* caps);
  // Full screen switches the window's display to the mode (headless: the window keeps its
  // place and takes the size); the desktop mode comes back when the device goes.
  Result CreateDevice(uint32_t adapter, uint32_t kind, Window* focus, uint32_t flags,
                      const PresentParams& params, std::unique_ptr<Device>* device);

 private:
  friend std::unique_ptr<Direct3D> Create(uint32_t sdkVersion);
  Direct3D(std::shared_ptr<Hooks> hooks, std::shared_ptr<AdapterList> adapters);
  Result Done(const std::string& call, Result result) const;

  std::shared_ptr<Hooks> hooks_;
  std::shared_ptr<AdapterList> adapters_;
};

// Null unless sdkVersion is kSdkVersion. Takes the current hooks.
std::unique_ptr<Direct3D> Create(uint32_t sdkVersion);

}  // namespace pal::d3d
