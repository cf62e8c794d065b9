// The Direct3D object, the device open with its formats and presentation parameters, the shared
// buffers and fixed states, the tear-down and close, the frame operations and the back end's
// state.
#include "graphics/d3d8/d3d_device.h"

#include <type_traits>

#include "graphics/backends/display_mode.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/d3d8/d3d_textures.h"
#include "graphics/main_window_service.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/texture_service.h"
#include "platform/window.h"

using namespace pal::d3d;

// Opens a Direct3D device for a display mode, keeps it usable through device loss and takes it
// down again. An open picks the formats, saves the presentation parameters, creates the device,
// fills the renderer table and then makes buffers and states. The frame start tests the device,
// and a Reset runs that same buffer and state step with the saved parameters. All of it works on
// the globals below, so only one device exists at a time. Resources must go before the device that
// made them.
std::unique_ptr<Device> d3dDevice;
uint32_t d3dAdapter = 0, d3dDeviceKind = 0;
uint32_t d3dBackBufferFormat = 0, d3dDepthFormat = 0;
// Kept from the open because ResetDevice hands the same parameters to Reset.
PresentParams d3dSavedParams;
Result d3dLastResult = Result::kOk;
int32_t d3dVertexFog = 0;
std::unique_ptr<VertexBuffer> d3dSharedVertices;
std::unique_ptr<IndexBuffer> d3dSharedIndices;
int32_t d3dFillCounters[4] = {};
// These lists hold plain pointers: each holder owns its buffer and takes itself out when
// destroyed. Reset uses the lists to find the buffers it has to drop and make again.
CGrowableArray<CD3DVertexBufferHolder*> d3dVertexBuffers;
CGrowableArray<CD3DIndexBufferHolder*> d3dIndexBuffers;
float d3dFogColour[3] = {};
void (*d3dSpecularPreset)() = nullptr;

namespace {

// Back-buffer and depth formats in the order tried, by whether the mode is 16-bit.
constexpr uint32_t kBackBuffer16[] = {23, 24, 25, 30, 26, 22, 20, 21, 27, 29};
// The order decides when several formats pass. If only 22 and 25 are accepted, a 16-bit mode gets
// 25 and any other mode gets 22.
constexpr uint32_t kBackBufferOther[] = {22, 20, 21, 23, 24, 25, 30, 26, 27, 29};
constexpr uint32_t kDepth16[] = {80, 73, 70, 71, 75, 77, 79};
constexpr uint32_t kDepthOther[] = {71, 77, 79, 75, 80, 73, 70};

// The device's textures live in the images only while this back end's slots are in the table.
void ReleaseTextureImagesOfDevice() {
  // The destroy slot shows whose textures the images hold. Once another back end has stored its
  // own function there, the images are left alone.
  if (RendererOps.RenderDestroyTexture == Direct3DDestroyTexture)
    GetTextureService().ReleaseAllTextureImages();
}

// A holder's buffer goes, and with it the open pointer into it: a group still open writes nothing
// until it opens again.
template <class Holder>
void DropHolderBuffer(Holder* holder) {
  // Deleting a null buffer does nothing, so a holder may be dropped twice, as happens when
  // ResetDevice drops it and RecreateHolderBuffers drops it again.
  delete holder->buffer;
  holder->buffer = nullptr;
  holder->lockedData = nullptr;
}

// Every default-pool buffer: the shared ones and the holders' (the holders stay in their lists).
void ReleaseDefaultPoolBuffers() {
  d3dSharedVertices.reset();
  d3dSharedIndices.reset();
  for (int i = 0; i < d3dVertexBuffers.GetSize(); ++i) DropHolderBuffer(d3dVertexBuffers[i]);
  for (int i = 0; i < d3dIndexBuffers.GetSize(); ++i) DropHolderBuffer(d3dIndexBuffers[i]);
}

// Steps 1 to 3 of the tear-down; the Direct3D object goes with the window's style in step 4.
void ReleaseDevice() {
  ReleaseTextureImagesOfDevice();
  // The terrain groups live in this device's buffers.
  if (TerrainBatches().GetStorage() == &Direct3DTerrainBatchStorage()) {
    // The groups go while the device still exists, and the storage is detached only if it is still
    // this back end's.
    TerrainBatches().ReleaseAll();
    TerrainBatches().SetStorage(nullptr);
  }
  d3dVertexBuffers.SetSize(0);
  d3dIndexBuffers.SetSize(0);
  d3dSharedVertices.reset();
  d3dSharedIndices.reset();
  d3dDevice.reset();
  RendererOps.deviceOpen = 0;
}

// Full release for a failed open. It may run twice on one failure, because CreateDirect3DDevice
// can call it before OpenDirect3DDevice does; by then the device pointers are null and the lists
// empty.
void TearDown() {
  ReleaseDevice();
  GetMainWindowService().SetWindowedMode();
  ReleaseDirect3D();
}

template <size_t N, class Accepts>
uint32_t FirstAccepted(const uint32_t (&formats)[N], Accepts accepts) {
  for (uint32_t format : formats)
    if (accepts(format)) return format;
  // 0 stands for no accepted format, so it must not appear in a table; the callers test for it and
  // give up.
  return 0;
}

// Depth formats are checked against the back buffer they will be paired with, so the back-buffer
// format has to be settled first.
uint32_t ChooseDepthFormat(uint32_t adapter, uint32_t kind, uint32_t backBuffer, bool mode16) {
  auto accepts = [&](uint32_t format) {
    return D3DOk(Direct3DObject->CheckDeviceFormat(adapter, kind, backBuffer, kUsageDepthStencil,
                                                   ResourceType::kSurface, format));
  };
  return mode16 ? FirstAccepted(kDepth16, accepts) : FirstAccepted(kDepthOther, accepts);
}

// The presentation parameters every mode shares: discard, the main window, a depth buffer, a
// lockable back buffer.
PresentParams CommonParams(uint32_t backBuffer, uint32_t depth, pal::Window* focus) {
  PresentParams p;
  p.backBufferFormat = backBuffer;
  p.swapEffect = SwapEffect::kDiscard;
  pal::Window* main = GetMainWindowService().GetWindow();
  // The focus window stands in when the service has no main window.
  p.deviceWindow = main ? main : focus;
  p.enableAutoDepthStencil = true;
  p.autoDepthStencilFormat = depth;
  p.flags = kPresentLockableBackBuffer;
  return p;
}

// Full screen: both formats checked, the mode's size and refresh (0 the adapter's default).
bool FullScreenParams(uint32_t adapter, uint32_t kind, const CDisplayMode& mode, pal::Window* focus,
                      PresentParams* p) {
  CMainWindowService& window = GetMainWindowService();
  window.ResizeClientArea(mode.width, mode.height);
  bool mode16 = mode.bitDepth == 16;
  auto accepts = [&](uint32_t format) {
    // The same format is passed for the display and the back buffer, with windowed false, so a
    // format passes only if it can serve as both.
    return D3DOk(Direct3DObject->CheckDeviceType(adapter, kind, format, format, false));
  };
  uint32_t backBuffer =
      mode16 ? FirstAccepted(kBackBuffer16, accepts) : FirstAccepted(kBackBufferOther, accepts);
  if (!backBuffer) return false;
  uint32_t depth = ChooseDepthFormat(adapter, kind, backBuffer, mode16);
  if (!depth) return false;
  *p = CommonParams(backBuffer, depth, focus);
  p->backBufferWidth = static_cast<uint32_t>(mode.width);
  p->backBufferHeight = static_cast<uint32_t>(mode.height);
  p->windowed = false;
  // A rate of 60 is passed as 60; zero or a negative rate becomes 0.
  p->fullScreenRefreshRate = mode.refreshRate > 0 ? static_cast<uint32_t>(mode.refreshRate) : 0;
  p->fullScreenPresentationInterval = 0;
  // The window changes style only once both formats are found. The earlier returns leave the style
  // as it was, and the caller then tears down.
  window.SetFullScreenMode();
  return true;
}

// Windowed: the desktop's format unchecked, the back buffer the window's client size.
bool WindowedParams(uint32_t adapter, uint32_t kind, const CDisplayMode& mode, const DisplayMode& desktop,
                    pal::Window* focus, PresentParams* p) {
  uint32_t depth = ChooseDepthFormat(adapter, kind, desktop.format, mode.bitDepth == 16);
  if (!depth) return false;
  // The width and height in the parameters are not set here, so the client area must have its
  // final size before the device is created.
  GetMainWindowService().ResizeClientArea(mode.width, mode.height);
  *p = CommonParams(desktop.format, depth, focus);
  p->windowed = true;
  return true;
}

// A new device and a Reset both begin with default render states, so this runs after each of them.
// Lighting is off because the vertices arrive already transformed and coloured.
void SetFixedStates() {
  Device& d = *d3dDevice;
  D3DCall(d.SetTextureStageState(0, StageState::kMinFilter, kFilterLinear));
  D3DCall(d.SetTextureStageState(0, StageState::kMagFilter, kFilterLinear));
  D3DCall(d.SetTextureStageState(0, StageState::kMipFilter, kFilterLinear));
  D3DCall(d.SetRenderState(RenderState::kCullMode, kCullNone));
  D3DCall(d.SetRenderState(RenderState::kZFunc, kCompareLessEqual));
  D3DCall(d.SetRenderState(RenderState::kFogEnable, 1));
  D3DCall(d.SetRenderState(RenderState::kFogColor, 0x00FFFFFFu));
  D3DCall(d.SetRenderState(RenderState::kDitherEnable, 1));
  D3DCall(d.SetRenderState(RenderState::kSpecularEnable, 1));
  D3DCall(d.SetRenderState(RenderState::kLighting, 0));
}

void ApplyCapabilities(const Caps& caps) {
  CRendererOps& r = RendererOps;
  r.deviceOpen = 1;
  if (!(caps.destBlendCaps & kBlendCapsOne)) {
    // Without the one-factor blend, additive drawing falls back to alpha blending. This overwrites
    // a table slot, so StoreDirect3DSlots must have run before.
    r.RenderBlendAdditive = r.RenderBlendAlpha;
    r.additiveBlendAvailable = 0;
  }
  if (!(caps.zCmpCaps & kCmpCapsAlways)) QuadsWithoutDepthTest = 0;
  d3dVertexFog = (caps.rasterCaps & kRasterCapsFogVertex) ? 1 : 0;
  if (caps.textureOpCaps & kTexOpCapsDotProduct3) r.dot3Available = 1;
}

// Uses the screen size in the renderer table, which the open must store first. Both scales come
// from half the width, so a unit covers as many pixels across as down; the Y scale is negative
// because screen rows grow downwards. For 800 by 600 the scales are 400 and -400 and the centre is
// 400, 300.
void SetViewportAndProjection() {
  CRendererOps& r = RendererOps;
  Viewport viewport;
  viewport.width = static_cast<uint32_t>(r.screenWidth);
  viewport.height = static_cast<uint32_t>(r.screenHeight);
  viewport.minZ = 0.0f;
  viewport.maxZ = 1.0f;
  D3DCall(d3dDevice->SetViewport(viewport));
  float half = static_cast<float>(r.screenWidth >> 1);
  r.projScaleX = half;
  r.projScaleY = -half;
  r.screenCentreX = half;
  r.screenCentreY = static_cast<float>(r.screenHeight >> 1);
}

// Each holder's buffer made again, `elementBytes` per element of its count.
template <class Holder, class Make>
void RecreateHolderBuffers(CGrowableArray<Holder*>& list, uint32_t elementBytes, Make make) {
  for (int i = 0; i < list.GetSize(); ++i) {
    Holder* h = list[i];
    DropHolderBuffer(h);
    std::unique_ptr<std::remove_pointer_t<decltype(h->buffer)>> made;
    // The size follows the holder's count: 100 vertices of 32 bytes ask for 3200 bytes. Contents
    // are not restored here, and a failed creation leaves the buffer null with the count
    // unchanged.
    D3DCall(make(static_cast<uint32_t>(h->count) * elementBytes, &made));
    h->buffer = made.release();
  }
}

// After a lost device: everything in the default pool goes, Reset, then the buffers and states
// again; false leaves nothing to draw with this frame.
bool ResetDevice() {
  ReleaseTextureImagesOfDevice();
  ReleaseDefaultPoolBuffers();
  // Direct3D refuses a Reset while default-pool resources are alive, which is why the releases
  // come first. If it fails, the device stays and the next frame start can try again.
  if (!D3DOk(d3dDevice->Reset(d3dSavedParams))) return false;
  return CreateDirect3DBuffers() == 1;
}

}  // namespace

CD3DVertexBufferHolder::~CD3DVertexBufferHolder() {
  // Leaving the list first keeps a later Reset from reaching a destroyed holder.
  RemoveFirstHolder(d3dVertexBuffers, this);
  DropHolderBuffer(this);
}

CD3DIndexBufferHolder::~CD3DIndexBufferHolder() {
  RemoveFirstHolder(d3dIndexBuffers, this);
  DropHolderBuffer(this);
}

int CreateDirect3D() {
  Direct3DObject = Create(kSdkVersion);
  return Direct3DObject ? 1 : 0;
}

int OpenDirect3DDevice(CD3DDeviceEntry* entry, pal::Window* focus) {
  CMainWindowService& window = GetMainWindowService();
  window.MoveMainWindow(0, 0);
  if (pal::Window* main = window.GetWindow()) main->Show(pal::ShowCommand::kNormal);
  window.DispatchPendingMessages();
  CDisplayMode* mode = entry ? entry->chosenMode.GetHeldObject() : nullptr;
  int result =
      mode ? CreateDirect3DDevice(entry->adapterIndex, entry->deviceKind, *mode, focus, entry->fullScreen)
           : 0;
  // Also covers the failures that have released nothing yet: a null entry, no chosen mode, or no
  // Direct3D object.
  if (!result) TearDown();
  return result;
}

int CreateDirect3DDevice(int adapter, int deviceKind, const CDisplayMode& mode, pal::Window* focus,
                         int fullScreen) {
  // Stored for later too: CreateDirect3DBuffers reads the capabilities with this pair after a
  // Reset.
  d3dAdapter = static_cast<uint32_t>(adapter);
  d3dDeviceKind = static_cast<uint32_t>(deviceKind);
  if (!Direct3DObject && !CreateDirect3D()) return 0;
  DisplayMode desktop;
  D3DCall(Direct3DObject->GetAdapterDisplayMode(d3dAdapter, &desktop));
  PresentParams params;
  bool placed = fullScreen ? FullScreenParams(d3dAdapter, d3dDeviceKind, mode, focus, &params)
                           : WindowedParams(d3dAdapter, d3dDeviceKind, mode, desktop, focus, &params);
  if (!placed) {
    TearDown();
    return 0;
  }
  d3dBackBufferFormat = params.backBufferFormat;
  d3dDepthFormat = params.autoDepthStencilFormat;
  d3dSavedParams = params;
  // An earlier device is destroyed before the new one is requested, so the two never overlap.
  d3dDevice.reset();
  if (!D3DOk(Direct3DObject->CreateDevice(d3dAdapter, d3dDeviceKind, focus,
                                          kCreateSoftwareVertexProcessing | kCreateMultithreaded, params,
                                          &d3dDevice))) {
    TearDown();
    return 0;
  }
  // The slots, screen size and full-screen flag must be in place before CreateDirect3DBuffers,
  // which replaces some slots by capability and derives the viewport and gamma support from the
  // rest.
  StoreDirect3DSlots();
  RendererOps.screenWidth = mode.width;
  RendererOps.screenHeight = mode.height;
  RendererOps.fullScreen = fullScreen;
  TerrainBatches().SetStorage(&Direct3DTerrainBatchStorage());
  // A device without its buffers and states cannot draw: the open fails (already torn down).
  if (!CreateDirect3DBuffers()) return 0;
  RendererOps.bumpLightLength = RendererOps.bumpHalfLength = 0.8f;
  // Each open starts again from the choosing function, so a preset picked for an earlier device is
  // not carried over.
  d3dSpecularPreset = ChooseBumpSpecularStages;
  return 1;
}

// Shared by the open and ResetDevice, so everything here must be repeatable on a device that
// already has its slots stored.
int CreateDirect3DBuffers() {
  for (int32_t& counter : d3dFillCounters) counter = 0;
  Device& d = *d3dDevice;
  d3dSharedVertices.reset();
  D3DCall(d.CreateVertexBuffer(kSharedVertexBytes, kUsageDynamic, kFvfTransformed, Pool::kDefault,
                               &d3dSharedVertices));
  d3dSharedIndices.reset();
  D3DCall(d.CreateIndexBuffer(kSharedIndexBytes, kUsageDynamic, kFormatIndex16, Pool::kDefault,
                              &d3dSharedIndices));
  RecreateHolderBuffers(d3dVertexBuffers, 32, [&](uint32_t bytes, std::unique_ptr<VertexBuffer>* made) {
    return d.CreateVertexBuffer(bytes, kUsageWriteOnly, kFvfTransformed, Pool::kDefault, made);
  });
  RecreateHolderBuffers(d3dIndexBuffers, 2, [&](uint32_t bytes, std::unique_ptr<IndexBuffer>* made) {
    return d.CreateIndexBuffer(bytes, kUsageWriteOnly, kFormatIndex16, Pool::kDefault, made);
  });
  Caps caps;
  if (!D3DOk(Direct3DObject ? Direct3DObject->GetDeviceCaps(d3dAdapter, d3dDeviceKind, &caps)
                            : Result::kInvalidCall)) {
    // This destroys the device that d refers to, so nothing after it may use d.
    TearDown();
    return 0;
  }
  ChooseTextureFormats();
  ApplyCapabilities(caps);
  RendererOps.RenderSetCursorPosition = Direct3DSetCursorPosition;
  RendererOps.colourScale = 255.0f;
  RendererOps.texCoordScale = 1.0f;
  RendererOps.screenYDown = 1;
  SetFixedStates();
  SetViewportAndProjection();
  // Gamma needs both the capability and full screen; a windowed device reports it as unavailable
  // even when the adapter supports it.
  if ((caps.caps2 & kCaps2FullScreenGamma) && RendererOps.fullScreen) {
    RendererOps.gammaAvailable = 1;
    RendererOps.RenderSetGamma = Direct3DSetGamma;
  } else {
    RendererOps.gammaAvailable = 0;
    FillEmpty(RendererOps.RenderSetGamma);
  }
  return 1;
}

// With restoreWindow 0 the Direct3D object is kept, and the next CreateDirect3DDevice uses it
// again instead of making one.
void CloseDirect3DDevice(int restoreWindow) {
  ReleaseDevice();
  if (restoreWindow) {
    GetMainWindowService().SetWindowedMode();
    ReleaseDirect3D();
  }
}

// Returns 1 only when a scene has been begun; on 0 the frame should be skipped.
int Direct3DBeginFrame(const float* clearColour, int clear) {
  if (!d3dDevice) return 0;
  Result level = D3DCall(d3dDevice->TestCooperativeLevel());
  // A lost device cannot be reset yet, so the frame is given up and the next one asks again. Only
  // the not-reset answer leads to ResetDevice, which may itself end with the device released;
  // later frames then stop at the null test.
  if (level == Result::kDeviceLost) return 0;
  if (level == Result::kDeviceNotReset && !ResetDevice()) return 0;
  RendererOps.depthNear = 0.0f;
  RendererOps.depthFar = 1.0f;
  if (!D3DOk(d3dDevice->BeginScene())) return 0;
  if (clear) {
    Rect rect{0, 0, RendererOps.screenWidth, RendererOps.screenHeight};
    auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<int32_t>(clearColour[i])); };
    // Packs alpha, red, green and blue from the top byte down, while the input order is red,
    // green, blue, alpha in 0 to 255. For 16, 32, 48, 255 the result is 0xFF102030. Fractions are
    // cut off, and a value above 255 would carry into the next channel.
    uint32_t colour = ((byte(3) * 256 + byte(0)) * 256 + byte(1)) * 256 + byte(2);
    D3DCall(d3dDevice->Clear(1, &rect, kClearTarget | kClearZBuffer, colour, 1.0f, 0));
  }
  D3DCall(d3dDevice->SetVertexShader(kFvfTransformed));
  return 1;
}

int Direct3DEndFrame(int present) {
  if (!d3dDevice) return 0;
  Result result = D3DCall(d3dDevice->EndScene());
  // Present runs only after a successful EndScene; with present 0 the scene is ended without being
  // shown and still counts as success.
  if (Succeeded(result) && present)
    result = D3DCall(d3dDevice->Present(nullptr, nullptr, GetMainWindowService().GetWindow(), nullptr));
  return Succeeded(result) ? 1 : 0;
}
