// Inside the Direct3D-8-like layer: the adapter list and the state a device shares with its resources.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d.h"
#include "platform/soft_raster.h"

namespace pal::d3d {

// The adapters a Direct3D object lists, fixed when it is made.
struct AdapterList {
  std::vector<AdapterSetup> adapters;
};

// One adapter per display: its desktop mode, the display's modes and the standard sizes.
std::shared_ptr<AdapterList> MakeAdapterList(const Knobs& knobs);

// The display's modes plus 640 x 480, 800 x 600 and 1024 x 768 at R5G6B5 and X8R8G8B8 where
// they fit the desktop, without repeats, ordered by size, then format, then refresh rate.
std::vector<DisplayMode> StandardModes(const DisplayMode& desktop, const std::vector<DisplayMode>& listed);

// CheckDeviceFormat's answer, shared with CreateTexture.
Result CheckFormat(const Hooks& hooks, const AdapterList& list, uint32_t adapter, uint32_t kind,
                   uint32_t usage, ResourceType type, uint32_t format);

// Whether a device can be made (or reset) with these parameters; `reason` names a refusal.
Result CheckParams(const Hooks& hooks, const AdapterList& list, uint32_t adapter, uint32_t kind,
                   Window* focus, const PresentParams& params, const char** reason);

std::string KindName(uint32_t kind);
std::string ParamsText(const PresentParams& params);
std::string RectText(const Rect* rect);  // "null" or "{left top right bottom}"

// The back buffer: a render target for the formats the rasterizer draws, plain storage for
// the other colour formats.
struct BackBuffer {
  uint32_t format = kFormatUnknown;
  int width = 0;
  int height = 0;
  std::unique_ptr<ColorTarget> target;
  std::vector<uint8_t> storage;

  int Pitch() const { return width * ColorFormatBytes(format); }
  uint8_t* Row(int y) { return target ? target->Row(y) : storage.data() + static_cast<size_t>(y) * Pitch(); }
};

struct DeviceCore {
  std::shared_ptr<Hooks> hooks;
  std::shared_ptr<AdapterList> adapters;
  uint32_t adapter = 0;
  uint32_t kind = kDeviceHal;
  Window* focus = nullptr;
  PresentParams params;
  bool deviceAlive = true;

  BackBuffer back;
  std::unique_ptr<DepthTarget> depth;
  SoftRaster raster;
  bool backLocked = false;

  uint32_t renderStates[static_cast<int>(RenderState::kCount)] = {};
  uint32_t stageStates[kStageCount][static_cast<int>(StageState::kCount)] = {};
  Viewport viewport;
  Texture* textures[kStageCount] = {};
  VertexBuffer* stream = nullptr;
  uint32_t streamStride = 0;
  IndexBuffer* indices = nullptr;
  uint32_t baseVertex = 0;
  uint32_t vertexShader = 0;
  bool inScene = false;
  int defaultPoolLive = 0;  // default-pool buffers and textures, back-buffer surfaces

  Window* modeWindow = nullptr;  // the window whose display was switched for full screen
  Window* sinkWindow = nullptr;
  std::unique_ptr<FrameSink> sink;

  bool Recording() const { return hooks->Recording(); }
  // Records `line` (built only while recording) with the result when it is a failure.
  template <typename Line>
  Result Log(Line line, Result result, const std::string& reason = std::string()) {
    if (hooks->Recording()) hooks->Record(WithResult(line(), result, reason));
    return result;
  }
  static std::string WithResult(std::string line, Result result, const std::string& reason);

  Window* TargetWindow() const { return params.deviceWindow ? params.deviceWindow : focus; }
  void SetDefaultStates();
  // Makes the back buffer and the depth buffer the parameters ask for, and switches the
  // display for full screen (or gives the desktop mode back).
  Result MakeBuffers(const PresentParams& params);
  void RestoreDisplay();
  // The knob's sink, else an OpenGL sink on `window` (null where it cannot carry one).
  FrameSink* SinkFor(Window* window);
  // Maps the stored states onto the rasterizer before a draw.
  void ApplyStates();
};

}  // namespace pal::d3d
