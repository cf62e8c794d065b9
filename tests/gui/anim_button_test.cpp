// Animated buttons: the styles they refuse, the overlay window, the rates and preview values,
// one draw's renderer and preview calls in order, the background colour rules, the keyed models
// and their hit results, and the push button's press, click, sound and accelerator.
#include "gui/controls/anim_button.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "gui/window_styles.h"
#include "tests/support/fake_object_model.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::WindowBench;

// Style bits for Init: kPushLike gets otherwise refused styles accepted, kStill turns the
// animation off and kNoDepth sets the button's no-depth bit.
constexpr uint32_t kPushLike = 0x1000;
constexpr uint32_t kStill = 0x4000;
constexpr uint32_t kNoDepth = 0x2000;
constexpr int32_t kButtonId = 4;
// These go into the skin's light chunk and must come back unchanged in SetPreviewLight.
constexpr uint32_t kDiffuse = 0xFF808080, kAmbient = 0xFF202020;

// The preview calls go into the renderer's log too, so one list shows the order of both.
class SharedLogServices : public vt_test::RecordingGuiServices {
 public:
  // Keeps a reference to the log, which must outlive this object. The fixture passes a log from
  // its base class, which is built earlier and destroyed later.
  explicit SharedLogServices(pal::CallLog& shared) : shared_(shared) {}
  void SavePreviewCamera() override { Note([&] { RecordingGuiServices::SavePreviewCamera(); }); }
  void SetPreviewLight(uint32_t d, uint32_t a, float x, float y, float z) override {
    Note([&] { RecordingGuiServices::SetPreviewLight(d, a, x, y, z); });
  }
  int DrawModelPreview(CObjectModel* const* m, const int32_t* r, float pa, float pb, float pc, float h, float p,
                       float ro, float ox, float oy, uint32_t kh, uint32_t kl) override {
    // Note discards what its callable returns, so the result is carried out through a captured
    // local.
    int result = 0;
    Note([&] { result = RecordingGuiServices::DrawModelPreview(m, r, pa, pb, pc, h, p, ro, ox, oy, kh, kl); });
    return result;
  }
  int DrawPreviewModel(CObjectModel* m, float h, float p, float r, float x, float y, float z) override {
    int result = 0;
    Note([&] { result = RecordingGuiServices::DrawPreviewModel(m, h, p, r, x, y, z); });
    return result;
  }
  void EndModelPreview() override { Note([&] { RecordingGuiServices::EndModelPreview(); }); }
  void SetPreviewFrameValues(const CGuiPreviewFrameValues& v) override {
    Note([&] { RecordingGuiServices::SetPreviewFrameValues(v); });
  }

 private:
  // The base class writes its line to its own log first, and that newest line is then copied to
  // the shared one. Each wrapped call must therefore log something, or back() would copy an older
  // line or read an empty list.
  template <class Call>
  void Note(Call call) {
    call();
    shared_.Record(log.back());
  }
  pal::CallLog& shared_;
};

// An element on the overlay that notes its drawing.
class NotingElement : public CGuiElement {
 public:
  explicit NotingElement(pal::CallLog& shared) : shared_(shared) {}
  // Writing to the same log shows whether the overlay's children draw after the models.
  void Draw(int flags) override { shared_.Record("child.Draw(" + std::to_string(flags) + ")"); }

 private:
  pal::CallLog& shared_;
};

// Builds a part's data as -1, the sound index, the chunks and a closing -1. dataCount leaves the
// closing -1 out: a part holding just the light chunk counts 2 + 6 = 8 values and stores 9.
CGuiSkinPart* Part(int key, std::vector<int32_t> chunks, int sound, bool centrePicture) {
  auto* part = new CGuiSkinPart;
  part->key = static_cast<uint16_t>(key);
  std::vector<int32_t> data{-1, sound};
  data.insert(data.end(), chunks.begin(), chunks.end());
  part->dataCount = static_cast<int32_t>(data.size());
  data.push_back(-1);
  part->data = static_cast<int32_t*>(calloc(data.size(), sizeof(int32_t)));
  for (size_t i = 0; i < data.size(); ++i) part->data[i] = data[i];
  // A centre rectangle with some area is what makes the part count as having a picture, which
  // changes the background colour.
  if (centrePicture) part->pieces[ePieceCentre].rect = {0, 0, 8, 8};
  return part;
}

// A chunk starts with a word holding its kind in the upper 16 bits and the number of values after
// it in the lower 16: here 5, two colours and three direction values.
std::vector<int32_t> Light() {
  return {eChunkAnimatedButton << 16 | 5, static_cast<int32_t>(kDiffuse), static_cast<int32_t>(kAmbient), 1, 2, 3};
}

class AnimButtonTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    services.samples = {"Up", "Down"};
    shared.samples = services.samples;
    // Parts name sounds by index, so the order matters: 0 is Up for the normal part and 1 is Down
    // for the pressed one.
    for (const std::string& name : shared.samples) InterfaceSounds.Add(shared.GetSoundSample(name.c_str()));
    // Fills the list with nulls up to and including the button's own skin index, so the
    // assignments below have slots to write to.
    for (int i = 0; i <= kAnimButtonSkin; ++i) InterfaceSkins.Add(nullptr);
    auto* animSkin = new CGuiSkin;
    std::vector<int32_t> normal{eChunkTextColours << 16 | 1, 0x7F112233};  // chunks in ascending order
    const std::vector<int32_t> light = Light();
    normal.insert(normal.end(), light.begin(), light.end());
    animSkin->AddPart(Part(0, normal, 0, false));
    animSkin->AddPart(Part(kButtonPressed, Light(), 1, true));
    InterfaceSkins[kAnimButtonSkin] = animSkin;
    InterfaceSkins[kAnimOverlaySkin] = new CGuiSkin;
    InterfaceSkins[kAnimOverlaySkin]->AddPart(new CGuiSkinPart);
    window = MakeWindow("w", {0, 0, 300, 200});
    OpenWindow(window);
    // Opening the window may log calls of its own; each test starts from empty logs.
    shared.log.clear();
    // The two adjustments differ so that a mix-up shows: the rectangle 10, 20, 110, 60 must be
    // drawn from 9.5 to 110.25 across and from 19.5 to 60.25 down.
    RendererOps.adjustXYLeft = -0.5f;
    RendererOps.adjustXYRight = 0.25f;
    InterfaceSpinCounter = 44;
    log.clear();
  }
  void TearDown() override {
    // The test's own button references go first, then the windows, and last the skins that the
    // controls point to.
    for (CGuiAnimButton* button : buttons) button->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
    InterfaceSpinCounter = 0;
  }
  // Without a result pointer the button must be accepted. With one the caller judges the outcome,
  // and a button that Init refused is still in the list and gets released.
  CGuiAnimButton* Make(uint32_t style, int* result = nullptr) {
    auto* button = new CGuiAnimButton;
    buttons.push_back(button);
    const int made = button->Init(kWsShownInPixels | style, {10, 20, 110, 60}, window, kButtonId, nullptr);
    if (result)
      *result = made;
    else
      EXPECT_EQ(made, 1);
    return button;
  }
  // The renderer and preview calls of one draw, without the layout's own.
  std::vector<std::string> DrawCalls(CGuiAnimButton* button) {
    // Both logs are cleared: the renderer's holds the merged order, while the services' own log
    // keeps growing beside it.
    renderer.ClearCalls();
    shared.log.clear();
    button->Draw(0);
    // Short words cover several calls: Set lets through both SetPreviewFrameValues and
    // SetPreviewLight. A call that fits none of them would go unnoticed in the order tests.
    return Calls({"RenderSetTexture(", "RenderBlendAlpha()", "RenderSetDepthTest", "RenderQuadLit", "Save", "Set",
                  "Draw", "End", "child"});
  }

  SharedLogServices shared{renderer.log};
  CGuiWindow* window = nullptr;
  std::vector<CGuiAnimButton*> buttons;
  // Declared before the fakes, which take its address.
  std::vector<vt_test::CModelDraw> draws;
  // The fakes are members, not heap objects, so the buttons' references must be gone before the
  // fixture is destroyed; TearDown sees to that.
  vt_test::CFakeObjectModel main{&draws, "main"}, extra{&draws, "extra"}, other{&draws, "other"};
};

TEST_F(AnimButtonTest, RefusedStylesMakeNothing) {
  struct Case {
    uint32_t style;
    // Also the number of children the window gains: a refused button gets no overlay and is not
    // added to its parent.
    int accepted;
  } cases[] = {{7, 0}, {2, 0}, {3, 0}, {4, 0}, {9, 0}, {2 | kPushLike, 1}, {9 | kPushLike, 1}, {0, 1}, {1, 1}};
  for (const Case& c : cases) {
    const int children = window->children.GetSize();
    int result = -1;
    CGuiAnimButton* button = Make(c.style, &result);
    EXPECT_EQ(result, c.accepted) << c.style;
    EXPECT_EQ(button->overlay != nullptr, c.accepted != 0) << c.style;
    EXPECT_EQ(window->children.GetSize(), children + c.accepted) << c.style;
  }
}

TEST_F(AnimButtonTest, InitGivesTheOverlayTheButtonsRectangleAndSetsRatesAndBits) {
  // BS_TOP and WS_TABSTOP read as window bits would centre or maximise the overlay.
  CGuiAnimButton* button = Make(0x400 | 0x10000);
  EXPECT_EQ(button->skin, InterfaceSkins[kAnimButtonSkin]);
  ASSERT_NE(button->overlay, nullptr);
  EXPECT_EQ(button->overlay->skin, InterfaceSkins[kAnimOverlaySkin]);
  const CGuiRect& o = button->overlay->rect;
  // The overlay repeats the button's rectangle in the same coordinates instead of starting at 0,
  // 0.
  EXPECT_EQ(std::vector<int>({o.left, o.top, o.right, o.bottom}), std::vector<int>({10, 20, 110, 60}));
  EXPECT_EQ(button->overlay->GetParent(), button);
  EXPECT_EQ(button->GetChild(0), button->overlay);
  EXPECT_EQ(button->GetChild(1), nullptr);
  // By default the button turns about one axis, 0.125 for each frame counted.
  EXPECT_FLOAT_EQ(button->rates[0], 0.125f);
  EXPECT_EQ(button->rates[1], 0.0f);
  EXPECT_NE(button->state & kAnimButtonAnimate, 0u);
  EXPECT_EQ(button->state & kAnimButtonNoDepth, 0u);
  CGuiAnimButton* still = Make(kStill | kNoDepth);
  EXPECT_EQ(still->state & kAnimButtonAnimate, 0u);
  EXPECT_NE(still->state & kAnimButtonNoDepth, 0u);

  // Show returns the hidden bit as it stands after the call, so hiding gives the bit and showing
  // gives 0.
  EXPECT_EQ(button->overlay->Show(0), static_cast<int>(kWindowHidden));
  EXPECT_EQ(button->overlay->Show(1), 0);
  button->overlay->SetClosed();
  EXPECT_EQ(button->overlay->Show(0), 0) << "not open: 0 and nothing changed";
  EXPECT_EQ(button->overlay->windowFlags & kWindowHidden, 0u);
}

TEST_F(AnimButtonTest, OneDrawsCallsInOrder) {
  // With this set, the background quad is drawn between a depth test off and on of its own. The
  // kNoDepth case adds a second pair around the models.
  QuadsWithoutDepthTest = 1;
  struct Case {
    uint32_t style;
    // A still button passes its rate unmultiplied, so the second case expects 0.125 where 8 *
    // 0.125 gives 1.
    const char* heading;  // FrameCounter 8 times 0.125 when animated
    std::vector<std::string> depthAroundModels;
  } cases[] = {
      {0, "1", {}},
      {kStill | kNoDepth, "0.125", {"RenderSetDepthTest(0)"}},
  };
  for (const Case& c : cases) {
    CGuiAnimButton* button = Make(c.style);
    CObjectModel* models[kAnimButtonModels] = {&main};
    // The five numbers arrive regrouped: 1.5, 4 and 5 come first in the preview call, and 2 and 3
    // follow the angles as offsets.
    button->SetFrames(models, 77, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f);
    button->AddModel(0x30, &extra, 0.5f, 0.25f, 0.0f, 1.0f, 2.0f, 3.0f);
    auto* child = new NotingElement(renderer.log);
    button->overlay->AddChild(child);
    // The overlay holds its own reference, so the child stays alive after the test lets go.
    child->Release();
    frame.Set(8);
    std::vector<std::string> expected{"SetPreviewFrameValues(0)",
                                      "RenderSetTexture(0)",
                                      "RenderBlendAlpha()",
                                      "RenderSetDepthTest(0)",
                                      "RenderQuadLit(9.5,110.25,19.5,60.25,0,1,0,1,0x7F112233,0.999)",
                                      "RenderSetDepthTest(1)",
                                      "SavePreviewCamera",
                                      "SetPreviewLight(" + std::to_string(kDiffuse) + ", " +
                                          std::to_string(kAmbient) + ", 1, 2, 3)"};
    expected.insert(expected.end(), c.depthAroundModels.begin(), c.depthAroundModels.end());
    expected.insert(expected.end(),
                    {std::string("DrawModelPreview(10, 20, 110, 60; 1.5, 4, 5; ") + c.heading + ", 0, 0; 2, 3; 77, 0)",
                     "DrawPreviewModel(0.5, 0.25, 0, 1, 2, 3)", "EndModelPreview"});
    // The depth test comes back on after the preview has ended and before the overlay's children
    // draw.
    if (!c.depthAroundModels.empty()) expected.push_back("RenderSetDepthTest(1)");
    expected.push_back("child.Draw(0)");
    EXPECT_EQ(DrawCalls(button), expected) << c.style;
    EXPECT_EQ(shared.frameValues.spinPhase, 44);
    EXPECT_EQ(shared.previewModels[0], &main);
  }
}

TEST_F(AnimButtonTest, WithoutMainModelOnlyBackgroundKeyedModelsAndOverlayDraw) {
  // The flag is global, so the test sets it instead of relying on what another one left. With 0,
  // and without kNoDepth, no depth call is expected.
  QuadsWithoutDepthTest = 0;
  CGuiAnimButton* button = Make(0);
  button->AddModel(1, &extra, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  auto* child = new NotingElement(renderer.log);
  button->overlay->AddChild(child);
  child->Release();
  const std::vector<std::string> calls = DrawCalls(button);
  // Keyed models alone are enough to open a preview: the camera is saved, the light set and the
  // preview ended just as with a main model, and DrawModelPreview alone drops out.
  const std::vector<std::string> expected{"SetPreviewFrameValues(0)",
                                          "RenderSetTexture(0)",
                                          "RenderBlendAlpha()",
                                          "RenderQuadLit(9.5,110.25,19.5,60.25,0,1,0,1,0x7F112233,0.999)",
                                          "SavePreviewCamera",
                                          "SetPreviewLight(" + std::to_string(kDiffuse) + ", " +
                                              std::to_string(kAmbient) + ", 1, 2, 3)",
                                          "DrawPreviewModel(0, 0, 0, 0, 0, 0)",
                                          "EndModelPreview",
                                          "child.Draw(0)"};
  EXPECT_EQ(calls, expected);
  button->ShowControl(0);
  EXPECT_EQ(DrawCalls(button), GuiLog{"SetPreviewFrameValues(0)"}) << "hidden: nothing but the spin phase";
}

TEST_F(AnimButtonTest, BackgroundColourRules) {
  CGuiSkin skin;
  skin.AddPart(Part(0, {eChunkTextColours << 16 | 1, 0x40ABCDEF}, -1, true));  // picture wins
  skin.AddPart(Part(1, {eChunkTextColours << 16 | 1, 0x40ABCDEF}, -1, false));
  skin.AddPart(Part(2, {}, -1, false));
  // A centre picture beats the text colour and gives a fully clear background. Without a picture
  // the part's colour is used, and a part with neither gets opaque black.
  EXPECT_EQ(AnimButtonBackground(&skin, 0), 0u);
  EXPECT_EQ(AnimButtonBackground(&skin, 1), 0x40ABCDEFu);
  EXPECT_EQ(AnimButtonBackground(&skin, 2), 0xFF000000u);
  CGuiAnimButton* button = Make(0);
  button->SetStateBits(kButtonPressed, 1);  // the pressed part has a centre picture
  const std::vector<std::string> calls = DrawCalls(button);
  // The quad is still drawn when its colour is clear, so one call with colour 0 is expected, not
  // none.
  int clear = 0;
  for (const std::string& call : calls) clear += call.find("RenderQuadLit") == 0 && call.find(",0x00000000,0.999)") != std::string::npos;
  EXPECT_EQ(clear, 1) << "a clear background over the state's picture";
}

TEST_F(AnimButtonTest, KeyedModelsReplaceReportHitsInBucketOrderAndEmpty) {
  CGuiAnimButton* button = Make(0);
  const int32_t extraRefs = extra.refCount, otherRefs = other.refCount;
  button->AddModel(0x00, &extra, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  // The same key again replaces the entry: the old model loses its reference and the new one gains
  // one.
  button->AddModel(0x00, &other, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(extra.refCount, extraRefs) << "the replaced entry let its model go";
  EXPECT_EQ(other.refCount, otherRefs + 1);
  // The bucket is the key shifted right by 4, modulo 17: 0x10 gives 1, while 0x110 gives 17 and
  // wraps to 0, where it joins key 0x00.
  button->AddModel(0x10, &extra, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);   // bucket 1
  button->AddModel(0x110, &extra, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);  // bucket 17 mod 17 = 0
  EXPECT_EQ(button->KeyedModelCount(), 3);
  // Makes the preview report a hit for this model; the button stores the result while drawing, so
  // GetModelValue is asked after a draw.
  shared.modelResults[&other] = 1;
  std::vector<std::string> drawn;
  // The call's name and bracket take 17 characters, so the next one is the first angle. Each entry
  // was given a different single digit there to identify it.
  for (const std::string& call : DrawCalls(button))
    if (call.rfind("DrawPreviewModel(", 0) == 0) drawn.push_back(call.substr(17, 1));
  EXPECT_EQ(drawn, (std::vector<std::string>{"4", "2", "3"})) << "buckets in order, newest first";
  EXPECT_EQ(button->GetModelValue(0x00), 1);
  EXPECT_EQ(button->GetModelValue(0x10), 0);
  EXPECT_EQ(button->GetModelValue(0x999), 0);

  button->SetModelValues(0x10, 7.0f, 8.0f, 9.0f);
  button->SetModelValues(0x999, 7.0f, 8.0f, 9.0f);  // no entry: nothing
  EXPECT_EQ(button->KeyedModelCount(), 3);
  bool moved = false;
  for (const std::string& call : DrawCalls(button)) moved = moved || call == "DrawPreviewModel(7, 8, 9, 0, 0, 0)";
  EXPECT_TRUE(moved);

  for (uint32_t key : {0x00u, 0x10u, 0x110u}) button->RemoveModel(key);
  // Removing a key that is no longer there changes nothing.
  button->RemoveModel(0x10);
  EXPECT_EQ(button->KeyedModelCount(), 0);
  // The table gives up its memory with its last entry, not just when the button is destroyed.
  EXPECT_FALSE(button->KeyedTableHasStorage()) << "buckets and node blocks freed";
  EXPECT_EQ(extra.refCount, extraRefs);
  EXPECT_EQ(other.refCount, otherRefs);
}

TEST_F(AnimButtonTest, FramesRatesAndValues) {
  CGuiAnimButton* button = Make(0);
  const int32_t mainRefs = main.refCount;
  // The array may have gaps: slot 1 is null, and the slots not listed are null as well.
  CObjectModel* models[kAnimButtonModels] = {&main, nullptr, &extra};
  button->SetFrames(models, 5, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  // Set by hand to show that SetFrames resets it even when the models stay the same.
  button->keyLow = 9;
  button->SetFrames(models, 5, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(main.refCount, mainRefs + 1) << "the same model again: still one reference";
  EXPECT_EQ(button->keyLow, 0u);
  // A null array empties every model slot and returns the references.
  button->SetFrames(nullptr, 6, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(main.refCount, mainRefs);
  EXPECT_EQ(button->models[2], nullptr);

  // One step below the float nearest to pi, given as bits because the rates are compared exactly:
  // another constant or order of multiplication could change the last bit.
  constexpr uint32_t kBelowPiBits = 0x40490FDA;
  float belowPi = 0.0f;
  std::memcpy(&belowPi, &kBelowPiBits, sizeof belowPi);
  button->SetRotation(1.0f, -2.0f, 0.0f);
  EXPECT_EQ(button->rates[0], 1.0f * belowPi * 0.1f);
  EXPECT_EQ(button->rates[1], -2.0f * belowPi * 0.1f);
  // Unlike SetRotation, this stores the rates without scaling them. Reading them back while
  // animated multiplies by the tick, so 0.5 at tick 10 gives 5; with the animation off they come
  // back as stored.
  button->SetValues3(0.5f, 0.25f, 2.0f);
  flow.tick = 10;
  float x = 0, y = 0, z = 0;
  button->GetValues3(&x, &y, &z);
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({5.0f, 2.5f, 20.0f}));
  button->SetStateBits(kAnimButtonAnimate, 0);
  button->GetValues3(&x, &y, &z);
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0.5f, 0.25f, 2.0f}));
}

TEST_F(AnimButtonTest, PressClickSoundAndAcceleratorAsAPushButton) {
  CGuiAnimButton* button = Make(1);  // a default push button: Return presses it
  // The point lies inside the button's rectangle and goes through the window, so finding the
  // button under the mouse is tested too.
  window->OnLeftDown(50, 40, 1);
  EXPECT_NE(button->state & kButtonPressed, 0u);
  window->OnLeftUp(50, 40, 0);
  EXPECT_EQ(button->state & kButtonPressed, 0u);
  EXPECT_EQ(shared.log, (GuiLog{"PlayInterfaceSound(Down)", "PlayInterfaceSound(Up)"}));
  // The middle number is the button's id. One press and release gives one message.
  EXPECT_EQ(Messages(), (GuiLog{"w:0,4,0"}));
  log.clear();
  // 1 means the key was taken. The button stays down until the key is released, and by then one
  // more message has been sent.
  EXPECT_EQ(button->OnMnemonic(13), 1);
  EXPECT_NE(button->state & kButtonPressed, 0u);
  button->OnKeyUp(13, 0);
  EXPECT_EQ(Messages(), (GuiLog{"w:0,4,0"}));
}

}  // namespace
