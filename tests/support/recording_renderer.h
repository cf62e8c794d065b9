// A back end for tests: it fills every slot of the renderer table with a function that records
// its call and answers as the test says, and a texture service that records into the same log.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/ref_ptr.h"
#include "graphics/back_end.h"
#include "graphics/texture_service.h"
#include "platform/call_log.h"
#include "tests/support/quad_raster.h"

namespace vt_test {

struct ModeSpec {
  int width, height, bitDepth, refreshRate;
};

// A device entry with its modes in the given order, the first one chosen; count 1 (the caller's).
CDeviceEntry* MakeDeviceEntry(const char* name, int type, std::initializer_list<ModeSpec> modes);

// Puts the renderer table, the device and monitor lists, the shared arrays and the device open's
// switches back to their program-start state.
void ResetGraphicsGlobals();

// The text with which the recorder writes a pointer argument.
std::string PtrText(const void* pointer);

class RecordingRenderer : public CGraphicsBackEnd {
 public:
  // Installs itself as the back end of the device type (1, 2 or 3), recording into `sharedLog`
  // when given; the destructor puts back the back end it replaced. The device fields start as
  // that back end writes them.
  explicit RecordingRenderer(int deviceType = eDeviceDirect3D, pal::CallLog* sharedLog = nullptr);
  ~RecordingRenderer() override;
  RecordingRenderer(const RecordingRenderer&) = delete;
  RecordingRenderer& operator=(const RecordingRenderer&) = delete;

  // Records "EnumerateDevices" and appends the entries of `enumeration` to the device list.
  void EnumerateDevices(pal::Window* window) override;
  // Records "Open(name)", fills the table (also when the open fails, unless told not to), sets
  // deviceOpen to 1 on success and 0 on failure, and returns openResult.
  int OpenDevice(CDeviceEntry* entry, pal::Window* window) override;
  // Records "Close(restoreWindow)", clears deviceOpen unless told not to (as the Direct3D close
  // does) and returns closeResult.
  int CloseDevice(int restoreWindow) override;

  // Stores every slot of the table and writes the device fields below into it. The slots record
  // into, and answer as, the recorder that filled them last; once it is gone they do nothing.
  void FillTable();

  std::vector<std::string> Calls() const { return log.Calls(); }
  // The calls whose text starts with one of the names.
  std::vector<std::string> CallsNamed(std::initializer_list<const char*> names) const;
  void ClearCalls() { log.ClearCalls(); }

  int deviceType;
  pal::CallLog ownLog;
  pal::CallLog& log;
  std::vector<CRefPtr<CDeviceEntry>> enumeration;
  pal::Window* openedOn = nullptr;  // the window of the last open

  // Answers of the open and close and of the slots with results.
  int openResult = 1;
  bool fillOnFailedOpen = true;
  int closeResult = 1;
  bool closeClearsDeviceOpen;
  int beginFrameResult = 1;
  int endFrameResult = 1;
  int supportsVertexFog = 1;
  int createTextureResult = 1;
  int allocTextureMemoryResult = 1;
  int textureBudget = -1;  // uploads fail while this many images are resident; -1 no limit
  int transformWorldResult = 1;
  int transformEffectResult = 1;
  int pickResult = 0;
  int skinResult = 1;
  int decalResult = -1;
  uint32_t pixel = 0;            // every pixel RenderReadPixels gives
  QuadRaster* raster = nullptr;  // when set, lit quads are drawn into it

  // Device fields the open writes.
  int screenYDown;
  float colourScale;
  float texCoordScale;
  float bumpLength;
  int additiveBlendAvailable = 1;
  int dot3Available = 0;
  int gammaAvailable;
  bool cursorSlot;    // fill RenderSetCursorPosition, else leave it null
  bool displaySlots;  // fill the display activation slots, else leave them null

 private:
  CGraphicsBackEnd* replaced_;
};

// Records the texture service's calls into a log.
class RecordingTextureService : public CTextureService {
 public:
  // Installs itself; the destructor puts the stand-in back.
  explicit RecordingTextureService(pal::CallLog& log);
  ~RecordingTextureService() override;

  void AddTextureRef(CTexture* texture) override;
  void ReleaseTexture(CTexture* texture) override;
  void ReleaseAllTextureImages() override;

 private:
  pal::CallLog& log_;
};

}  // namespace vt_test
