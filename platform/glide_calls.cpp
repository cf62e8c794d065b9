// The 3-D board library's life, queries and frames: init, boards, opening, clears, swaps, reads.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl_frame_sink.h"
#include "platform/glide.h"
#include "platform/glide_state.h"
#include "platform/window.h"

namespace pal::glide {

namespace {

// Created on first use. ResetLibrary replaces the object behind the pointer, so a reference
// obtained from State() must not be kept across a reset.
std::unique_ptr<LibraryState>& Holder() {
  static std::unique_ptr<LibraryState> state = std::make_unique<LibraryState>();
  return state;
}

struct ResolutionSize {
  GrScreenResolution_t code;
  int width, height;
};

const ResolutionSize kResolutions[] = {
    {GR_RESOLUTION_320x200, 320, 200},     {GR_RESOLUTION_320x240, 320, 240},
    {GR_RESOLUTION_400x256, 400, 256},     {GR_RESOLUTION_512x384, 512, 384},
    {GR_RESOLUTION_640x200, 640, 200},     {GR_RESOLUTION_640x350, 640, 350},
    {GR_RESOLUTION_640x400, 640, 400},     {GR_RESOLUTION_640x480, 640, 480},
    {GR_RESOLUTION_800x600, 800, 600},     {GR_RESOLUTION_960x720, 960, 720},
    {GR_RESOLUTION_856x480, 856, 480},     {GR_RESOLUTION_512x256, 512, 256},
    {GR_RESOLUTION_1024x768, 1024, 768},   {GR_RESOLUTION_1280x1024, 1280, 1024},
    {GR_RESOLUTION_1600x1200, 1600, 1200}, {GR_RESOLUTION_400x300, 400, 300},
};

// False for an unknown code, or for the window's own size when there is no window or its client
// area is empty.
bool ScreenSize(Window* window, GrScreenResolution_t code, int* width, int* height) {
  if (code == GR_RESOLUTION_NONE) {
    if (!window) return false;
    window->ClientSize(width, height);
    return *width > 0 && *height > 0;
  }
  for (const ResolutionSize& r : kResolutions) {
    if (r.code != code) continue;
    *width = r.width;
    *height = r.height;
    return true;
  }
  return false;
}

int TextureUnitsOf(const Knobs& knobs) { return std::clamp(knobs.textureUnits, 1, kMaxUnits); }

bool Failing(const Knobs& knobs, uint32_t name) {
  return std::find(knobs.failingGetNames.begin(), knobs.failingGetNames.end(), name) !=
         knobs.failingGetNames.end();
}

// False for a name not listed, with value left alone.
bool GetValue(LibraryState& s, uint32_t name, int32_t* value) {
  switch (name) {
    case GR_NUM_BOARDS: *value = std::max(s.knobs.boards, 0); return true;
    case GR_NUM_TMU: *value = TextureUnitsOf(s.knobs); return true;
    case GR_SUPPORTS_PASSTHRU: *value = s.knobs.passThrough ? 1 : 0; return true;
    case GR_FOG_TABLE_ENTRIES: *value = FogTableEntries(); return true;
    case GR_GLIDE_STATE_SIZE: *value = static_cast<int32_t>(kGlideStateSize); return true;
    case GR_PENDING_BUFFERSWAPS:
      // Swaps complete at once, unless the knob holds some back for the next queries.
      *value = std::max(s.knobs.pendingSwaps, 0);
      // With the knob at 2, successive queries answer 2, 1, 0 and then stay at 0.
      if (s.knobs.pendingSwaps > 0) --s.knobs.pendingSwaps;
      return true;
  }
  return false;
}

}  // namespace

// Moves alpha from the lowest byte to the highest: 0x11223344 becomes 0x00112233 | 0x44000000,
// which is 0x44112233.
uint32_t ArgbOf(uint32_t rgba) { return rgba >> 8 | rgba << 24; }

LibraryState& State() { return *Holder(); }

// Replaces everything, recording and open board included. The knobs for texture units take effect
// in ResetBoard, which grGlideInit runs.
void ResetLibrary(const Knobs& knobs) {
  auto state = std::make_unique<LibraryState>();
  state->knobs = knobs;
  Holder() = std::move(state);
}

Knobs& CurrentKnobs() { return State().knobs; }
void SetRecording(bool on) { State().log.SetRecording(on); }
std::vector<std::string> Calls() { return State().log.Calls(); }
void ClearCalls() { State().log.ClearCalls(); }
Presenter& Presentation() { return State().raster.Presentation(); }

// Null for a unit the board lacks and for one with no memory.
const uint8_t* TextureMemory(GrChipID_t tmu) {
  LibraryState& s = State();
  return ValidUnit(tmu) && s.unit[tmu].Size() > 0 ? s.unit[tmu].Memory() : nullptr;
}

// Checks against the count that ResetBoard stored, so a changed textureUnits knob does not count
// until the next grGlideInit.
bool ValidUnit(GrChipID_t tmu) { return tmu >= 0 && tmu < State().units; }

int FogTableEntries() { return std::clamp(State().knobs.fogTableEntries, 0, 256); }

// Returns modes, raster state, gamma and texture memory to their starting values. It leaves the
// context, buffers and sink alone; those belong to CloseBoard, which grGlideInit calls first.
void ResetBoard() {
  LibraryState& s = State();
  s.board = 0;
  s.modes = Modes();
  // Marks the fresh modes as not yet carried to the raster.
  s.modesChanged = true;
  s.raster.State() = RasterState();
  s.raster.Presentation().SetGammaRamp(IdentityGammaRamp());
  s.units = TextureUnitsOf(s.knobs);
  // Units past the count get zero bytes, so no memory of an earlier, larger setup stays behind.
  for (int i = 0; i < kMaxUnits; ++i) s.unit[i].Reset(i < s.units ? s.knobs.textureUnitBytes : 0);
}

// Also works with no board open or with one half opened, as grSstWinOpen relies on. lastContext is
// kept, so the next open gets a new number.
void CloseBoard() {
  LibraryState& s = State();
  s.context = 0;
  // The raster and its presenter hold plain pointers to the targets and the sink, so they let go
  // before the owners free them.
  s.raster.SetTargets(nullptr, nullptr);
  s.raster.Presentation().SetSink(nullptr);
  s.sink.reset();
  s.buffers[0].reset();
  s.buffers[1].reset();
  s.depth.reset();
}

void grGlideInit() {
  LibraryState& s = State();
  CallRecord r(s.log, "grGlideInit");
  // A second init without a shutdown closes the open board here.
  CloseBoard();
  ResetBoard();
  s.initialised = true;
}

void grGlideShutdown() {
  LibraryState& s = State();
  CallRecord r(s.log, "grGlideShutdown");
  CloseBoard();  // closes the board without grSstWinClose
  s.initialised = false;
}

void grGlideGetState(void* state) {
  LibraryState& s = State();
  CallRecord r(s.log, "grGlideGetState");
  if (!state) return r.Refuse();
  // Copies the modes as raw bytes, so the caller's block must have room for all of them; grGet
  // with GR_GLIDE_STATE_SIZE tells callers a size.
  std::memcpy(state, &s.modes, sizeof s.modes);
}

uint32_t grGet(uint32_t name, uint32_t bytes, int32_t* params) {
  LibraryState& s = State();
  CallRecord r(s.log, "grGet");
  r.Named(ValueKind::kGetName, name).Int(bytes);
  int32_t value = 0;
  // GetValue must stay last in this chain: it can count down the pending swaps, and a refused
  // query must not use one up.
  if (!params || bytes < sizeof value || Failing(s.knobs, name) || !GetValue(s, name, &value)) {
    r.Refuse();
    return 0;
  }
  *params = value;
  r.Answer(value);
  return sizeof value;
}

const char* grGetString(uint32_t name) {
  LibraryState& s = State();
  CallRecord r(s.log, "grGetString");
  r.Named(ValueKind::kStringName, name);
  // The pointer leads into the knob's own string, so it lasts only until that string changes or
  // the library is reset.
  if (name == GR_EXTENSION) return s.knobs.extensions.c_str();
  if (name == GR_HARDWARE) return s.knobs.hardware.c_str();
  r.Refuse();
  return nullptr;
}

// The query's fields are only recorded and do not filter the list. A caller asks once with a null
// output for the size, then again with room for the whole list.
int32_t grQueryResolutions(const GrResolution* query, GrResolution* output) {
  LibraryState& s = State();
  CallRecord r(s.log, "grQueryResolutions");
  if (!query) {
    r.Text("null");
    r.Refuse();
    return 0;
  }
  r.Named(ValueKind::kResolution, query->resolution)
      .Named(ValueKind::kRefresh, query->refresh)
      .Int(query->colorBuffers)
      .Int(query->auxBuffers)
      .Text(output ? "output" : "null");
  const std::vector<GrResolution>& list = s.knobs.resolutions;
  if (output) std::copy(list.begin(), list.end(), output);
  int32_t count = static_cast<int32_t>(list.size());
  // Three modes answer 3, or 48 when the knob asks for bytes, at 16 bytes a record.
  int32_t answer = s.knobs.resolutionsInBytes ? count * static_cast<int32_t>(sizeof(GrResolution)) : count;
  r.Answer(answer);
  return answer;
}

void grSstSelect(int32_t board) {
  LibraryState& s = State();
  CallRecord r(s.log, "grSstSelect");
  r.Int(board);
  if (board < 0 || board >= s.knobs.boards) return r.Refuse();
  s.board = board;
}

// One context can be open at a time. Parameters are checked before anything is made, so a refusal
// there changes nothing on the board.
GrContext_t grSstWinOpen(Window* window, GrScreenResolution_t resolution, int32_t refresh,
                         uint32_t colorFormat, uint32_t origin, int32_t colorBuffers, int32_t auxBuffers) {
  LibraryState& s = State();
  CallRecord r(s.log, "grSstWinOpen");
  r.Text(window ? "window" : "null")
      .Named(ValueKind::kResolution, resolution)
      .Named(ValueKind::kRefresh, refresh)
      .Named(ValueKind::kColorFormat, colorFormat)
      .Named(ValueKind::kOrigin, origin)
      .Int(colorBuffers)
      .Int(auxBuffers);
  int width = 0, height = 0;
  // These are the only combinations accepted: two colour buffers, one auxiliary buffer, RGBA words
  // and an upper left origin, at 60 Hz or no stated refresh.
  bool offered = (refresh == GR_REFRESH_60Hz || refresh == GR_REFRESH_NONE) &&
                 colorFormat == GR_COLORFORMAT_RGBA && origin == GR_ORIGIN_UPPER_LEFT && colorBuffers == 2 &&
                 auxBuffers == 1;
  if (!s.initialised || s.context || s.knobs.failWinOpen || s.knobs.boards <= 0 || !offered ||
      !ScreenSize(window, resolution, &width, &height)) {
    r.Refuse();
    return 0;
  }
  // Both buffers and the depth target share one size, fixed at open; nothing here follows a later
  // resize of the window.
  for (auto& buffer : s.buffers) buffer = ColorTarget::Create(ColorFormat::kR5G6B5, width, height);
  s.depth = DepthTarget::Create(DepthFormat::kInt16, width, height, 65535.0f);
  // Frames go to the window through OpenGL; without a window they are only kept.
  if (window) s.sink = GlFrameSink::Create(window);
  // Some of the targets may exist by now; CloseBoard releases whichever were made and leaves the
  // context at 0.
  if (!s.buffers[0] || !s.buffers[1] || !s.depth || (window && !s.sink)) {
    CloseBoard();
    r.Refuse();
    return 0;
  }
  s.back = 0;
  s.showing = true;
  // The raster still has no targets after a close, so the next ApplyModes has to set the new ones.
  s.modesChanged = true;
  s.raster.Presentation().SetSink(s.sink.get());
  // Counting up before use makes the first number after a zero count 1, since 0 means no context.
  // An old number does not match a board opened later.
  s.context = ++s.lastContext;
  r.Answer(s.context);
  return s.context;
}

// Only checks the number, since there is no second context to switch to.
int32_t grSelectContext(GrContext_t context) {
  LibraryState& s = State();
  CallRecord r(s.log, "grSelectContext");
  r.Int(context);
  if (!context || context != s.context) {
    r.Refuse();
    return FXFALSE;
  }
  return FXTRUE;
}

namespace {

// A board without pass-through always shows its picture.
void PassThrough(const char* function, uint32_t mode, bool on) {
  // The flag is read by grBufferSwap: while it is off, swaps still exchange the buffers but
  // present nothing. An open turns it on again.
  LibraryState& s = State();
  CallRecord r(s.log, function);
  r.Named(ValueKind::kEnable, mode);
  if (mode != GR_PASSTHRU || !s.knobs.passThrough) return r.Refuse();
  s.showing = on;
}

}  // namespace

void grEnable(uint32_t mode) { PassThrough("grEnable", mode, true); }
void grDisable(uint32_t mode) { PassThrough("grDisable", mode, false); }

void grBufferClear(uint32_t color, uint32_t alpha, uint32_t depth) {
  LibraryState& s = State();
  CallRecord r(s.log, "grBufferClear");
  r.Hex(color).Int(alpha).Int(depth);
  if (!s.context) return r.Refuse();
  // Must come before the clear: a swap or an open only marks the targets as changed, and the clear
  // has to reach the current back buffer.
  ApplyModes();
  // The frame buffer keeps no alpha; colour and depth go through their masks.
  s.raster.Clear(nullptr, kClearColor, ArgbOf(color), 0, true);
  // This clears the depth target directly rather than through the raster, so the mask has to be
  // tested here.
  if (s.modes.depthMask)
    s.depth->Clear({0, 0, s.depth->Width(), s.depth->Height()}, static_cast<float>(depth));
}

// The interval is recorded but does not delay the swap.
void grBufferSwap(uint32_t swapInterval) {
  LibraryState& s = State();
  CallRecord r(s.log, "grBufferSwap");
  r.Int(swapInterval);
  if (!s.context) return r.Refuse();
  // Presents the buffer just drawn, so it must run before the index flips.
  if (s.showing) s.raster.Present(*s.buffers[s.back]);
  // The index alternates between 0 and 1; no pixels are copied, so the new back buffer still holds
  // its older picture until it is cleared or drawn over.
  s.back ^= 1;
  s.modesChanged = true;  // the targets change
}

// This and grFlush are only recorded; no drawing is held back here for them to push out.
void grFinish() { CallRecord r(State().log, "grFinish"); }
void grFlush() { CallRecord r(State().log, "grFlush"); }

int32_t grLfbReadRegion(uint32_t buffer, int32_t x, int32_t y, uint32_t width, uint32_t height,
                        uint32_t stride, void* data) {
  LibraryState& s = State();
  CallRecord r(s.log, "grLfbReadRegion");
  r.Named(ValueKind::kBuffer, buffer).Int(x).Int(y).Int(width).Int(height).Int(stride);
  // A row needs two bytes a pixel. The 2ull widens the product, so a huge width cannot wrap round
  // and pass the test.
  if (!s.context || buffer != GR_BUFFER_BACKBUFFER || !data || stride < 2ull * width) {
    r.Refuse();
    return FXFALSE;
  }
  const ColorTarget& target = *s.buffers[s.back];
  // Only the part on the screen is read; the rest of `data` keeps its bytes.
  int64_t x0 = std::max<int64_t>(x, 0),
          x1 = std::min<int64_t>(static_cast<int64_t>(x) + width, target.Width());
  // 64-bit sums keep a position plus a large size from overflowing before it is cut to the target.
  int64_t y0 = std::max<int64_t>(y, 0),
          y1 = std::min<int64_t>(static_cast<int64_t>(y) + height, target.Height());
  uint8_t* out = static_cast<uint8_t*>(data);
  // The test on x guards the copy length: a region wholly off to one side would give a negative
  // width, which becomes enormous as size_t. Such a read copies nothing and still answers FXTRUE.
  for (int64_t row = y0; row < y1 && x0 < x1; ++row) {
    // Offsets count from the requested corner, not the visible one. With x = -2 and width 4 on a
    // wide enough target, x0 is 0 and x1 is 2, so 4 bytes are skipped and 4 copied.
    uint8_t* dst = out + (row - y) * static_cast<int64_t>(stride) + (x0 - x) * 2;
    std::memcpy(dst, target.Row(static_cast<int>(row)) + x0 * 2, static_cast<size_t>(x1 - x0) * 2);
  }
  return FXTRUE;
}

void guGammaCorrectionRGB(float red, float green, float blue) {
  LibraryState& s = State();
  CallRecord r(s.log, "guGammaCorrectionRGB");
  r.Real(red).Real(green).Real(blue);
  const float gamma[3] = {red, green, blue};
  // Written as !(g > 0) so that NaN is refused along with zero and negatives. Checking all three
  // first leaves the old ramp whole on a refusal.
  for (float g : gamma)
    if (!(g > 0) || !std::isfinite(g)) return r.Refuse();
  // Only the presented picture goes through the ramp; read-backs see the drawn pixels.
  GammaRamp ramp;
  uint16_t* channels[3] = {ramp.red, ramp.green, ramp.blue};
  // Each channel maps i to 65535 * (i / 255)^(1 / gamma), rounded. Entry 128 is 32896 at gamma 1
  // and 46431 at gamma 2, so a larger gamma brightens the middle while 0 and 255 keep their ends.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i)
      channels[c][i] = static_cast<uint16_t>(std::lrint(65535.0 * std::pow(i / 255.0, 1.0 / gamma[c])));
  // The ramp stays in force until the next call or until ResetBoard puts the identity ramp back.
  s.raster.Presentation().SetGammaRamp(ramp);
}

}  // namespace pal::glide
