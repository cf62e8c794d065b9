// The Direct3D back end's life: its device entries, the object, the device with its shared
// buffers, fixed states and buffer holders, the frame operations, the close, and its state.
#pragma once

#include <cstdint>
#include <memory>

#include "core/array.h"
#include "graphics/backends/buffer_holder.h"
#include "graphics/device_list.h"
#include "platform/d3d.h"

namespace pal {
class Window;
}

// An entry of type 3: the adapter and the device kind (1 hardware, 2 reference) it opens.
class CD3DDeviceEntry : public CDeviceEntry {
 public:
  ~CD3DDeviceEntry() override = default;

  int32_t adapterIndex;
  int32_t deviceKind;
};

// The holders of a terrain batch group's blocks: the batch store creates the buffers and enters
// the holders in their list; the destructor takes the holder out (the first equal entry, order
// kept) and releases the buffer.
class CD3DVertexBufferHolder : public CVertexBufferHolder {
 public:
  CD3DVertexBufferHolder() : buffer(nullptr), lockedData(nullptr), count(0) {}
  ~CD3DVertexBufferHolder() override;

  pal::d3d::VertexBuffer* buffer;
  uint8_t* lockedData;
  int32_t count;  // vertices of 32 bytes
};

class CD3DIndexBufferHolder : public CIndexBufferHolder {
 public:
  CD3DIndexBufferHolder() : buffer(nullptr), lockedData(nullptr), count(0) {}
  ~CD3DIndexBufferHolder() override;

  pal::d3d::IndexBuffer* buffer;
  uint8_t* lockedData;
  int32_t count;  // 16-bit indices
};

// The back end's state; one for the program.
extern std::unique_ptr<pal::d3d::Device> d3dDevice;
extern uint32_t d3dAdapter, d3dDeviceKind;
extern uint32_t d3dBackBufferFormat, d3dDepthFormat;
extern pal::d3d::PresentParams d3dSavedParams;
extern pal::d3d::Result d3dLastResult;
extern int32_t d3dVertexFog;
extern std::unique_ptr<pal::d3d::VertexBuffer> d3dSharedVertices;  // 20000 vertices
extern std::unique_ptr<pal::d3d::IndexBuffer> d3dSharedIndices;    // 60000 indices
extern int32_t d3dFillCounters[4];
extern CGrowableArray<CD3DVertexBufferHolder*> d3dVertexBuffers;
extern CGrowableArray<CD3DIndexBufferHolder*> d3dIndexBuffers;
extern float d3dFogColour[3];  // 0..255
// The texture-stage preset of the specular bump pass.
extern void (*d3dSpecularPreset)();

constexpr uint32_t kSharedVertexBytes = 640000;
constexpr uint32_t kSharedIndexBytes = 120000;

// Makes the Direct3D object (replacing any earlier one, a failure included); 1 when one was made.
int CreateDirect3D();
// Opens the entry's chosen mode on the main window; on failure everything is released. Nonzero
// on success.
int OpenDirect3DDevice(CD3DDeviceEntry* entry, pal::Window* focus);
int CreateDirect3DDevice(int adapter, int deviceKind, const CDisplayMode& mode, pal::Window* focus,
                         int fullScreen);
// The shared buffers, the holders' buffers, the capabilities, texture formats and fixed states;
// 1 on success, 0 (everything released) when the capabilities cannot be read.
int CreateDirect3DBuffers();
// Releases the device and its buffers; restoreWindow also gives the window its windowed style
// back and releases the Direct3D object.
void CloseDirect3DDevice(int restoreWindow);

// The frame slots.
int Direct3DBeginFrame(const float* clearColour, int clear);
int Direct3DEndFrame(int present);

// Records a call's result as the last one and hands it on.
inline pal::d3d::Result D3DCall(pal::d3d::Result result) {
  d3dLastResult = result;
  return result;
}
inline bool D3DOk(pal::d3d::Result result) { return pal::d3d::Succeeded(D3DCall(result)); }
