// The recording back end and texture service for tests.
#include "tests/support/recording_renderer.h"

#include "graphics/device_open.h"
#include "graphics/frame_statistics.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/screen_test.h"
#include "graphics/texture_image.h"
#include "platform/str_printf.h"

namespace vt_test {

namespace {

using pal::StrPrintf;

// Fills the renderer table with free functions that write their calls as lines of text and answer
// from the fields of one recorder. The slots carry no context argument, so they find that recorder
// through this pointer, which FillTable sets and the recorder's destructor clears. Constructing a
// RecordingRenderer registers it as a back end and switches its log on; opening a device through
// it, or calling FillTable, is what makes the table lead here. Some slots also do work that other
// code reads back: they store the depth range, pass triangles and quads on to be counted, and
// steer an optional raster. The texture service at the end is separate and needs no open.
RecordingRenderer* g_recorder = nullptr;

// Overloads turn one argument into text by its type, so 255 is written as 255 when signed and as
// 0x000000FF when unsigned. A bare const char* would pick the pointer overload and log an address,
// so string arguments have to be std::string, as the results of Vec are.
std::string Text(int value) { return StrPrintf("%d", value); }
std::string Text(uint32_t value) { return StrPrintf("0x%08X", value); }
std::string Text(float value) { return StrPrintf("%g", value); }
std::string Text(const void* pointer) { return PtrText(pointer); }
std::string Text(const std::string& text) { return text; }

// Reads n floats, so the caller answers for the array's length. The values 1, 0.5, 0 with n = 3
// give "(1,0.5,0)"; a null array gives "null" instead of being read.
std::string Vec(const float* values, int n) {
  if (!values) return "null";
  std::string text = "(";
  for (int i = 0; i < n; ++i) text += (i ? "," : "") + Text(values[i]);
  return text + ")";
}

// The fold over the comma operator runs left to right, which keeps the arguments in order, and
// `first` drops the comma before the first one. Call("RenderSetTextureFilter", 1, 0) records
// "RenderSetTextureFilter(1,0)", and a call without arguments still gets its brackets.
template <class... A>
void Call(const char* name, const A&... args) {
  // Leaves before any line is built, but the arguments are already evaluated by then: a slot that
  // passes Vec(rgba, 4) reads the array even with the log off or the recorder gone.
  if (!g_recorder || !g_recorder->log.Recording()) return;
  std::string line = std::string(name) + "(";
  bool first = true;
  ((line += (first ? "" : ",") + Text(args), first = false), ...);
  g_recorder->log.Record(line + ")");
}

// Dereferences without a test, so a caller must have checked g_recorder first.
RecordingRenderer& Recorder() { return *g_recorder; }

// One corner of a triangle: position, colour, texture coordinates and the fog value when given.
std::string Corner(const float* pos, const float* colour, int channels, float u, float v) {
  // The position and colour groups follow each other without a space, for example "(1,2,3)(1,1,1)
  // 0 0.5" for a three-channel colour at u 0, v 0.5.
  return Vec(pos, 3) + Vec(colour, channels) + " " + Text(u) + " " + Text(v);
}
std::string Corner(const float* pos, const float* colour, int channels, float u, float v, float fog) {
  return Corner(pos, colour, channels, u, v) + " fog " + Text(fog);
}

// The line is handed to the log before AcceptTriangle runs, and nothing that call answers is used,
// so a triangle is written whether or not it would be drawn. AcceptTriangle gets the raw positions
// and the table's current screenYDown.
void Triangle(const char* name, bool culled, const float* p0, const float* p1, const float* p2,
              const std::string& c0, const std::string& c1, const std::string& c2) {
  if (!g_recorder) return;
  g_recorder->log.Record(std::string(name) + "(" + c0 + "; " + c1 + "; " + c2 + ")");
  AcceptTriangle(p0, p1, p2, ScreenBoxRightOfScreen(), culled, RendererOps.screenYDown);
}

// ---- the slots

int BeginFrame(const float* clearColour, int clear) {
  Call("RenderBeginFrame", Vec(clearColour, 4), clear);
  // Each frame starts again with the full 0 to 1 range, so a range set by RenderSetDepthRange does
  // not carry over into the next frame.
  RendererOps.depthNear = 0.0f;
  RendererOps.depthFar = 1.0f;
  return g_recorder ? Recorder().beginFrameResult : 0;
}
int EndFrame(int present) {
  Call("RenderEndFrame", present);
  return g_recorder ? Recorder().endFrameResult : 0;
}

// Null both when there is no recorder and when the recorder has no raster, so one test in a slot
// covers the two cases.
QuadRaster* Raster() { return g_recorder ? g_recorder->raster : nullptr; }

void BlendOff() {
  Call("RenderBlendOff");
  if (Raster()) Raster()->SetBlend(false);
}
void BlendAlpha() {
  Call("RenderBlendAlpha");
  if (Raster()) Raster()->SetBlend(true);
}
void BlendAdditive() { Call("RenderBlendAdditive"); }
void SetDepthWrite(int on) { Call("RenderSetDepthWrite", on); }
void SetDepthTest(int on) { Call("RenderSetDepthTest", on); }
void SetTextureWrap(int wrap) { Call("RenderSetTextureWrap", wrap); }
void SetTextureFilter(int linear, int mipmapped) {
  Call("RenderSetTextureFilter", linear, mipmapped);
  // The raster takes over the linear switch alone; the mipmap choice is seen only in the log.
  if (Raster()) Raster()->SetLinear(linear != 0);
}
void SetDithering(int on) { Call("RenderSetDithering", on); }
void SetSpecular(int on) { Call("RenderSetSpecular", on); }
void EnableFog(int on) { Call("RenderEnableFog", on); }
void SetFogColor(const float* rgb) { Call("RenderSetFogColor", Vec(rgb, 3)); }
int SupportsVertexFog() {
  Call("RenderSupportsVertexFog");
  return g_recorder ? Recorder().supportsVertexFog : 0;
}
void SetGamma(float red, float green, float blue) { Call("RenderSetGamma", red, green, blue); }
void SetDepthRange(float nearDepth, float farDepth) {
  Call("RenderSetDepthRange", nearDepth, farDepth);
  // The range is kept in the table as well as logged, since that is where the current range is
  // read from.
  RendererOps.depthNear = nearDepth;
  RendererOps.depthFar = farDepth;
}

void SetTexture(int handle) {
  Call("RenderSetTexture", handle);
  // A bare handle gives no image to draw from, so the raster is unbound and does not go on using
  // the one from an earlier RenderBindTextureStates.
  if (Raster()) Raster()->BindImage(nullptr);
}
void BindTextureStates(CTextureImage* image) {
  Call("RenderBindTextureStates", image);
  if (Raster()) Raster()->BindImage(image);
}
// An upload fails while the budget's count of images is resident.
bool WithinBudget() {
  // With a budget of 2, an upload succeeds while 0 or 1 images are resident and fails at 2. A
  // negative budget passes at once. The recorder is used unchecked here, so callers test
  // g_recorder first.
  return Recorder().textureBudget < 0 || ResidentImages.GetSize() < Recorder().textureBudget;
}
int CreateTexture(CTextureImage* image) {
  Call("RenderCreateTexture", image);
  // The order of the && matters: WithinBudget dereferences the recorder. Failure is answered as 0
  // whatever createTextureResult holds, and the call is logged either way.
  return g_recorder && WithinBudget() ? Recorder().createTextureResult : 0;
}
void DestroyTexture(CTextureImage* image) { Call("RenderDestroyTexture", image); }
void SelectTextureMemory(CTextureImage* image) { Call("RenderSelectTextureMemory", image); }
int AllocTextureMemory(CTextureImage* image) {
  Call("RenderAllocTextureMemory", image);
  return g_recorder && WithinBudget() ? Recorder().allocTextureMemoryResult : 0;
}
void FreeTextureMemory(CTextureImage* image) { Call("RenderFreeTextureMemory", image); }

// The plain and the fog forms of the triangle slots, by name, colour channels and culling.
template <const char* kName, int kChannels>
void PlainTriangle(const float* p0, const float* c0, float u0, float v0, const float* p1, const float* c1,
                   float u1, float v1, const float* p2, const float* c2, float u2, float v2) {
  // The corner texts are built as arguments, before Triangle looks for a recorder, so the colour
  // arrays must hold kChannels floats even when nothing is recorded.
  Triangle(kName, false, p0, p1, p2, Corner(p0, c0, kChannels, u0, v0), Corner(p1, c1, kChannels, u1, v1),
           Corner(p2, c2, kChannels, u2, v2));
}
template <const char* kName, int kChannels, bool kCulled>
void FogTriangle(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1,
                 const float* c1, float u1, float v1, float f1, const float* p2, const float* c2, float u2,
                 float v2, float f2) {
  // Benchmarks switch the log off: the triangle is then counted without being written out.
  if (g_recorder && !g_recorder->log.Recording()) {
    // Passes the same arguments as Triangle does, so the counts agree with the log on or off.
    // Returning here also skips the corner texts, which would otherwise be formatted for each
    // triangle.
    AcceptTriangle(p0, p1, p2, ScreenBoxRightOfScreen(), kCulled, RendererOps.screenYDown);
    return;
  }
  Triangle(kName, kCulled, p0, p1, p2, Corner(p0, c0, kChannels, u0, v0, f0),
           Corner(p1, c1, kChannels, u1, v1, f1), Corner(p2, c2, kChannels, u2, v2, f2));
}
// The names are arrays with static storage because a string literal cannot be a template argument.
// Each name gives its own function, which lets a plain function pointer in the table know what it
// is called.
constexpr char kTriangle[] = "RenderTriangle";
constexpr char kTriangleFog[] = "RenderTriangleFog";
constexpr char kTriangleFogCulled[] = "RenderTriangleFogCulled";
constexpr char kTriangleRgba[] = "RenderTriangleRgba";
constexpr char kTriangleRgbaFog[] = "RenderTriangleRgbaFog";
constexpr char kTriangleRgbaFogCulled[] = "RenderTriangleRgbaFogCulled";

void TriFogAlt(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1,
               const float* c1, float u1, float v1, float f1, const float* p2, const float* c2, float u2,
               float v2, float f2, float alpha) {
  // The alpha belongs to the whole triangle, so it is written once, after the last corner.
  Triangle("RenderTriangleFogAlt", false, p0, p1, p2, Corner(p0, c0, 3, u0, v0, f0),
           Corner(p1, c1, 3, u1, v1, f1), Corner(p2, c2, 3, u2, v2, f2) + " alpha " + Text(alpha));
}
void TriRgbaFogAlt(const float* p0, const float* c0, const float* s0, float u0, float v0, float f0,
                   const float* p1, const float* c1, const float* s1, float u1, float v1, float f1,
                   const float* p2, const float* c2, const float* s2, float u2, float v2, float f2) {
  // The additional three floats of each corner come straight after its fog value, as in "fog
  // 1(0,0,0)".
  Triangle("RenderTriangleRgbaFogAlt", false, p0, p1, p2, Corner(p0, c0, 4, u0, v0, f0) + Vec(s0, 3),
           Corner(p1, c1, 4, u1, v1, f1) + Vec(s1, 3), Corner(p2, c2, 4, u2, v2, f2) + Vec(s2, 3));
}
constexpr char kQuad[] = "RenderQuad";
constexpr char kQuadLit[] = "RenderQuadLit";
// Both quad slots share this body and differ only in the name they are instantiated with.
template <const char* kName>
void Quad(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB, uint32_t colour,
          float z) {
  Call(kName, xA, xB, yA, yB, uA, uB, vA, vB, colour, z);
  // Counted outside Call, so quads are counted while the log is switched off too.
  if (g_recorder) CountQuads(1);
  // Compares addresses, not text, which works because kName is the very array named in the
  // instantiation. Quads sent through RenderQuad are logged and counted but not drawn into the
  // raster.
  if (kName == kQuadLit && Raster()) Raster()->DrawQuadLit(xA, xB, yA, yB, uA, uB, vA, vB, colour);
}

int TransformMeshWorld(CMeshPart* part) {
  Call("RenderTransformMeshWorld", part);
  return g_recorder ? Recorder().transformWorldResult : 0;
}
int TransformMeshPlain(CMeshPart* part) {
  Call("RenderTransformMeshPlain", part);
  // A fixed answer, unlike the world form above, which a test can make fail through
  // transformWorldResult.
  return 1;
}
int TransformEffect(CMeshPart* part, const float* rgba, float alphaOverride) {
  Call("RenderTransformEffect", part, Vec(rgba, 4), alphaOverride);
  return g_recorder ? Recorder().transformEffectResult : 0;
}
void SetMeshUV(CMeshPart* part, float uOffset, float uScale, float vOffset, float vScale) {
  Call("RenderSetMeshUV", part, uOffset, uScale, vOffset, vScale);
}
void MeshTriangles(CTexture* texture, MeshTriangleList* triangles, int partMask) {
  Call("RenderMeshTriangles", texture, triangles, partMask);
}
int PickTriangles(MeshTriangleList* triangles) {
  Call("RenderPickTriangles", triangles);
  return g_recorder ? Recorder().pickResult : 0;
}
void FlushTriangles() { Call("RenderFlushTriangles"); }
int SkinMesh(CMeshPart* root, CMeshPart* bone) {
  Call("RenderSkinMesh", root, bone);
  return g_recorder ? Recorder().skinResult : 0;
}
void ProjectVertices(CTexture* texture, MeshTriangleList* triangles, int unused, int first, int end) {
  Call("RenderProjectVertices", texture, triangles, unused, first, end);
}
void ClearVertices(int first, int end) { Call("RenderClearVertices", first, end); }

void TerrainOverlay(int drawGround, int showArrows, int showTerrainKinds, int showResources) {
  Call("RenderTerrainOverlay", drawGround, showArrows, showTerrainKinds, showResources);
}
int TerrainDecal(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX, float originY,
                 int angle, float spanX0, float spanY0, float spanX1, float spanY1) {
  Call("RenderTerrainDecal", texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1,
       spanY1);
  // Without a recorder the decal slots answer -1, the value decalResult also starts with, where
  // the other slots with results fall back to 0 or a fixed 1.
  return g_recorder ? Recorder().decalResult : -1;
}
int TerrainDecalColored(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                        float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1,
                        const float* rgba, int fog) {
  Call("RenderTerrainDecalColored", texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0,
       spanX1, spanY1, Vec(rgba, 4), fog);
  return g_recorder ? Recorder().decalResult : -1;
}
int TerrainDecalEx(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX, float originY,
                   int angle, float spanX0, float spanY0, float spanX1, float spanY1, float alpha, int fog) {
  Call("RenderTerrainDecalEx", texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0,
       spanX1, spanY1, alpha, fog);
  return g_recorder ? Recorder().decalResult : -1;
}
void DrawBuffers(int set) { Call("RenderDrawBuffers", set); }

void ReserveVertices(int vertexCount, int deferredVertexCount) {
  Call("RenderReserveVertices", vertexCount, deferredVertexCount);
}
void ReadPixels(int x0, int y0, int x1, int y1, uint32_t* out) {
  Call("RenderReadPixels", x0, y0, x1, y1);
  // An inverted rectangle holds no pixels and leaves `out` untouched. The corners are inclusive,
  // so x1 == x0 is still one column.
  if (!g_recorder || x1 < x0 || y1 < y0) return;
  // For x 0 to 3 and y 0 to 1 this is 4 * 2 = 8 pixels, and `out` must have room for that many.
  // The width is widened before the multiplication so that a large area does not overflow int.
  int64_t count = int64_t{x1 - x0 + 1} * (y1 - y0 + 1);
  for (int64_t i = 0; i < count; ++i) out[i] = Recorder().pixel;
}
void ReadBackBuffer(int x0, int y0, int x1, int y1, const uint32_t* pixels) {
  // Neither reads nor logs `pixels`; a test sees the rectangle alone.
  Call("RenderReadBackBuffer", x0, y0, x1, y1);
}
void SetCursorPosition(float x, float y) { Call("RenderSetCursorPosition", x, y); }
void ActivateDisplay() { Call("RenderActivateDisplay"); }
void DeactivateDisplay() { Call("RenderDeactivateDisplay"); }
void SetDisplayActive(int on) { Call("RenderSetDisplayActive", on); }
void BlendGlideAlt() { Call("RenderBlendGlideAlt"); }

}  // namespace

CDeviceEntry* MakeDeviceEntry(const char* name, int type, std::initializer_list<ModeSpec> modes) {
  auto* entry = new CDeviceEntry;
  entry->name = name;
  entry->type = type;
  for (const ModeSpec& spec : modes) {
    auto* mode = new CDisplayMode;
    mode->width = spec.width;
    mode->height = spec.height;
    mode->bitDepth = spec.bitDepth;
    mode->refreshRate = spec.refreshRate;
    entry->AppendMode(mode);
  }
  // Set after the loop, since the head of the list exists only once a mode has been appended.
  entry->chosenMode = entry->modes;
  return entry;
}

// Leaves g_recorder and the registered back ends alone. A recorder that is still alive therefore
// stays installed, but the device has to be opened again, or FillTable called, before the table's
// slots lead to it.
void ResetGraphicsGlobals() {
  ResetRendererOps();
  DeviceList.SetSize(0, -1, 1);
  MonitorList.SetSize(0, -1, 1);
  ClipRecords.SetSize(0, -1, 1);
  DeferredTriangles.SetSize(0, -1, 1);
  ResetFrameStatistics();
  ResidentImages.SetSize(0, -1, 1);
  VisibleRect = CVisibleRect{};
  swapInterval = 1;
  autoAdjustPending = 1;
}

// The form of %p depends on the C library, so expected lines should be built with this function
// instead of a written-out address.
std::string PtrText(const void* pointer) { return pointer ? StrPrintf("%p", pointer) : "null"; }

// The type picks the starting device fields: OpenGL gets a Y axis pointing up and colours scaled
// to 1, the other types a Y axis pointing down and 255, and Glide alone gets texture coordinates
// scaled to 256. The previous back end is read in the initialiser list, before the body replaces
// it. A shared log is held by reference and must outlive the recorder.
RecordingRenderer::RecordingRenderer(int type, pal::CallLog* sharedLog)
    : deviceType(type),
      log(sharedLog ? *sharedLog : ownLog),
      closeClearsDeviceOpen(type != eDeviceDirect3D),
      screenYDown(type == eDeviceOpenGL ? 0 : 1),
      colourScale(type == eDeviceOpenGL ? 1.0f : 255.0f),
      texCoordScale(type == eDeviceGlide ? 256.0f : 1.0f),
      bumpLength(type == eDeviceOpenGL ? 0.95f : 0.8f),
      gammaAvailable(type == eDeviceOpenGL ? 0 : 1),
      cursorSlot(true),
      displaySlots(true),
      replaced_(GetGraphicsBackEnd(type)) {
  // This switches on a shared log as well, even if its owner had turned it off.
  log.SetRecording(true);
  SetGraphicsBackEnd(type, this);
}

RecordingRenderer::~RecordingRenderer() {
  // Puts the old back end back only while this one is still installed, so a recorder registered
  // later is not thrown out. Recorders of the same type should be destroyed in reverse order,
  // because the later one restores a pointer to the earlier.
  if (GetGraphicsBackEnd(deviceType) == this) SetGraphicsBackEnd(deviceType, replaced_);
  // The table keeps its slots after this. They test the pointer and fall back to fixed answers
  // instead of reaching into a destroyed recorder.
  if (g_recorder == this) g_recorder = nullptr;
}

void RecordingRenderer::EnumerateDevices(pal::Window* window) {
  log.Record("EnumerateDevices");
  for (const CRefPtr<CDeviceEntry>& entry : enumeration) AppendDeviceEntry(entry.GetHeldObject());
}

int RecordingRenderer::OpenDevice(CDeviceEntry* entry, pal::Window* window) {
  log.Record("Open(" + std::string(entry->name.c_str()) + ")");
  openedOn = window;
  // FillTable derives the projection from the screen size in the table, so the size must be there
  // before the open.
  if (openResult || fillOnFailedOpen) FillTable();
  // Success is stored as exactly 1 while the caller gets openResult unchanged: an openResult of 7
  // sets deviceOpen to 1 and returns 7.
  RendererOps.deviceOpen = openResult ? 1 : 0;
  return openResult;
}

// Closing leaves the table and g_recorder as they are, so slots called after the close are still
// recorded.
int RecordingRenderer::CloseDevice(int restoreWindow) {
  log.Record("Close(" + Text(restoreWindow) + ")");
  if (closeClearsDeviceOpen) RendererOps.deviceOpen = 0;
  return closeResult;
}

// Matches by prefix: "RenderTriangle" also finds "RenderTriangleFog(...)", while "RenderTriangle("
// finds that slot alone. A call that fits two of the names is listed twice, as a lit quad is for
// "RenderQuad" and "RenderQuadLit".
std::vector<std::string> RecordingRenderer::CallsNamed(std::initializer_list<const char*> names) const {
  std::vector<std::string> out;
  for (const std::string& call : Calls())
    for (const char* name : names)
      if (call.rfind(name, 0) == 0) out.push_back(call);
  return out;
}

// The last recorder to fill the table receives the calls, even if another one is the registered
// back end.
void RecordingRenderer::FillTable() {
  g_recorder = this;
  CRendererOps& ops = RendererOps;
  ops.RenderBeginFrame = BeginFrame;
  ops.RenderEndFrame = EndFrame;
  ops.RenderBlendOff = BlendOff;
  ops.RenderBlendAlpha = BlendAlpha;
  ops.RenderBlendAdditive = BlendAdditive;
  ops.RenderSetDepthWrite = SetDepthWrite;
  ops.RenderSetDepthTest = SetDepthTest;
  ops.RenderSetTextureWrap = SetTextureWrap;
  ops.RenderSetTextureFilter = SetTextureFilter;
  ops.RenderSetDithering = SetDithering;
  ops.RenderSetSpecular = SetSpecular;
  ops.RenderEnableFog = EnableFog;
  ops.RenderSetFogColor = SetFogColor;
  ops.RenderSupportsVertexFog = SupportsVertexFog;
  ops.RenderSetGamma = SetGamma;
  ops.RenderSetDepthRange = SetDepthRange;
  ops.RenderSetTexture = SetTexture;
  ops.RenderBindTextureStates = BindTextureStates;
  ops.RenderCreateTexture = CreateTexture;
  ops.RenderDestroyTexture = DestroyTexture;
  ops.RenderSelectTextureMemory = SelectTextureMemory;
  ops.RenderAllocTextureMemory = AllocTextureMemory;
  ops.RenderFreeTextureMemory = FreeTextureMemory;
  ops.RenderTriangle = PlainTriangle<kTriangle, 3>;
  ops.RenderTriangleFog = FogTriangle<kTriangleFog, 3, false>;
  ops.RenderTriangleFogCulled = FogTriangle<kTriangleFogCulled, 3, true>;
  ops.RenderTriangleRgba = PlainTriangle<kTriangleRgba, 4>;
  ops.RenderTriangleRgbaFog = FogTriangle<kTriangleRgbaFog, 4, false>;
  ops.RenderTriangleRgbaFogCulled = FogTriangle<kTriangleRgbaFogCulled, 4, true>;
  ops.RenderTriangleFogAlt = TriFogAlt;
  ops.RenderTriangleRgbaFogAlt = TriRgbaFogAlt;
  ops.RenderQuad = Quad<kQuad>;
  ops.RenderQuadLit = Quad<kQuadLit>;
  // Shares its function with the world slot below, so the log shows both as
  // RenderTransformMeshWorld.
  ops.RenderTransformMesh = TransformMeshWorld;
  ops.RenderTransformMeshWorld = TransformMeshWorld;
  ops.RenderTransformMeshPlain = TransformMeshPlain;
  ops.RenderTransformEffect = TransformEffect;
  ops.RenderSetMeshUV = SetMeshUV;
  ops.RenderMeshTriangles = MeshTriangles;
  ops.RenderPickTriangles = PickTriangles;
  ops.RenderFlushTriangles = FlushTriangles;
  ops.RenderSkinMesh = SkinMesh;
  ops.RenderProjectVertices = ProjectVertices;
  ops.RenderClearVertices = ClearVertices;
  ops.RenderTerrainOverlay = TerrainOverlay;
  ops.RenderTerrainDecal = TerrainDecal;
  ops.RenderTerrainDecalColored = TerrainDecalColored;
  ops.RenderTerrainDecalEx = TerrainDecalEx;
  ops.RenderDrawBuffers = DrawBuffers;
  ops.RenderReserveVertices = ReserveVertices;
  ops.RenderReadPixels = ReadPixels;
  ops.RenderReadBackBuffer = ReadBackBuffer;
  // A null slot lets a test take the path of a caller that finds the function absent.
  ops.RenderSetCursorPosition = cursorSlot ? SetCursorPosition : nullptr;
  ops.RenderActivateDisplay = displaySlots ? ActivateDisplay : nullptr;
  ops.RenderDeactivateDisplay = displaySlots ? DeactivateDisplay : nullptr;
  ops.RenderSetDisplayActive = SetDisplayActive;
  ops.RenderBlendGlideAlt = BlendGlideAlt;

  // At 640x480 this gives 320: scale X is 320, scale Y is -320 with Y down or 320 with Y up, and
  // the centre is (320, 240). Both scales come from the width, so a unit is equally long on both
  // axes.
  int halfWidth = ops.screenWidth >> 1;
  ops.projScaleX = static_cast<float>(halfWidth);
  ops.projScaleY = static_cast<float>(screenYDown ? -halfWidth : halfWidth);
  ops.screenCentreX = static_cast<float>(halfWidth);
  ops.screenCentreY = static_cast<float>(ops.screenHeight / 2);
  ops.screenYDown = screenYDown;
  ops.depthNear = 0.0f;
  ops.depthFar = 1.0f;
  ops.colourScale = colourScale;
  ops.texCoordScale = texCoordScale;
  ops.bumpLightLength = ops.bumpHalfLength = bumpLength;
  ops.additiveBlendAvailable = additiveBlendAvailable;
  ops.dot3Available = dot3Available;
  ops.gammaAvailable = gammaAvailable;
}

// Takes effect at once, without a device open. The log is held by reference and must outlive the
// service.
RecordingTextureService::RecordingTextureService(pal::CallLog& log) : log_(log) { SetTextureService(this); }

RecordingTextureService::~RecordingTextureService() {
  // Compares addresses so that a service installed after this one stays in place.
  if (&GetTextureService() == this) SetTextureService(nullptr);
}

// Writes the line and does nothing to the texture, so no reference is taken or dropped.
void RecordingTextureService::AddTextureRef(CTexture* texture) {
  log_.Record("AddTextureRef(" + PtrText(texture) + ")");
}

void RecordingTextureService::ReleaseTexture(CTexture* texture) {
  log_.Record("ReleaseTexture(" + PtrText(texture) + ")");
}

void RecordingTextureService::ReleaseAllTextureImages() { log_.Record("ReleaseAllTextureImages"); }

}  // namespace vt_test
