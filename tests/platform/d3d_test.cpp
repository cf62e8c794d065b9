// The Direct3D-8-like layer: adapters, knobs, device creation, lost states, resources, locks and the
// recorder.
#include "platform/d3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/d3d_core.h"
#include "tests/platform/d3d_rig.h"
#include "tests/platform/gl_probe.h"

namespace {

using namespace pal::d3d;
using vt_test::D3dRig;
using vt_test::V;
using vt_test::WindowedParams;

// The count is read again on each pass, and an adapter that does not exist reports 0 modes, which
// gives an empty list. EXPECT is used since the function returns a value.
std::vector<DisplayMode> ModesOf(Direct3D& d3d, uint32_t adapter) {
  std::vector<DisplayMode> modes;
  for (uint32_t i = 0; i < d3d.GetAdapterModeCount(adapter); ++i) {
    DisplayMode m;
    EXPECT_EQ(d3d.EnumAdapterModes(adapter, i, &m), Result::kOk);
    modes.push_back(m);
  }
  return modes;
}

// Comparing texts such as "1024x768@85 R8G8B8" makes a mismatch readable in the test output, and
// covers size, rate and format in one comparison.
std::vector<std::string> ModeTexts(const std::vector<DisplayMode>& modes) {
  std::vector<std::string> out;
  for (const DisplayMode& m : modes) out.push_back(ModeText(m));
  return out;
}

// --- the object and its adapters ---

TEST(D3dObject, IsMadeForVersion120Only) {
  D3dRig rig;
  // The versions on either side of 120 are tried, so a check for a minimum or a maximum would fail
  // as well.
  EXPECT_EQ(Create(119), nullptr);
  EXPECT_EQ(Create(121), nullptr);
  EXPECT_NE(Create(120), nullptr);
}

// Asks two adapters for their details and then goes one past the end, both for the adapter and for
// the mode index. Calls that return a Result answer kInvalidCall there, while the monitor and the
// mode count answer 0.
TEST(D3dObject, KnobAdaptersAreListedAsGiven) {
  D3dRig rig;
  AdapterSetup second = vt_test::TestAdapter(kFormatR5G6B5);
  second.description = "Second";
  second.monitor = 0x77;
  second.modes = {{1024, 768, 85, kFormatR8G8B8}};
  // Has to come before rig.Object(), which creates the object on its first call. The adapters are
  // then listed in the order in which they stand in the knobs.
  rig.hooks->knobs.adapters.push_back(second);
  Direct3D& d3d = rig.Object();
  ASSERT_EQ(d3d.GetAdapterCount(), 2u);
  AdapterIdentifier id;
  EXPECT_EQ(d3d.GetAdapterIdentifier(1, 0, &id), Result::kOk);
  EXPECT_EQ(id.description, "Second");
  EXPECT_EQ(d3d.GetAdapterMonitor(0), 0x51u);
  EXPECT_EQ(d3d.GetAdapterMonitor(1), 0x77u);
  EXPECT_EQ(d3d.GetAdapterMonitor(2), 0u);
  EXPECT_EQ(ModeTexts(ModesOf(d3d, 1)), std::vector<std::string>{"1024x768@85 R8G8B8"});
  DisplayMode desktop;
  EXPECT_EQ(d3d.GetAdapterDisplayMode(1, &desktop), Result::kOk);
  EXPECT_EQ(ModeText(desktop), "800x600@60 R5G6B5");
  DisplayMode m;
  EXPECT_EQ(d3d.EnumAdapterModes(1, 1, &m), Result::kInvalidCall);
  EXPECT_EQ(d3d.GetAdapterIdentifier(2, 0, &id), Result::kInvalidCall);
  EXPECT_EQ(d3d.GetAdapterDisplayMode(2, &desktop), Result::kInvalidCall);
  EXPECT_EQ(d3d.GetAdapterModeCount(2), 0u);
}

TEST(D3dObject, DisplaysUnderTheOffscreenDriverListTheDesktopAndTheStandardSizes) {
  D3dRig rig;
  // Turns off the use of the knobs' adapters, so the list now comes from SDL's displays and the
  // test adapter of the rig no longer appears.
  rig.hooks->knobs.systemAdapters = true;
  Direct3D& d3d = rig.Object();
  ASSERT_EQ(d3d.GetAdapterCount(), 1u);  // SDL's offscreen driver has one display
  DisplayMode desktop;
  ASSERT_EQ(d3d.GetAdapterDisplayMode(0, &desktop), Result::kOk);
  EXPECT_EQ(ModeText(desktop), "1024x768@0 X8R8G8B8");
  // Each size lists X8R8G8B8 before R5G6B5. The desktop's own 1024 x 768 mode coincides with a
  // standard one and is listed once.
  EXPECT_EQ(ModeTexts(ModesOf(d3d, 0)),
            (std::vector<std::string>{"640x480@0 X8R8G8B8", "640x480@0 R5G6B5", "800x600@0 X8R8G8B8",
                                      "800x600@0 R5G6B5", "1024x768@0 X8R8G8B8", "1024x768@0 R5G6B5"}));
  std::vector<pal::DisplayInfo> displays = pal::ListDisplays();
  ASSERT_EQ(displays.size(), 1u);
  // The monitor handle has to equal the one the window code reports, so that callers can match an
  // adapter to a display.
  EXPECT_EQ(d3d.GetAdapterMonitor(0), displays[0].handle);
  EXPECT_EQ(d3d.GetAdapterMonitor(0), pal::DisplayHandleOf(0));
  AdapterIdentifier id;
  EXPECT_EQ(d3d.GetAdapterIdentifier(0, 0, &id), Result::kOk);
  EXPECT_EQ(id.description, "Software rasterizer");  // the same name on every machine
}

struct StandardCase {
  DisplayMode desktop;
  // These are the modes that the display itself reports. They may include entries the result has
  // to drop.
  std::vector<DisplayMode> listed;
  std::vector<std::string> modes;
};

class StandardModeList : public testing::TestWithParam<StandardCase> {};

// StandardModes is called directly, without a rig, as its result depends on just the desktop and
// the listed modes. The expected lists fix the order too, not just the contents.
TEST_P(StandardModeList, AddsTheSizesThatFitWithoutRepeats) {
  const StandardCase& c = GetParam();
  EXPECT_EQ(ModeTexts(StandardModes(c.desktop, c.listed)), c.modes);
}

// In the second case the added sizes take the desktop's rate of 75. The listed 640 x 480 at 75
// merges with the added one, and 1280 x 1024 stays at both 60 and 75 because the rates differ. In
// the third case, a height of 400 is below the 480 of the smallest standard size, so the desktop
// mode remains alone.
INSTANTIATE_TEST_SUITE_P(
    Desktops, StandardModeList,
    testing::Values(
        // A 16-bit desktop: its own mode is one of the standard ones.
        StandardCase{
            {800, 600, 60, kFormatR5G6B5},
            {},
            {"640x480@60 X8R8G8B8", "640x480@60 R5G6B5", "800x600@60 X8R8G8B8", "800x600@60 R5G6B5"}},
        // Listed modes stay, unknown formats and empty sizes go, the order is size, format, rate.
        StandardCase{{1280, 1024, 75, kFormatX8R8G8B8},
                     {{1280, 1024, 60, kFormatX8R8G8B8},
                      {1024, 768, 75, kFormatX1R5G5B5},
                      {0, 0, 0, 0},
                      {1600, 1200, 60, 99},
                      {640, 480, 75, kFormatX8R8G8B8}},
                     {"640x480@75 X8R8G8B8", "640x480@75 R5G6B5", "800x600@75 X8R8G8B8", "800x600@75 R5G6B5",
                      "1024x768@75 X8R8G8B8", "1024x768@75 R5G6B5", "1024x768@75 X1R5G5B5",
                      "1280x1024@60 X8R8G8B8", "1280x1024@75 X8R8G8B8"}},
        // Too small for any standard size.
        StandardCase{{640, 400, 0, kFormatX8R8G8B8}, {}, {"640x400@0 X8R8G8B8"}}));

// --- the knobs drive the queries ---

struct KnobCase {
  const char* name;
  // Applied before the object is created, so a knob takes effect whether it is read at creation or
  // at the time of the query.
  std::function<void(Knobs&)> set;
  std::function<Result(Direct3D&)> call;
  Result expected;
};

class KnobDriven : public testing::TestWithParam<KnobCase> {};

// The query sits inside the case as a function, which lets one test body cover device types,
// formats and capabilities.
TEST_P(KnobDriven, QueryAnswers) {
  D3dRig rig;
  GetParam().set(rig.hooks->knobs);
  EXPECT_EQ(GetParam().call(rig.Object()), GetParam().expected);
}

// The cases below use the numeric codes of the public Direct3D 8 formats: 21 is A8R8G8B8, 22
// X8R8G8B8, 23 R5G6B5, 26 A4R4G4B4, 28 A8, 75 D24S8 and 80 D16.
auto NoKnob = [](Knobs&) {};
// Asks about full-screen use on adapter 0: the last argument of CheckDeviceType is the windowed
// flag. The values are captured by copy, since the query runs long after this call has returned.
auto DeviceType = [](uint32_t kind, uint32_t display, uint32_t back) {
  return [=](Direct3D& d) { return d.CheckDeviceType(0, kind, display, back, false); };
};
auto DeviceFormat = [](uint32_t usage, ResourceType type, uint32_t format) {
  return
      [=](Direct3D& d) { return d.CheckDeviceFormat(0, kDeviceHal, kFormatX8R8G8B8, usage, type, format); };
};
auto CapsOf = [](uint32_t adapter, uint32_t kind) {
  return [=](Direct3D& d) {
    // The contents are discarded here, as these cases judge the result code alone. The values
    // themselves are checked in a test of their own.
    Caps caps;
    return d.GetDeviceCaps(adapter, kind, &caps);
  };
};

// Lists in the knobs replace the defaults instead of adding to them: with backBufferFormats set to
// 21 alone, 22 is refused. The capsFail index is 0 for the hardware device and 1 for the reference
// device, and failing one leaves the other usable. Wrong kinds and adapters answer kInvalidCall,
// while a valid question about something unsupported answers kNotAvailable.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnobDriven,
    testing::Values(
        KnobCase{"X8R8G8B8", NoKnob, DeviceType(kDeviceHal, 22, 22), Result::kOk},
        KnobCase{"R5G6B5Ref", NoKnob, DeviceType(kDeviceRef, 23, 23), Result::kOk},
        KnobCase{"A8R8G8B8", NoKnob, DeviceType(kDeviceHal, 21, 21), Result::kNotAvailable},
        KnobCase{"Mismatch", NoKnob, DeviceType(kDeviceHal, 22, 23), Result::kNotAvailable},
        KnobCase{"BadKind", NoKnob, DeviceType(3, 22, 22), Result::kInvalidCall},
        KnobCase{"BadAdapter", NoKnob, [](Direct3D& d) { return d.CheckDeviceType(1, 1, 22, 22, true); },
                 Result::kInvalidCall},
        KnobCase{"OnlyA8R8G8B8", [](Knobs& k) { k.backBufferFormats = {21}; }, DeviceType(kDeviceHal, 21, 21),
                 Result::kOk},
        KnobCase{"OnlyA8R8G8B8Refuses22", [](Knobs& k) { k.backBufferFormats = {21}; },
                 DeviceType(kDeviceHal, 22, 22), Result::kNotAvailable},
        KnobCase{"RefMissingType", [](Knobs& k) { k.capsFail[1] = true; }, DeviceType(kDeviceRef, 22, 22),
                 Result::kNotAvailable},
        KnobCase{"RefMissingCaps", [](Knobs& k) { k.capsFail[1] = true; }, CapsOf(0, kDeviceRef),
                 Result::kNotAvailable},
        KnobCase{"RefMissingHalStays", [](Knobs& k) { k.capsFail[1] = true; }, CapsOf(0, kDeviceHal),
                 Result::kOk},
        KnobCase{"CapsCallFails", [](Knobs& k) { k.failingCalls = {"GetDeviceCaps"}; }, CapsOf(0, kDeviceHal),
                 Result::kInvalidCall},
        KnobCase{"CapsBadAdapter", NoKnob, CapsOf(1, kDeviceHal), Result::kInvalidCall},
        KnobCase{"DepthD24S8", NoKnob, DeviceFormat(kUsageDepthStencil, ResourceType::kSurface, 75),
                 Result::kOk},
        KnobCase{"DepthOnlyD16", [](Knobs& k) { k.depthFormats = {80}; },
                 DeviceFormat(kUsageDepthStencil, ResourceType::kSurface, 75), Result::kNotAvailable},
        KnobCase{"DepthD16", [](Knobs& k) { k.depthFormats = {80}; },
                 DeviceFormat(kUsageDepthStencil, ResourceType::kSurface, 80), Result::kOk},
        KnobCase{"DepthAsTexture", NoKnob, DeviceFormat(0, ResourceType::kTexture, 80),
                 Result::kNotAvailable},
        KnobCase{"SurfaceWithoutUsage", NoKnob, DeviceFormat(0, ResourceType::kSurface, 22),
                 Result::kNotAvailable},
        KnobCase{"TextureA4R4G4B4", NoKnob, DeviceFormat(0, ResourceType::kTexture, 26), Result::kOk},
        KnobCase{"TextureA8", NoKnob, DeviceFormat(0, ResourceType::kTexture, 28), Result::kNotAvailable},
        KnobCase{"TextureZero", NoKnob, DeviceFormat(0, ResourceType::kTexture, 0), Result::kNotAvailable},
        KnobCase{"TextureRemoved",
                 [](Knobs& k) {
                   // Leaves out 22, which is then refused as a texture format although the device
                   // itself could store it.
                   k.textureFormats = {21, 25};
                 },
                 DeviceFormat(0, ResourceType::kTexture, 22), Result::kNotAvailable}),
    [](const testing::TestParamInfo<KnobCase>& info) { return std::string(info.param.name); });

// Each kind has its own set of capabilities. The changes are made in opposite directions, with
// blending reduced for the hardware device and fog and gamma removed from the reference device, so
// mixing up the two sets fails in either case.
TEST(D3dObject, CapsComeFromTheKnobsOfTheirKind) {
  D3dRig rig;
  // Replaces the whole mask by a single bit, which is why kBlendCapsOne is then missing for this
  // kind alone.
  rig.hooks->knobs.caps[0].destBlendCaps = kBlendCapsSrcAlpha;
  rig.hooks->knobs.caps[1].rasterCaps = 0;
  rig.hooks->knobs.caps[1].caps2 = 0;
  Caps hal, ref;
  ASSERT_EQ(rig.Object().GetDeviceCaps(0, kDeviceHal, &hal), Result::kOk);
  ASSERT_EQ(rig.Object().GetDeviceCaps(0, kDeviceRef, &ref), Result::kOk);
  EXPECT_EQ(hal.deviceType, kDeviceHal);
  EXPECT_EQ(ref.deviceType, kDeviceRef);
  EXPECT_EQ(hal.destBlendCaps & kBlendCapsOne, 0u);
  EXPECT_NE(ref.destBlendCaps & kBlendCapsOne, 0u);
  EXPECT_NE(hal.rasterCaps & kRasterCapsFogVertex, 0u);
  EXPECT_EQ(ref.rasterCaps & kRasterCapsFogVertex, 0u);
  EXPECT_NE(hal.caps2 & kCaps2FullScreenGamma, 0u);
  EXPECT_EQ(ref.caps2 & kCaps2FullScreenGamma, 0u);
  EXPECT_NE(hal.zCmpCaps & kCmpCapsAlways, 0u);
  EXPECT_NE(hal.textureOpCaps & kTexOpCapsDotProduct3, 0u);
}

TEST(D3dDevice, ValidationFollowsTheKnobForTheEnabledStageCount) {
  D3dRig rig;
  // The index is the number of enabled stages, so entry 2 answers when stages 0 and 1 are on and
  // entry 3 when stage 2 joins them.
  rig.hooks->knobs.validation[2] = Result::kValidationFailed;
  rig.hooks->knobs.validation[3] = Result::kNotAvailable;
  Device& device = rig.Ready();
  // A starting value that no outcome produces shows that the call writes the count itself: 1 on
  // success and 0 on failure.
  uint32_t passes = 9;
  EXPECT_EQ(device.ValidateDevice(&passes), Result::kOk);  // stage 0 only, by default
  EXPECT_EQ(passes, 1u);
  device.SetTextureStageState(1, StageState::kColorOp, kOpModulate);
  EXPECT_EQ(device.ValidateDevice(&passes), Result::kValidationFailed);
  EXPECT_EQ(passes, 0u);
  device.SetTextureStageState(2, StageState::kColorOp, kOpModulate);
  EXPECT_EQ(device.ValidateDevice(&passes), Result::kNotAvailable);
  // A disabled stage ends the count, whatever follows it.
  device.SetTextureStageState(1, StageState::kColorOp, kOpDisable);
  // Stage 2 is still enabled here, but stage 1 is off. The count stops at 1, and entry 1 still has
  // its default answer.
  EXPECT_EQ(device.ValidateDevice(&passes), Result::kOk);
  device.SetTextureStageState(0, StageState::kColorOp, kOpDisable);
  // With stage 0 off the count is 0. The knob is changed while the device is open, so it has to be
  // read at the time of the call.
  rig.hooks->knobs.validation[0] = Result::kValidationFailed;
  EXPECT_EQ(device.ValidateDevice(&passes), Result::kValidationFailed);
}

// --- device creation ---

TEST(D3dDevice, WindowedSizeZeroTakesTheClientSize) {
  D3dRig rig;
  ASSERT_EQ(rig.Open(WindowedParams()), Result::kOk);
  std::unique_ptr<Surface> back;
  ASSERT_EQ(rig.device->GetBackBuffer(0, BackBufferType::kMono, &back), Result::kOk);
  EXPECT_EQ(back->Width(), 16u);
  EXPECT_EQ(back->Height(), 12u);
  EXPECT_EQ(back->Format(), kFormatX8R8G8B8);
  Viewport v;
  rig.device->GetViewport(&v);
  EXPECT_EQ(v.width, 16u);
  EXPECT_EQ(v.height, 12u);
  // A size given in windowed mode is kept.
  PresentParams p = WindowedParams();
  p.backBufferWidth = 8;
  p.backBufferHeight = 4;
  // The surface belongs to the first device, so it is let go before that device is replaced.
  back.reset();
  rig.device.reset();
  ASSERT_EQ(rig.Open(p), Result::kOk);
  ASSERT_EQ(rig.device->GetBackBuffer(0, BackBufferType::kMono, &back), Result::kOk);
  EXPECT_EQ(back->Width(), 8u);
  EXPECT_EQ(back->Height(), 4u);
}

TEST(D3dDevice, FullScreenTakesAListedModeAndPresentsIntoTheWindow) {
  D3dRig rig;
  // The desktop is X8R8G8B8, but a full-screen device may use R5G6B5, because the mode list of the
  // test adapter holds 640 x 480 at 60 in that format.
  PresentParams p = WindowedParams(kFormatR5G6B5, kFormatD32);
  p.windowed = false;
  p.backBufferWidth = 640;
  p.backBufferHeight = 480;
  p.fullScreenRefreshRate = 60;
  ASSERT_EQ(rig.Open(p), Result::kOk);
  std::unique_ptr<Surface> back;
  ASSERT_EQ(rig.device->GetBackBuffer(0, BackBufferType::kMono, &back), Result::kOk);
  EXPECT_EQ(back->Width(), 640u);
  EXPECT_EQ(back->Format(), kFormatR5G6B5);
  back.reset();
  EXPECT_EQ(rig.device->Clear(0, nullptr, kClearTarget, 0xFFFF0000u, 1, 0), Result::kOk);
  EXPECT_EQ(rig.device->Present(nullptr, nullptr, nullptr, nullptr), Result::kOk);
  ASSERT_EQ(rig.catcher.frames.size(), 1u);
  // The sink receives the frame at back-buffer size, not at the 16 x 12 of the window.
  EXPECT_EQ(rig.catcher.frames[0].width, 640);
  // Full red is 31 in R5G6B5 and has to widen back to 0xFF, not to 31 << 3 = 0xF8. The top byte of
  // a shown pixel is 0.
  EXPECT_EQ(rig.catcher.frames[0].pixels[0], 0x00FF0000u);
}

struct CreateCase {
  const char* name;
  // Receives the parameters, the flags and the knobs together, so a case can combine them, such as
  // a missing depth format with a disabled depth buffer.
  std::function<void(PresentParams&, uint32_t& flags, Knobs&)> change;
  Result expected;
};

class DeviceCreation : public testing::TestWithParam<CreateCase> {};

TEST_P(DeviceCreation, RefusesWhatTheAdapterCannotDo) {
  D3dRig rig;
  PresentParams p = WindowedParams();
  uint32_t flags = kCreateSoftwareVertexProcessing | kCreateMultithreaded;
  GetParam().change(p, flags, rig.hooks->knobs);
  // Calls CreateDevice directly, because Open passes fixed flags and the cases need to vary them.
  EXPECT_EQ(rig.Object().CreateDevice(0, kDeviceHal, rig.window.get(), flags, p, &rig.device),
            GetParam().expected);
  // The output pointer must be set exactly when creation succeeds. Callers may therefore test
  // either the result or the pointer.
  EXPECT_EQ(rig.device != nullptr, GetParam().expected == Result::kOk);
}

// Fills in the four values that choose a full-screen mode. A refresh rate of 0 leaves the choice
// of rate open and matches a mode of the right size and format.
auto FullScreen = [](uint32_t w, uint32_t h, uint32_t format, uint32_t refresh) {
  return [=](PresentParams& p, uint32_t&, Knobs&) {
    p.windowed = false;
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    p.backBufferFormat = format;
    p.fullScreenRefreshRate = refresh;
  };
};

// Flag 0x20 is software vertex processing, which is required, and 0x04 multithreading, which is
// optional. 0x64 adds a bit that is refused. A full-screen size or rate absent from the mode list
// gives kInvalidCall, whereas a format the device cannot use gives kNotAvailable, so callers can
// tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceCreation,
    testing::Values(
        CreateCase{"Plain", [](PresentParams&, uint32_t&, Knobs&) {}, Result::kOk},
        CreateCase{"FlagsOf0x24Only", [](PresentParams&, uint32_t& f, Knobs&) { f = 0x20; }, Result::kOk},
        CreateCase{"NoSoftwareVertexProcessing", [](PresentParams&, uint32_t& f, Knobs&) { f = 0x04; },
                   Result::kInvalidCall},
        CreateCase{"UnknownFlag", [](PresentParams&, uint32_t& f, Knobs&) { f = 0x64; },
                   Result::kInvalidCall},
        CreateCase{"WindowedNotDesktopFormat",
                   [](PresentParams& p, uint32_t&, Knobs&) { p.backBufferFormat = 23; },
                   Result::kInvalidCall},
        CreateCase{"FullScreenListed", FullScreen(640, 480, 23, 0), Result::kOk},
        CreateCase{"FullScreenListedRate", FullScreen(640, 480, 22, 60), Result::kOk},
        CreateCase{"FullScreenUnlistedSize", FullScreen(1024, 768, 22, 0), Result::kInvalidCall},
        CreateCase{"FullScreenUnlistedRate", FullScreen(640, 480, 22, 75), Result::kInvalidCall},
        CreateCase{"FullScreenRefusedFormat", FullScreen(640, 480, 21, 0), Result::kNotAvailable},
        CreateCase{"DepthRefused", [](PresentParams&, uint32_t&, Knobs& k) { k.depthFormats = {71}; },
                   Result::kNotAvailable},
        CreateCase{"NoDepthNeedsNone",
                   [](PresentParams& p, uint32_t&, Knobs& k) {
                     // No depth format is left at all, so creation succeeds only if the format
                     // check is skipped when no depth buffer is wanted.
                     k.depthFormats = {};
                     p.enableAutoDepthStencil = false;
                   },
                   Result::kOk},
        CreateCase{"TwoBackBuffers", [](PresentParams& p, uint32_t&, Knobs&) { p.backBufferCount = 2; },
                   Result::kInvalidCall},
        CreateCase{"KindMissing", [](PresentParams&, uint32_t&, Knobs& k) { k.capsFail[0] = true; },
                   Result::kNotAvailable},
        CreateCase{"Knob", [](PresentParams&, uint32_t&, Knobs& k) { k.failingCalls = {"CreateDevice"}; },
                   Result::kInvalidCall}),
    [](const testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

TEST(D3dDevice, NeedsAWindow) {
  D3dRig rig;
  // The focus window is null and the parameters name no other, which leaves nothing to present
  // into.
  EXPECT_EQ(rig.Object().CreateDevice(0, kDeviceHal, nullptr, 0x24, WindowedParams(), &rig.device),
            Result::kInvalidCall);
  PresentParams p = WindowedParams();
  // A window in the parameters is enough by itself. The focus window may then be null.
  p.deviceWindow = rig.window.get();
  EXPECT_EQ(rig.Object().CreateDevice(0, kDeviceHal, nullptr, 0x24, p, &rig.device), Result::kOk);
}

// --- lost and not-reset states, Reset ---

TEST(D3dDevice, ALostDeviceRefusesPresentAndReset) {
  D3dRig rig;
  Device& device = rig.Ready();
  // Setting the knob stands in for losing the device, which a software rasterizer would not go
  // through by itself.
  rig.hooks->knobs.cooperativeLevel = Result::kDeviceLost;
  EXPECT_EQ(device.TestCooperativeLevel(), Result::kDeviceLost);
  EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), Result::kDeviceLost);
  // While the device is lost, a Reset answers with the same loss and does not end it. The state
  // has to become kDeviceNotReset first, as in the next test.
  EXPECT_EQ(device.Reset(WindowedParams()), Result::kDeviceLost);
  EXPECT_EQ(device.TestCooperativeLevel(), Result::kDeviceLost);
  EXPECT_TRUE(rig.catcher.frames.empty());
}

// Walks through the recovery of a lost device: wait for kDeviceNotReset, release what lives in the
// default pool, then Reset. A back-buffer surface counts among those resources, and the managed
// texture does not.
TEST(D3dDevice, ResetWaitsForEveryDefaultPoolResource) {
  D3dRig rig;
  Device& device = rig.Ready();
  std::unique_ptr<VertexBuffer> vb;
  std::unique_ptr<IndexBuffer> ib;
  std::unique_ptr<Texture> managed, inDefault;
  std::unique_ptr<Surface> back;
  ASSERT_EQ(
      device.CreateVertexBuffer(320, kUsageDynamic | kUsageWriteOnly, kFvfTransformed, Pool::kDefault, &vb),
      Result::kOk);
  ASSERT_EQ(device.CreateIndexBuffer(60, kUsageWriteOnly, kFormatIndex16, Pool::kDefault, &ib), Result::kOk);
  ASSERT_EQ(device.CreateTexture(8, 8, 1, 0, kFormatA8R8G8B8, Pool::kManaged, &managed), Result::kOk);
  ASSERT_EQ(device.CreateTexture(8, 8, 1, 0, kFormatA8R8G8B8, Pool::kDefault, &inDefault), Result::kOk);
  ASSERT_EQ(device.GetBackBuffer(0, BackBufferType::kMono, &back), Result::kOk);
  // Bound on purpose, to show later that Reset drops the binding although the texture itself
  // survives.
  device.SetTexture(0, managed.get());

  rig.hooks->knobs.cooperativeLevel = Result::kDeviceNotReset;
  EXPECT_EQ(device.TestCooperativeLevel(), Result::kDeviceNotReset);
  // Present reports the device as lost in this state too. The difference between lost and ready to
  // be reset can be seen through TestCooperativeLevel.
  EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), Result::kDeviceLost);
  // Reset is tried before each release, so the last round runs with the back-buffer surface as the
  // one resource left and must still fail. One overlooked kind would let a Reset through too
  // early.
  for (auto release : std::vector<std::function<void()>>{[&] { vb.reset(); }, [&] { ib.reset(); },
                                                         [&] { inDefault.reset(); }, [&] { back.reset(); }}) {
    EXPECT_EQ(device.Reset(WindowedParams()), Result::kInvalidCall);
    EXPECT_EQ(device.TestCooperativeLevel(), Result::kDeviceNotReset);
    release();
  }
  // With nothing left to release, the knob alone makes Reset fail. The next call succeeds, so a
  // failed attempt does not stop later ones.
  rig.hooks->knobs.failingCalls = {"Reset"};
  EXPECT_EQ(device.Reset(WindowedParams()), Result::kInvalidCall);
  rig.hooks->knobs.failingCalls.clear();
  EXPECT_EQ(device.Reset(WindowedParams()), Result::kOk);  // the managed texture may stay
  EXPECT_EQ(device.TestCooperativeLevel(), Result::kOk);

  // Every state is back at its default: no vertex shader, counter-clockwise culling, no texture.
  Vertex v[3] = {V(0, 0, 0.5f, 0xFFFFFFFF), V(0, 12, 0.5f, 0xFFFFFFFF), V(16, 0, 0.5f, 0xFFFFFFFF)};
  // The vertices run counter-clockwise on screen, from (0, 0) down to (0, 12) and then to (16, 0),
  // so whether they are drawn tells which culling mode is in force.
  ASSERT_EQ(device.BeginScene(), Result::kOk);
  EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, v, 32), Result::kInvalidCall);
  device.SetVertexShader(kFvfTransformed);
  EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, v, 32), Result::kOk);
  EXPECT_EQ(rig.BackPixels()[0], 0u);  // counter-clockwise on screen: culled
  // Exchanging two vertices reverses the winding and changes nothing else, so the same triangle
  // must now appear.
  std::swap(v[1], v[2]);
  EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, v, 32), Result::kOk);
  // White proves that the texture is no longer bound: it was never filled, so its texels would
  // have darkened the pixel.
  EXPECT_EQ(rig.BackPixels()[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(device.EndScene(), Result::kOk);
}

TEST(D3dDevice, ResetTakesNewParameters) {
  D3dRig rig;
  Device& device = rig.Ready();
  PresentParams p = WindowedParams(kFormatX8R8G8B8, kFormatD24X8);
  // The new buffer is smaller than the window, 4 x 2, so eight pixels show that the size was taken
  // from the parameters.
  p.backBufferWidth = 4;
  p.backBufferHeight = 2;
  ASSERT_EQ(device.Reset(p), Result::kOk);
  EXPECT_EQ(rig.BackPixels().size(), 8u);
  p.backBufferFormat = kFormatR5G6B5;  // not the desktop's
  EXPECT_EQ(device.Reset(p), Result::kInvalidCall);
  // A refused Reset leaves the earlier 4 x 2 buffer in place and readable.
  EXPECT_EQ(rig.BackPixels().size(), 8u);
}

// --- buffers ---

struct LockCase {
  const char* name;
  uint32_t usage;
  // These go to Lock as they stand. A size of 0 means up to the end of the buffer.
  uint32_t offset, size, flags;
  Result expected;
  int pointerOffset;  // from the buffer's start
  bool discarded;     // the old contents are gone
  const char* recorded;
};

class BufferLock : public testing::TestWithParam<LockCase> {};

// Each case first fills the buffer, then takes one lock under the recorder. The returned pointer,
// the contents and the recorded line are checked together.
TEST_P(BufferLock, RangesAndFlags) {
  const LockCase& c = GetParam();
  D3dRig rig;
  Device& device = rig.Ready();
  std::unique_ptr<VertexBuffer> vb;
  ASSERT_EQ(device.CreateVertexBuffer(64, c.usage, kFvfTransformed, Pool::kDefault, &vb), Result::kOk);
  uint8_t* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), Result::kOk);
  // Each byte holds its own position, so byte 5 reads 5 as long as the contents are kept.
  for (int i = 0; i < 64; ++i) p[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(vb->Unlock(), Result::kOk);

  rig.hooks->SetRecording(true);
  EXPECT_EQ(vb->Lock(c.offset, c.size, &p, c.flags), c.expected);
  ASSERT_EQ(rig.hooks->Calls().size(), 1u);
  EXPECT_EQ(rig.hooks->Calls()[0], c.recorded);
  if (c.expected != Result::kOk) {
    // p still held the address from the first lock, so a null here means the failing call cleared
    // it.
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(vb->IsLocked());
    return;
  }
  EXPECT_EQ(p - vb->Bytes(), c.pointerOffset);
  // A discard fills the buffer with 0xCD. Byte 5 shows this even for a lock that starts at offset
  // 32, so the whole buffer is discarded and not just the locked range.
  EXPECT_EQ(vb->Bytes()[5], c.discarded ? 0xCD : 5);
  EXPECT_EQ(vb->Unlock(), Result::kOk);
}

// Differs from the dynamic set by a single flag, which decides whether discard and no-overwrite
// have an effect or are treated as a plain lock.
constexpr uint32_t kStatic = kUsageWriteOnly;
constexpr uint32_t kDynamic = kUsageDynamic | kUsageWriteOnly;

// The buffer has 64 bytes, so offset 16 allows a size of 48 but not 49. In 32-bit arithmetic, 32 +
// 0xFFFFFFF0 wraps round to 16 and would pass a simple test of the sum, so the check has to work
// without adding. An offset of 64 is refused even with size 0, as no byte follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BufferLock,
    testing::Values(LockCase{"Whole", kStatic, 0, 0, 0, Result::kOk, 0, false, "vb1 Lock 0 0 0"},
                    LockCase{"FromOffsetToEnd", kStatic, 16, 0, 0, Result::kOk, 16, false, "vb1 Lock 16 0 0"},
                    LockCase{"ExactToEnd", kStatic, 16, 48, 0, Result::kOk, 16, false, "vb1 Lock 16 48 0"},
                    LockCase{"OneByteTooFar", kStatic, 16, 49, 0, Result::kInvalidCall, 0, false,
                             "vb1 Lock 16 49 0 -> InvalidCall (range past the end)"},
                    LockCase{"OffsetAtEnd", kStatic, 64, 0, 0, Result::kInvalidCall, 0, false,
                             "vb1 Lock 64 0 0 -> InvalidCall (offset past the end)"},
                    LockCase{"HugeSizeDoesNotWrap", kStatic, 32, 0xFFFFFFF0u, 0, Result::kInvalidCall, 0,
                             false, "vb1 Lock 32 4294967280 0 -> InvalidCall (range past the end)"},
                    LockCase{"StaticDiscardIsPlain", kStatic, 0, 32, kLockDiscard, Result::kOk, 0, false,
                             "vb1 Lock 0 32 Discard (plain lock: not dynamic)"},
                    LockCase{"StaticNoOverwriteIsPlain", kStatic, 32, 0, kLockNoOverwrite, Result::kOk, 32,
                             false, "vb1 Lock 32 0 NoOverwrite (plain lock: not dynamic)"},
                    LockCase{"DynamicDiscard", kDynamic, 32, 0, kLockDiscard, Result::kOk, 32, true,
                             "vb1 Lock 32 0 Discard"},
                    LockCase{"DynamicNoOverwrite", kDynamic, 32, 32, kLockNoOverwrite, Result::kOk, 32, false,
                             "vb1 Lock 32 32 NoOverwrite"},
                    LockCase{"DiscardWithNoOverwrite", kDynamic, 0, 0, kLockDiscard | kLockNoOverwrite,
                             Result::kInvalidCall, 0, false,
                             "vb1 Lock 0 0 Discard|NoOverwrite -> InvalidCall (flags)"}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST(D3dBuffer, LocksDoNotNestAndUnlockNeedsALock) {
  D3dRig rig;
  std::unique_ptr<IndexBuffer> ib;
  ASSERT_EQ(rig.Ready().CreateIndexBuffer(12, kUsageDynamic, kFormatIndex16, Pool::kDefault, &ib),
            Result::kOk);
  uint8_t* p = nullptr;
  EXPECT_EQ(ib->Unlock(), Result::kInvalidCall);
  EXPECT_EQ(ib->Lock(0, 0, &p, 0), Result::kOk);
  uint8_t* q = nullptr;
  EXPECT_EQ(ib->Lock(0, 0, &q, 0), Result::kInvalidCall);
  // The refused second lock hands out no pointer and leaves the first lock intact, which is why
  // the Unlock after it succeeds.
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(ib->Unlock(), Result::kOk);
  rig.hooks->knobs.failingCalls = {"Lock"};
  EXPECT_EQ(ib->Lock(0, 0, &p, 0), Result::kInvalidCall);
  // A lock that the knob makes fail must not leave the buffer marked as locked, or later draws
  // from it would be refused.
  EXPECT_FALSE(ib->IsLocked());
}

TEST(D3dBuffer, CreationChecksUsageFormatAndPool) {
  D3dRig rig;
  Device& device = rig.Ready();
  std::unique_ptr<VertexBuffer> vb;
  std::unique_ptr<IndexBuffer> ib;
  // Usage values are given as numbers here: 0x200 is dynamic, 8 is write-only, and 520 is both,
  // 0x208.
  EXPECT_EQ(device.CreateVertexBuffer(640000, 0x200, 452, Pool::kDefault, &vb), Result::kOk);
  EXPECT_EQ(vb->Length(), 640000u);
  EXPECT_EQ(vb->Usage(), 0x200u);
  EXPECT_EQ(vb->Fvf(), 452u);
  EXPECT_EQ(device.CreateVertexBuffer(64, 520, 452, Pool::kDefault, &vb), Result::kOk);
  EXPECT_EQ(device.CreateVertexBuffer(64, 8, 452, Pool::kManaged, &vb), Result::kOk);
  EXPECT_EQ(vb->GetPool(), Pool::kManaged);
  // A dynamic buffer in the managed pool is refused, while write-only is accepted there.
  EXPECT_EQ(device.CreateVertexBuffer(64, 0x200, 452, Pool::kManaged, &vb), Result::kInvalidCall);
  // The pointer still held the buffer created before. A failed creation empties it, so the old
  // buffer is gone as well.
  EXPECT_EQ(vb, nullptr);
  EXPECT_EQ(device.CreateVertexBuffer(0, 8, 452, Pool::kDefault, &vb), Result::kInvalidCall);
  EXPECT_EQ(device.CreateVertexBuffer(64, 0x1000, 452, Pool::kDefault, &vb), Result::kInvalidCall);
  EXPECT_EQ(device.CreateIndexBuffer(120000, 0x200, kFormatIndex16, Pool::kDefault, &ib), Result::kOk);
  EXPECT_EQ(ib->Format(), kFormatIndex16);
  // Format 102 means 32-bit indices in Direct3D 8. The answer is kNotAvailable, as for other
  // unsupported formats, and not kInvalidCall.
  EXPECT_EQ(device.CreateIndexBuffer(120, 8, 102, Pool::kDefault, &ib), Result::kNotAvailable);
  rig.hooks->knobs.failingCalls = {"CreateVertexBuffer"};
  EXPECT_EQ(device.CreateVertexBuffer(64, 8, 452, Pool::kDefault, &vb), Result::kInvalidCall);
}

// --- textures ---

struct TextureCase {
  const char* name;
  std::function<void(Knobs&)> set;
  uint32_t width, height, levels, usage, format;
  Result expected;
  // The number of levels expected after creation, which differs from the requested number when 0
  // asks for the whole chain.
  uint32_t levelCount;
};

class TextureCreation : public testing::TestWithParam<TextureCase> {};

TEST_P(TextureCreation, FollowsTheFormatCheck) {
  const TextureCase& c = GetParam();
  D3dRig rig;
  // Has to run before Ready opens the device, so that the texture formats are in place by then.
  c.set(rig.hooks->knobs);
  std::unique_ptr<Texture> t;
  EXPECT_EQ(rig.Ready().CreateTexture(c.width, c.height, c.levels, c.usage, c.format, Pool::kManaged, &t),
            c.expected);
  // Fatal, because the level count below is read through the pointer.
  ASSERT_EQ(t != nullptr, c.expected == Result::kOk);
  if (t) {
    EXPECT_EQ(t->LevelCount(), c.levelCount);
  }
}

// A 64 x 16 texture halves to 32, 16, 8, 4, 2 and 1 on its longer side, which makes seven levels.
// Asking for eight is therefore invalid. Format 28 stays unavailable even when the knob lists it:
// the knob can take formats away, but cannot add one that the layer does not draw.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureCreation,
    testing::Values(TextureCase{"A8R8G8B8", NoKnob, 64, 16, 3, 0, 21, Result::kOk, 3},
                    TextureCase{"WholeChain", NoKnob, 64, 16, 0, 0, 23, Result::kOk, 7},
                    TextureCase{"R8G8B8", NoKnob, 8, 8, 1, 0, 20, Result::kOk, 1},
                    TextureCase{"FormatZero", NoKnob, 8, 8, 1, 0, 0, Result::kNotAvailable, 0},
                    TextureCase{"A8", NoKnob, 8, 8, 1, 0, 28, Result::kNotAvailable, 0},
                    TextureCase{"A8AcceptedButNotDrawable", [](Knobs& k) { k.textureFormats.push_back(28); },
                                8, 8, 1, 0, 28, Result::kNotAvailable, 0},
                    TextureCase{"RemovedFormat", [](Knobs& k) { k.textureFormats = {21}; }, 8, 8, 1, 0, 22,
                                Result::kNotAvailable, 0},
                    TextureCase{"KeptFormat", [](Knobs& k) { k.textureFormats = {21}; }, 8, 8, 1, 0, 21,
                                Result::kOk, 1},
                    TextureCase{"TooManyLevels", NoKnob, 64, 16, 8, 0, 21, Result::kInvalidCall, 0},
                    TextureCase{"Usage", NoKnob, 8, 8, 1, kUsageDynamic, 21, Result::kInvalidCall, 0},
                    TextureCase{"NoWidth", NoKnob, 0, 8, 1, 0, 21, Result::kInvalidCall, 0},
                    TextureCase{"TooWide", NoKnob, 8192, 8, 1, 0, 21, Result::kInvalidCall, 0},
                    TextureCase{"Knob", [](Knobs& k) { k.failingCalls = {"CreateTexture"}; }, 8, 8, 1, 0, 21,
                                Result::kInvalidCall, 0}),
    [](const testing::TestParamInfo<TextureCase>& info) { return std::string(info.param.name); });

// Writes through whatever pitch the lock reports and then reads the stored image, which has no
// padding. Code that assumes rows are packed would pass with an extra pitch of 0 and fail with 12.
TEST(D3dTexture, LevelPitchIsTheRowUnlessTheKnobWidensIt) {
  for (uint32_t extra : {0u, 12u}) {
    D3dRig rig;
    rig.hooks->knobs.extraTexturePitch = extra;
    std::unique_ptr<Texture> t;
    ASSERT_EQ(rig.Ready().CreateTexture(8, 4, 0, 0, kFormatR5G6B5, Pool::kManaged, &t), Result::kOk);
    // The chain is 8 x 4, 4 x 2, 2 x 1 and 1 x 1. The shorter side stops at 1 while the longer one
    // goes on halving.
    ASSERT_EQ(t->LevelCount(), 4u);
    for (uint32_t level = 0; level < 4; ++level) {
      LockedRect locked;
      ASSERT_EQ(t->LockRect(level, &locked, nullptr, 0), Result::kOk);
      EXPECT_EQ(locked.pitch, static_cast<int32_t>(t->Width(level) * 2 + extra));
      // Texel (x, y) = 0x0800 * level + y * 32 + x, in R5G6B5, written through the pitch.
      for (uint32_t y = 0; y < t->Height(level); ++y)
        for (uint32_t x = 0; x < t->Width(level); ++x) {
          // The largest offset within a level is 3 * 32 + 7 = 103, far below 0x0800, so values
          // from different levels or places cannot coincide.
          uint16_t v = static_cast<uint16_t>(0x0800 * level + y * 32 + x);
          std::memcpy(locked.bits + y * locked.pitch + x * 2, &v, 2);
        }
      ASSERT_EQ(t->UnlockRect(level), Result::kOk);
    }
    for (uint32_t level = 0; level < 4; ++level)
      for (uint32_t y = 0; y < t->Height(level); ++y)
        for (uint32_t x = 0; x < t->Width(level); ++x) {
          // Rows lie directly after one another here. For level 0 with 12 extra bytes, the lock
          // steps by 28 bytes while this address steps by 16.
          const uint8_t* raw = t->Image().Texels(level) + (y * t->Width(level) + x) * 2;
          EXPECT_EQ(raw[0] | raw[1] << 8, static_cast<int>(0x0800 * level + y * 32 + x))
              << level << " " << x << " " << y;
        }
  }
}

TEST(D3dTexture, RectLocksReadOnlyLocksAndFailures) {
  D3dRig rig;
  std::unique_ptr<Texture> t;
  ASSERT_EQ(rig.Ready().CreateTexture(4, 4, 1, 0, kFormatA8R8G8B8, Pool::kManaged, &t), Result::kOk);
  LockedRect locked;
  Rect r{1, 2, 3, 3};  // right and bottom exclusive: texels (1, 2) and (2, 2)
  ASSERT_EQ(t->LockRect(0, &locked, &r, 0), Result::kOk);
  // The pitch is that of the whole 4-texel row although the rectangle is two texels wide, so
  // stepping by it reaches the next row of the texture.
  EXPECT_EQ(locked.pitch, 16);
  std::memset(locked.bits, 0xAB, 8);
  EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), Result::kInvalidCall);  // still locked
  ASSERT_EQ(t->UnlockRect(0), Result::kOk);
  for (int i = 0; i < 16; ++i) {
    // Row 2 starts at index 8, so the two texels are 9 and 10. The others must still hold the zero
    // of a new texture.
    bool inside = i == 2 * 4 + 1 || i == 2 * 4 + 2;
    EXPECT_EQ(t->Image().Decoded(0)[i], inside ? 0xABABABABu : 0u) << i;
  }
  // Read-only: what is written is not kept.
  ASSERT_EQ(t->LockRect(0, &locked, nullptr, kLockReadOnly), Result::kOk);
  // A read-only lock still has to show the current contents. Texel (1, 2) starts at byte 9 * 4 =
  // 36.
  EXPECT_EQ(locked.bits[(2 * 4 + 1) * 4], 0xAB);
  std::memset(locked.bits, 0x11, 64);
  ASSERT_EQ(t->UnlockRect(0), Result::kOk);
  EXPECT_EQ(t->Image().Decoded(0)[0], 0u);

  // The four rectangles reach past the right edge, start left of 0, have no width and end above
  // their top. None of them may leave a lock behind, which the refused UnlockRect further down
  // confirms.
  for (Rect bad : {Rect{0, 0, 5, 1}, Rect{-1, 0, 1, 1}, Rect{2, 0, 2, 1}, Rect{0, 3, 1, 2}})
    EXPECT_EQ(t->LockRect(0, &locked, &bad, 0), Result::kInvalidCall);
  EXPECT_EQ(t->LockRect(1, &locked, nullptr, 0), Result::kInvalidCall);
  EXPECT_EQ(t->UnlockRect(0), Result::kInvalidCall);
  rig.hooks->knobs.failingCalls = {"LockRect"};
  EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), Result::kInvalidCall);
  // A failed lock clears the pointer that the previous lock had left in the structure.
  EXPECT_EQ(locked.bits, nullptr);
  // A failing unlock still ends the lock, with what was written.
  rig.hooks->knobs.failingCalls = {"UnlockRect"};
  ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), Result::kOk);
  std::memset(locked.bits, 0x22, 4);
  EXPECT_EQ(t->UnlockRect(0), Result::kInvalidCall);
  EXPECT_EQ(t->Image().Decoded(0)[0], 0x22222222u);
  // Succeeds only because the failing unlock released the level. A caller that sees an error from
  // UnlockRect must not unlock a second time.
  EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), Result::kOk);
}

// --- the back buffer ---

TEST(D3dSurface, LockedRectangleIsWrittenAndReadBackWithExclusiveEdges) {
  D3dRig rig;
  Device& device = rig.Ready();
  device.Clear(0, nullptr, kClearTarget, 0xFF000000u, 1, 0);
  std::unique_ptr<Surface> back;
  ASSERT_EQ(device.GetBackBuffer(0, BackBufferType::kMono, &back), Result::kOk);
  LockedRect locked;
  // Covers columns 3 and 4 and rows 2 and 3, four pixels in all.
  Rect r{3, 2, 5, 4};
  ASSERT_EQ(back->LockRect(&locked, &r, kLockNoDirtyUpdate), Result::kOk);
  // The lock reports the pitch of the full surface, 64 bytes, and its pointer starts at the
  // rectangle's first pixel.
  EXPECT_EQ(locked.pitch, 16 * 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      // Each pixel gets a value of its own, for example 0x00100020 for the right pixel of the
      // first row. Swapped rows or columns would show.
      uint32_t v = 0x00100000u * (y + 1) + 0x10u * (x + 1);
      std::memcpy(locked.bits + y * locked.pitch + x * 4, &v, 4);
    }
  ASSERT_EQ(back->UnlockRect(), Result::kOk);
  back.reset();
  std::vector<uint32_t> pixels = rig.BackPixels();
  // The loop goes one pixel beyond the rectangle on each side, so a write that treats the right or
  // bottom edge as inclusive is caught.
  for (int y = 1; y <= 4; ++y)
    for (int x = 2; x <= 5; ++x) {
      bool inside = x >= 3 && x < 5 && y >= 2 && y < 4;
      uint32_t expected = inside ? 0x00100000u * (y - 1) + 0x10u * (x - 2) : 0xFF000000u;
      EXPECT_EQ(pixels[y * 16 + x], expected) << x << "," << y;
    }
}

TEST(D3dSurface, ReadOnlyLocksKeepTheSurfaceAndLocksNeedALockableBackBuffer) {
  D3dRig rig;
  Device& device = rig.Ready();
  device.Clear(0, nullptr, kClearTarget, 0xFF123456u, 1, 0);
  // Two handles to the same back buffer, used to show that a lock belongs to the buffer and not to
  // the handle it was taken through.
  std::unique_ptr<Surface> a, b;
  ASSERT_EQ(device.GetBackBuffer(0, BackBufferType::kMono, &a), Result::kOk);
  ASSERT_EQ(device.GetBackBuffer(0, BackBufferType::kMono, &b), Result::kOk);
  EXPECT_EQ(device.GetBackBuffer(1, BackBufferType::kMono, &b), Result::kInvalidCall);
  // Fetched again because b was the output of the refused call just above and may not hold a
  // surface any more.
  ASSERT_EQ(device.GetBackBuffer(0, BackBufferType::kMono, &b), Result::kOk);
  LockedRect locked;
  // The last pixel of the 16 x 12 target. Its edges equal the size of the surface, which is still
  // valid because they are exclusive.
  Rect r{15, 11, 16, 12};
  ASSERT_EQ(a->LockRect(&locked, &r, kLockReadOnly | kLockNoDirtyUpdate), Result::kOk);
  uint32_t v;
  std::memcpy(&v, locked.bits, 4);
  EXPECT_EQ(v, 0xFF123456u);
  // Writes through a read-only lock. The pixel is checked after the unlock and must be unchanged.
  std::memset(locked.bits, 0, 4);
  EXPECT_EQ(b->LockRect(&locked, nullptr, 0), Result::kInvalidCall);  // one lock at a time
  EXPECT_EQ(a->UnlockRect(), Result::kOk);
  EXPECT_EQ(a->UnlockRect(), Result::kInvalidCall);
  EXPECT_EQ(rig.BackPixels()[11 * 16 + 15], 0xFF123456u);
  Rect outside{15, 11, 17, 12};
  EXPECT_EQ(a->LockRect(&locked, &outside, 0), Result::kInvalidCall);

  // The surfaces are released before their device so that the next one starts without leftovers.
  a.reset();
  b.reset();
  rig.device.reset();
  PresentParams p = WindowedParams();
  // Drops the lockable flag that WindowedParams sets. Even a read-only lock must then fail.
  p.flags = 0;
  ASSERT_EQ(rig.Open(p), Result::kOk);
  ASSERT_EQ(rig.device->GetBackBuffer(0, BackBufferType::kMono, &a), Result::kOk);
  EXPECT_EQ(a->LockRect(&locked, nullptr, kLockReadOnly), Result::kInvalidCall);
}

TEST(D3dSurface, FormatsTheRasterizerCannotDrawAreLockableStorage) {
  D3dRig rig;
  // Both settings are needed: the desktop format has to match for a windowed device, and the
  // format has to be in the list of allowed back buffers.
  rig.hooks->knobs.adapters = {vt_test::TestAdapter(kFormatA1R5G5B5)};
  rig.hooks->knobs.backBufferFormats.push_back(kFormatA1R5G5B5);
  Device& device = rig.Ready(kFormatA1R5G5B5);
  std::unique_ptr<Surface> back;
  ASSERT_EQ(device.GetBackBuffer(0, BackBufferType::kMono, &back), Result::kOk);
  LockedRect locked;
  ASSERT_EQ(back->LockRect(&locked, nullptr, 0), Result::kOk);
  EXPECT_EQ(locked.pitch, 32);
  // Row 2 starts at byte 2 * 32 and pixel 3 at byte 6 within it. The low byte 0x1F and the high
  // byte 0xFC read back as 0xFC1F.
  locked.bits[2 * 32 + 6] = 0x1F;
  locked.bits[2 * 32 + 7] = 0xFC;
  back->UnlockRect();
  back.reset();
  EXPECT_EQ(rig.BackPixels()[2 * 16 + 3], 0xFC1Fu);
  // Clear, Present and the draw at the end are refused in this format, although the device was
  // created and its buffer can be locked.
  EXPECT_EQ(device.Clear(0, nullptr, kClearTarget, 0, 1, 0), Result::kInvalidCall);
  EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), Result::kInvalidCall);
  Vertex v[3] = {V(0, 0, 0, 0xFFFFFFFF), V(9, 0, 0, 0xFFFFFFFF), V(0, 9, 0, 0xFFFFFFFF)};
  device.BeginScene();
  EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, v, 32), Result::kInvalidCall);
}

// --- resources outliving their bindings or their device ---

TEST(D3dDevice, ReleasedResourcesAreUnboundAndOutliveTheDevice) {
  D3dRig rig;
  Device& device = rig.Ready();
  std::unique_ptr<VertexBuffer> vb;
  std::unique_ptr<IndexBuffer> ib;
  std::unique_ptr<Texture> t;
  ASSERT_EQ(device.CreateVertexBuffer(96, 8, 452, Pool::kDefault, &vb), Result::kOk);
  ASSERT_EQ(device.CreateIndexBuffer(6, 8, kFormatIndex16, Pool::kDefault, &ib), Result::kOk);
  ASSERT_EQ(device.CreateTexture(2, 2, 1, 0, kFormatX8R8G8B8, Pool::kManaged, &t), Result::kOk);
  device.SetStreamSource(0, vb.get(), 32);
  device.SetIndices(ib.get(), 0);
  device.SetTexture(0, t.get());
  // Both are released while still bound. The device has to forget them, or the draws below would
  // read freed memory.
  t.reset();
  vb.reset();
  device.BeginScene();
  // The indices are still bound, so the refusal comes from the stream that went away with its
  // buffer.
  EXPECT_EQ(device.DrawIndexedPrimitive(PrimitiveType::kTriangleList, 0, 3, 0, 1), Result::kInvalidCall);
  Vertex v[3] = {V(0, 0, 0.5f, 0xFF00FF00), V(0, 12, 0.5f, 0xFF00FF00), V(16, 0, 0.5f, 0xFF00FF00)};
  EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, v, 32), Result::kOk);
  EXPECT_EQ(rig.BackPixels()[0] & 0xFFFFFF, 0x00FF00u);  // no texture: the diffuse colour
  // The index buffer is left alive on purpose. Locking and unlocking it, and its release at the
  // end of the test, must work without the device.
  rig.device.reset();
  uint8_t* p = nullptr;
  EXPECT_EQ(ib->Lock(0, 0, &p, 0), Result::kOk);
  EXPECT_EQ(ib->Unlock(), Result::kOk);
}

// --- presentation and gamma ---

TEST(D3dPresent, FramesGoThroughTheGammaRampIntoTheWindowsSink) {
  D3dRig rig;
  Device& device = rig.Ready();
  pal::GammaRamp ramp;
  device.GetGammaRamp(&ramp);
  // The default ramp maps i to i * 257, which spreads 8 bits over 16: 0 stays 0 and 255 becomes
  // 65535.
  EXPECT_EQ(ramp.red[128], 128 * 257);
  // Inverts red and leaves green and blue as they are. Red 0x20 is 32 and becomes (255 - 32) * 257
  // = 0xDFDF, whose high byte 0xDF appears in the frame.
  for (int i = 0; i < 256; ++i) ramp.red[i] = static_cast<uint16_t>((255 - i) * 257);
  device.SetGammaRamp(kGammaNoCalibration, ramp);
  pal::GammaRamp back;
  device.GetGammaRamp(&back);
  EXPECT_EQ(back.red[0], 0xFFFF);
  device.Clear(0, nullptr, kClearTarget, 0xFF204060u, 1, 0);
  EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), Result::kOk);
  ASSERT_EQ(rig.catcher.frames.size(), 1u);
  EXPECT_EQ(rig.catcher.frames[0].pixels[5], 0x00DF4060u);
  EXPECT_EQ(device.Presentation().LastFrame()[5], 0x00DF4060u);
  EXPECT_EQ(rig.BackPixels()[5], 0xFF204060u);  // the ramp never touches the back buffer

  rig.catcher.accept = false;
  // The sink returns false, which Present passes on as an error. The catcher has stored the frame
  // all the same.
  EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), Result::kInvalidCall);
  Rect r{0, 0, 4, 4};
  EXPECT_EQ(device.Present(&r, nullptr, nullptr, nullptr), Result::kInvalidCall);
  device.BeginScene();
  EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), Result::kInvalidCall);
  // The first frame and the one the sink refused. Presenting part of the buffer or inside a scene
  // is turned down before the sink is called.
  EXPECT_EQ(rig.catcher.frames.size(), 2u);
}

TEST(D3dPresent, FramesReachTheWindowThroughOpenGlUnderTheOffscreenDriver) {
  D3dRig rig;
  // Without a sink, frames go to the window itself and can be read back from it.
  rig.hooks->knobs.frameSink = nullptr;
  std::unique_ptr<pal::Window> other = pal::Window::Create("other", 20, 0, 16, 12);
  ASSERT_NE(other, nullptr);
  Device& device = rig.Ready();
  device.Clear(0, nullptr, kClearTarget, 0xFF102030u, 1, 0);
  // Clears columns 0 to 2 of rows 0 and 1. The two pixels checked below, (2, 1) and (3, 1), lie on
  // either side of its right edge.
  Rect corner{0, 0, 3, 2};
  device.Clear(1, &corner, kClearTarget, 0xFFF0E0D0u, 1, 0);
  ASSERT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), Result::kOk);
  EXPECT_EQ(vt_test::ReadClient(rig.window.get()), device.Presentation().LastFrame());
  EXPECT_EQ(device.Presentation().LastFrame()[16 + 2], 0x00F0E0D0u);
  EXPECT_EQ(device.Presentation().LastFrame()[16 + 3], 0x00102030u);
  // Another window given to Present gets the frame; the device's own keeps the last one.
  device.Clear(0, nullptr, kClearTarget, 0xFF0000FFu, 1, 0);
  ASSERT_EQ(device.Present(nullptr, nullptr, other.get(), nullptr), Result::kOk);
  EXPECT_EQ(vt_test::ReadClient(other.get()), std::vector<uint32_t>(16 * 12, 0x0000FFu));
  // The corner colour from the first frame is still there, so presenting to the other window did
  // not draw into this one.
  EXPECT_EQ(vt_test::ReadClient(rig.window.get())[0], 0x00F0E0D0u);
}

// Goes into full screen by creation and by Reset, and out of it by Reset and by destroying the
// device. The window has to drop its switched state on both ways out.
TEST(D3dDevice, FullScreenOnAHeadlessDisplayKeepsTheDesktopAndGivesItBack) {
  D3dRig rig;
  PresentParams p = WindowedParams();
  p.windowed = false;
  p.backBufferWidth = 640;
  p.backBufferHeight = 480;
  ASSERT_EQ(rig.Open(p), Result::kOk);
  EXPECT_TRUE(rig.window->DisplayModeSwitched());
  ASSERT_EQ(rig.device->Reset(WindowedParams()), Result::kOk);
  EXPECT_FALSE(rig.window->DisplayModeSwitched());
  ASSERT_EQ(rig.device->Reset(p), Result::kOk);
  EXPECT_TRUE(rig.window->DisplayModeSwitched());
  rig.device.reset();
  EXPECT_FALSE(rig.window->DisplayModeSwitched());
}

TEST(D3dDevice, ScenesDoNotNest) {
  D3dRig rig;
  Device& device = rig.Ready();
  EXPECT_EQ(device.EndScene(), Result::kInvalidCall);
  EXPECT_EQ(device.BeginScene(), Result::kOk);
  // The refused second BeginScene does not close the open scene, so one EndScene still succeeds.
  EXPECT_EQ(device.BeginScene(), Result::kInvalidCall);
  EXPECT_EQ(device.EndScene(), Result::kOk);
  rig.hooks->knobs.failingCalls = {"BeginScene"};
  EXPECT_EQ(device.BeginScene(), Result::kInvalidCall);
}

// --- the recorder ---

TEST(D3dRecorder, RecordsEveryCallWithItsArguments) {
  D3dRig rig;
  // Switched on before the object exists, so that its creation is the first recorded line.
  rig.hooks->SetRecording(true);
  // The test keeps its own object and device instead of the rig's, so that it can release them and
  // see those lines before comparing.
  std::unique_ptr<Direct3D> d3d = Create(120);
  d3d->GetAdapterCount();
  DisplayMode mode;
  d3d->GetAdapterDisplayMode(0, &mode);
  d3d->CheckDeviceFormat(0, kDeviceHal, mode.format, kUsageDepthStencil, ResourceType::kSurface, kFormatD32);
  std::unique_ptr<Device> device;
  d3d->CreateDevice(0, kDeviceHal, rig.window.get(), 0x24, WindowedParams(kFormatX8R8G8B8, kFormatD32),
                    &device);
  device->SetRenderState(RenderState::kCullMode, kCullNone);
  device->SetRenderState(RenderState::kZFunc, kCompareLessEqual);
  device->SetRenderState(RenderState::kFogColor, 0x00FFFFFF);
  // An invalid value has no name, so the recorder writes the number and adds the result.
  device->SetRenderState(RenderState::kSrcBlend, 77);
  device->SetTextureStageState(0, StageState::kMinFilter, kFilterLinear);
  device->SetTextureStageState(1, StageState::kColorArg2, kArgTextureFactor);
  Viewport v{0, 0, 16, 12, 0, 1};
  device->SetViewport(v);
  std::unique_ptr<VertexBuffer> vb;
  device->CreateVertexBuffer(96, 520, 452, Pool::kDefault, &vb);
  uint8_t* p;
  vb->Lock(0, 0, &p, kLockDiscard);
  vb->Unlock();
  device->TestCooperativeLevel();
  device->BeginScene();
  Rect all{0, 0, 16, 12};
  device->Clear(1, &all, kClearTarget | kClearZBuffer, 0xFF000000, 1, 0);
  device->SetVertexShader(452);
  device->SetStreamSource(0, vb.get(), 32);
  uint16_t indices[3] = {0, 1, 2};
  Vertex tri[3] = {V(0, 0, 0, 0), V(1, 0, 0, 0), V(0, 1, 0, 0)};
  device->DrawIndexedPrimitiveUP(PrimitiveType::kTriangleList, 0, 3, 1, indices, kFormatIndex16, tri, 32);
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  device->SetCursorPosition(5, 7, kCursorImmediateUpdate);
  // The resource goes first, then the device, then the object, and the last three recorded lines
  // follow this order.
  vb.reset();
  device.reset();
  d3d.reset();
  // The comparison covers the complete text, so changing a name, a number format or the order
  // breaks it. Known values appear by name and flag sets in hexadecimal: usage 520 reads 0x208.
  // The size 0x0 is the one given in the parameters, before the window's size replaces it. Created
  // resources are numbered, and later lines refer to them as vb1.
  EXPECT_EQ(rig.hooks->Calls(), (std::vector<std::string>{
                                    "Create 120",
                                    "d3d GetAdapterCount = 1",
                                    "d3d GetAdapterDisplayMode 0",
                                    "d3d CheckDeviceFormat 0 Hal X8R8G8B8 0x2 Surface D32",
                                    "d3d CreateDevice 0 Hal 0x24 0x0 X8R8G8B8 windowed depth D32 lockable",
                                    "device SetRenderState CullMode None",
                                    "device SetRenderState ZFunc LessEqual",
                                    "device SetRenderState FogColor 0x00FFFFFF",
                                    "device SetRenderState SrcBlend 77 -> InvalidCall",
                                    "device SetTextureStageState 0 MinFilter Linear",
                                    "device SetTextureStageState 1 ColorArg2 TextureFactor",
                                    "device SetViewport 0 0 16 12 0 1",
                                    "device CreateVertexBuffer 96 0x208 452 Default = vb1",
                                    "vb1 Lock 0 0 Discard",
                                    "vb1 Unlock",
                                    "device TestCooperativeLevel",
                                    "device BeginScene",
                                    "device Clear 1 {0 0 16 12} 0x3 0xFF000000 1 0",
                                    "device SetVertexShader 452",
                                    "device SetStreamSource 0 vb1 32",
                                    "device DrawIndexedPrimitiveUP TriangleList 0 3 1 Index16 32",
                                    "device EndScene",
                                    "device Present null null null null",
                                    "device SetCursorPosition 5 7 0x1",
                                    "vb1 Release",
                                    "device Release",
                                    "d3d Release",
                                }));
}

}  // namespace
