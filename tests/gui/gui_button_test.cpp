// Buttons: kinds and skins from the style, the label beside check boxes and radio buttons,
// group-box pieces, pressing, dragging and clicking, accelerators and the radio group, with the
// owner's messages and the interface sounds recorded.
#include "gui/gui_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/window_styles.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::WindowBench;

// Style bit that opens a new group. It is ORed with a type value below, and the hidden button of
// the first test expects it to come out as kControlGroupStart.
constexpr uint32_t kGroup = 0x20000;
// Button types for the low bits of the style. They are numbers, not flags, so a style holds one of
// them: eAutoCheck is 3, not eDefault together with eCheck.
enum : uint32_t {
  ePush = 0,
  eDefault = 1,
  eCheck = 2,
  eAutoCheck = 3,
  eRadio = 4,
  eAutoRadio = 9,
  eGroupBox = 7
};
// Slot of InterfaceSkins that holds the label skin. The check box, radio and group box skins name
// it as their first sub-skin, so the slot filled in SetUp must match.
constexpr int kLabelSkin = 6;

// Fixture with an open window "w", three sounds and a small skin table. Window messages collect in
// log and sounds in services.log, so a test can check the two apart.
class GuiButtonTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    // The order matters: StateSkin names sounds by index, 0 for Up, 1 for Down and 2 for Check.
    services.samples = {"Up", "Down", "Check"};
    for (const std::string& name : services.samples)
      InterfaceSounds.Add(services.GetSoundSample(name.c_str()));
    // Adds slots 0 to 10 so that the assignments by index below have a place to go. Slots not
    // assigned stay null.
    for (int i = 0; i <= 10; ++i) InterfaceSkins.Add(nullptr);
    InterfaceSkins[kPushButtonSkin] = StateSkin({});
    // The fixed 10 x 10 size makes the box smaller than the rectangle a test passes, which leaves
    // the rest of it to the label.
    InterfaceSkins[kCheckBoxSkin] = StateSkin({kLabelSkin}, 10, 10);
    InterfaceSkins[kRadioButtonSkin] = StateSkin({kLabelSkin}, 10, 10);
    InterfaceSkins[kLabelSkin] = StateSkin({});
    // Sub-skins by position: label, top edge, left corner, right corner.
    InterfaceSkins[kGroupBoxSkin] = StateSkin({kLabelSkin, 8, 9, 10});
    CGuiSkinPart* frame = FindSkinPart(InterfaceSkins[kGroupBoxSkin], 0);
    // The side pieces differ in width, 2 and 3, so that swapped sides would show up in the
    // expected rectangles.
    frame->pieces[ePieceLeft].rect = {0, 0, 2, 1};
    frame->pieces[ePieceRight].rect = {0, 0, 3, 1};
    InterfaceSkins[8] = StateSkin({}, 0, 4);  // top edge
    InterfaceSkins[9] = StateSkin({}, 5, 4);  // corners
    InterfaceSkins[10] = StateSkin({}, 6, 4);
    window = MakeWindow("w", {0, 0, 300, 200});
    OpenWindow(window);
    // Opening the window may log messages of its own. Both logs start empty so that the tests can
    // compare them whole.
    log.clear();
    services.log.clear();
  }
  // Buttons point at skins in the table, so they are released first, then the bench is torn down,
  // and the tables are emptied last.
  void TearDown() override {
    for (CGuiButton* button : buttons) button->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  // A skin whose parts 0, 4 (pressed), 8 (checked) and 12 play the sounds Up, Down, Check and
  // Down; part 0 carries chunk 2 with the sub-skin indexes.
  static CGuiSkin* StateSkin(std::vector<int32_t> subSkins, int width = 0, int height = 0) {
    auto* skin = new CGuiSkin;
    // Pairs of part key and sound index. Key 12 is 4 + 8, pressed and checked, so pressing a
    // button that is already checked plays Down.
    const int sounds[][2] = {{0, 0}, {4, 1}, {8, 2}, {12, 1}};
    for (const auto& [key, sound] : sounds) {
      auto* part = new CGuiSkinPart;
      part->key = static_cast<uint16_t>(key);
      // Two leading values, the second being the sound index. Chunks start at index 2, which is
      // why a later test can drop the sub-skins by setting dataCount to 2.
      std::vector<int32_t> data{-1, sound};
      if (key == 0 && !subSkins.empty()) {
        // The chunk header has the chunk number in the high 16 bits and the entry count in the low
        // 16. Chunk 2 with four sub-skins gives 0x20004.
        data.push_back(eChunkSubSkins << 16 | static_cast<int32_t>(subSkins.size()));
        data.insert(data.end(), subSkins.begin(), subSkins.end());
      }
      // Taken before the closing -1 is appended, so that the count covers the data without its end
      // mark.
      part->dataCount = static_cast<int32_t>(data.size());
      data.push_back(-1);
      // The array comes from calloc, so it has to be given back with free, not delete[].
      part->data = static_cast<int32_t*>(calloc(data.size(), sizeof(int32_t)));
      for (size_t i = 0; i < data.size(); ++i) part->data[i] = data[i];
      skin->AddPart(part);
    }
    skin->width = width;
    skin->height = height;
    return skin;
  }
  // Creates a shown button placed in pixels and keeps its reference in buttons for TearDown. Tests
  // that need a hidden button call Init themselves, because this helper adds kWsShownInPixels to
  // the style.
  CGuiButton* Make(const char16_t* caption, uint32_t style, int32_t buttonId,
                   CGuiRect r = {10, 10, 100, 30}) {
    auto* button = new CGuiButton;
    EXPECT_EQ(button->InitW(caption, kWsShownInPixels | style, r, window, buttonId, nullptr), 1);
    buttons.push_back(button);
    return button;
  }
  // Presses and releases at the centre of the button's current rectangle. For a check box or radio
  // button that is the box without its label: a box at 0, 65, 10, 75 is clicked at 5, 70.
  void Click(CGuiButton* button) {
    const int x = (button->rect.left + button->rect.right) / 2,
              y = (button->rect.top + button->rect.bottom) / 2;
    window->OnLeftDown(x, y, 1);
    window->OnLeftUp(x, y, 0);
  }
  // Returns the sounds since the last call and empties the log, so successive checks do not see
  // each other's sounds.
  GuiLog Sounds() {
    GuiLog out = services.log;
    services.log.clear();
    return out;
  }

  CGuiWindow* window = nullptr;
  std::vector<CGuiButton*> buttons;
};

std::vector<int> Corners(const CGuiRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST_F(GuiButtonTest, KindsFromTheButtonType) {
  struct Case {
    uint32_t type;
    uint32_t kind;
    uint32_t automatic;
  } cases[] = {
      {ePush, eButtonPush, 0},      {eDefault, eButtonDefaultPush, 0},
      {eCheck, eButtonCheckBox, 0}, {eAutoCheck, eButtonCheckBox, kButtonAutomatic},
      {eRadio, eButtonRadio, 0},    {eAutoRadio, eButtonRadio, kButtonAutomatic},
      {5, eButtonGroupBox, 0},
  };
  for (const Case& c : cases) {
    CGuiButton* button = Make(u"x", c.type, 1);
    // Comparing kind and automatic bit together also catches an automatic bit on the plain types.
    // Type 5 has no name in the enum above but must give a group box as well.
    EXPECT_EQ(button->state & (kButtonKindMask | kButtonAutomatic), c.kind | c.automatic) << c.type;
  }
  CGuiButton* hidden = new CGuiButton;
  buttons.push_back(hidden);
  // The bits must land separately: 0x08000000 disables, kGroup starts a group and the extra
  // argument 0x10 becomes kButtonExtra10. Without the shown style the button is hidden.
  hidden->Init(u"x", 0x80000000 | 0x08000000 | kGroup, 0x10, {0, 0, 10, 10}, window, 2, nullptr);
  EXPECT_EQ(hidden->state & (kControlHidden | kControlDisabled | kControlGroupStart | kButtonExtra10),
            kControlHidden | kControlDisabled | kControlGroupStart | kButtonExtra10);

  CGuiButton* later = new CGuiButton;  // created hidden, its label shows with it
  buttons.push_back(later);
  later->Init(u"Later", 0x80000000 | eAutoCheck, 0, {0, 20, 90, 40}, window, 3, nullptr);
  ASSERT_NE(later->label, nullptr);
  // A visual state of -1 means hidden. The label has to follow its button here, or it would stand
  // alone in the window.
  EXPECT_EQ(later->label->GetVisualState(), -1);
  later->ShowControl(1);
  EXPECT_EQ(later->label->GetVisualState(), 0);
  EXPECT_EQ(later->label->layouts.GetSize(), 1);
}

TEST_F(GuiButtonTest, MnemonicsOfCaptions) {
  // Mnemonics are kept in lower case, so the capital F of the caption gives 'f'.
  EXPECT_EQ(Make(u"&File", ePush, 1)->mnemonic, 'f');
  EXPECT_EQ(Make(u"Save&", ePush, 2)->mnemonic, -1);
  CGuiButton* save = Make(u"&Save", ePush, 3);
  // The character sits above the low 8 bits of the key argument. A capital S has to find the
  // mnemonic 's'.
  window->OnKeyDown('S' << 8, 0);
  EXPECT_TRUE(save->state & kButtonPressed);
  EXPECT_EQ(window->focusChild, save);
  window->OnKeyUp('S' << 8, 0);
  // The key press only holds the button down; the release sends the message. The entry reads
  // window name, message, button id and last parameter.
  EXPECT_EQ(Messages(), (GuiLog{"w:0,3,0"}));
  EXPECT_EQ(Sounds(), (GuiLog{"PlayInterfaceSound(Down)", "PlayInterfaceSound(Up)"}));
}

TEST_F(GuiButtonTest, CarriageReturnPressesTheLaterOfDefaultButtonAndCheckBox) {
  CGuiButton* ok = Make(u"OK", eDefault, 1, {10, 10, 60, 30});
  Make(u"Other", ePush, 5, {10, 40, 60, 60});
  window->OnKeyDown(13 << 8, 0);
  EXPECT_TRUE(ok->state & kButtonPressed);
  window->OnKeyUp(13 << 8, 0);
  EXPECT_EQ(Messages(), (GuiLog{"w:0,1,0"}));
  EXPECT_FALSE(ok->state & kButtonPressed);

  // The check box is created after the default button and now takes the carriage return, so the
  // message carries id 2 instead of 1.
  log.clear();
  CGuiButton* check = Make(u"Check", eAutoCheck, 2, {10, 70, 100, 90});
  window->OnKeyDown(13 << 8, 0);
  window->OnKeyUp(13 << 8, 0);
  EXPECT_EQ(Messages(), (GuiLog{"w:0,2,0"}));
  EXPECT_TRUE(check->IsChecked());

  ok->EnableControl(0);  // disabled and hidden buttons take no accelerator
  check->ShowControl(0);
  // The push button with id 5 is still shown and enabled, so the 0 also proves that a plain push
  // button does not answer the carriage return.
  EXPECT_EQ(window->ProcessMnemonic(13), 0);
}

TEST_F(GuiButtonTest, RadioClickUnchecksOnlyTheRadiosOfItsGroup) {
  // The first group runs from a to d, because the next group bit is on e. The check box c stands
  // among the radios to show that it is passed over.
  CGuiButton* a = Make(u"A", eAutoRadio | kGroup, 10, {0, 0, 90, 20});
  CGuiButton* b = Make(u"B", eAutoRadio, 11, {0, 20, 90, 40});
  CGuiButton* c = Make(u"C", eAutoCheck, 12, {0, 40, 90, 60});
  CGuiButton* d = Make(u"D", eAutoRadio, 13, {0, 60, 90, 80});
  CGuiButton* e = Make(u"E", eAutoRadio | kGroup, 14, {0, 80, 90, 100});
  for (CGuiButton* on : {a, b, c, e}) on->SetChecked(1);
  EXPECT_TRUE(b->IsChecked() && a->IsChecked());  // SetChecked leaves the group alone
  // Drops the sounds of the SetChecked calls so that the click's own sounds can be compared.
  Sounds();

  Click(d);
  // Clicking d clears a and b. The check box c keeps its mark, and so does e, which belongs to the
  // next group.
  EXPECT_EQ(
      (std::vector<int>{a->IsChecked(), b->IsChecked(), c->IsChecked(), d->IsChecked(), e->IsChecked()}),
      (std::vector<int>{0, 0, 1, 1, 1}));
  EXPECT_TRUE(d->label->state & kButtonChecked);
  EXPECT_FALSE(a->label->state & kButtonChecked);
  // The radios that lose their mark report nothing; one message names the clicked one.
  EXPECT_EQ(Messages(), (GuiLog{"w:0,13,0"}));
  EXPECT_EQ(Sounds(), (GuiLog{"PlayInterfaceSound(Down)", "PlayInterfaceSound(Check)"}));

  log.clear();
  Click(d);  // already checked: nothing more
  EXPECT_EQ(Messages(), GuiLog{});
  EXPECT_EQ(Sounds(), (GuiLog{"PlayInterfaceSound(Down)"}));
  EXPECT_TRUE(d->IsChecked());
}

TEST_F(GuiButtonTest, DraggingOutAndReleasingSendsNothing) {
  CGuiButton* push = Make(u"Push", ePush, 3, {10, 10, 60, 30});
  window->OnLeftDown(20, 20, 1);
  EXPECT_EQ(window->focusChild, push);
  EXPECT_TRUE(window->windowFlags & kWindowChildCapture);
  // Each row is a position and whether the button should look pressed there. The button covers 10
  // to 60 by 10 to 30, so 30, 15 is the one point inside.
  const int moves[][3] = {{100, 100, 0}, {30, 15, 1}, {200, 5, 0}};
  for (const auto& [x, y, pressed] : moves) {
    window->OnMouseMove(x, y, 1);
    EXPECT_EQ((push->state & kButtonPressed) != 0, pressed != 0) << x;
  }
  window->OnLeftUp(200, 5, 0);
  EXPECT_EQ(push->state & kButtonPressed, 0u);
  EXPECT_EQ(window->focusChild, nullptr);
  EXPECT_EQ(Messages(), GuiLog{});
  // Coming back into the button while dragging does not repeat Down, and letting go outside does
  // not play Up.
  EXPECT_EQ(Sounds(), (GuiLog{"PlayInterfaceSound(Down)"}));
}

TEST_F(GuiButtonTest, IdMinusOneChangesStateSilently) {
  CGuiButton* check = Make(u"Quiet", eAutoCheck, -1);
  Click(check);
  EXPECT_TRUE(check->IsChecked());
  EXPECT_EQ(Messages(), GuiLog{});
  EXPECT_EQ(Sounds(), (GuiLog{"PlayInterfaceSound(Down)"}));  // the press only
}

TEST_F(GuiButtonTest, LabelBesideTheBox) {
  // 0x300 and 0xC00 centre the text across and down. Both bits must reach the label, which draws
  // the text in place of the button.
  CGuiButton* right = Make(u"&Sound", eAutoCheck | 0x300 | 0xC00, 1, {10, 10, 100, 30});
  ASSERT_NE(right->label, nullptr);
  // The box is centred in height: 20 pixels of room less 10 of box leaves 5 above, so the top is
  // 10 + 5 = 15.
  EXPECT_EQ(Corners(right->rect), (std::vector<int>{10, 15, 20, 25}));
  // The label begins one pixel past the box, at 20 + 1 = 21, and keeps the full height.
  EXPECT_EQ(Corners(right->label->rect), (std::vector<int>{21, 10, 100, 30}));
  EXPECT_EQ(right->label->state & (kCaptionCentred | kCaptionVCentred), kCaptionCentred | kCaptionVCentred);
  EXPECT_EQ(right->label->id, 0);
  EXPECT_TRUE(right->caption.IsEmpty());
  EXPECT_EQ(right->GetChild(0), right->label);
  EXPECT_EQ(right->GetChild(1), nullptr);
  EXPECT_EQ(window->children.GetSize(), 1);    // the label is the button's alone
  // This point is outside the box itself, yet the answer is the button and not the label, so input
  // on the text works the button.
  EXPECT_EQ(right->ElementAt(90, 12), right);  // the label's span hits
  EXPECT_EQ(right->ElementAt(90, 31), nullptr);

  // 0x20 puts the box on the right: 100 - 10 = 90, with the label ending one pixel before it at
  // 89.
  CGuiButton* left = Make(u"Left", eCheck | 0x20, 2, {10, 40, 100, 60});
  EXPECT_EQ(Corners(left->rect), (std::vector<int>{90, 45, 100, 55}));
  EXPECT_EQ(Corners(left->label->rect), (std::vector<int>{10, 40, 89, 60}));

  // The rectangle is 11 wide. The box takes 10 and the gap 1, so the label would begin at 21, the
  // right edge, with no width.
  EXPECT_EQ(Make(u"Narrow", eCheck, 3, {10, 70, 21, 90})->label, nullptr);  // no room beside the box

  right->SetText(u"&Music");
  EXPECT_EQ(right->mnemonic, 'm');
  EXPECT_TRUE(right->caption.IsEmpty());
  EXPECT_EQ(right->GetText().View(), std::u16string_view(u"&Music"));
  CNarrowStr narrow;
  // The owner finds the text by the button's id even though the label holds it. The length 6
  // counts the ampersand.
  EXPECT_EQ(window->GetChildText(1, &narrow), 6);
  EXPECT_STREQ(narrow.c_str(), "&Music");

  EXPECT_EQ(right->EnableControl(0), 0);
  EXPECT_TRUE(right->label->state & kControlDisabled);
  EXPECT_EQ(right->ElementAt(15, 20), nullptr);  // disabled buttons are never hit
}

TEST_F(GuiButtonTest, EnableControlReleasesAPressedButton) {
  CGuiButton* push = Make(u"Push", ePush, 3, {10, 10, 60, 30});
  window->OnLeftDown(20, 20, 1);
  // The answer is the former disabled state, 0 for a button that was enabled.
  EXPECT_EQ(push->EnableControl(0), 0);
  EXPECT_EQ(push->state & (kButtonPressed | kControlDisabled), kControlDisabled);
  // The window must let go of the button too, or the coming mouse release would still be sent to
  // it.
  EXPECT_EQ(window->focusChild, nullptr);
  EXPECT_EQ(push->EnableControl(1), 1);
}

TEST_F(GuiButtonTest, GroupBoxPieces) {
  CGuiButton* bare = Make(u"", eGroupBox, 1, {10, 10, 110, 80});
  EXPECT_EQ(bare->label, nullptr);
  EXPECT_EQ(window->FindChildById(1), bare);
  EXPECT_EQ(Corners(bare->rect), (std::vector<int>{10, 14, 110, 80}));  // top + edge height
  ASSERT_NE(bare->pieces[eGroupTopEdgeLeft], nullptr);
  EXPECT_EQ(bare->pieces[eGroupTopEdgeRight], nullptr);
  // The edge runs between the side pieces, from 10 + 2 = 12 to 110 - 3 = 107, and is 4 high.
  EXPECT_EQ(Corners(bare->pieces[eGroupTopEdgeLeft]->rect), (std::vector<int>{12, 10, 107, 14}));
  // Corners keep their skin's width and lie over the ends of the edge: 10 to 15 on the left, 110 -
  // 6 = 104 to 110 on the right.
  EXPECT_EQ(Corners(bare->pieces[eGroupTopLeft]->rect), (std::vector<int>{10, 10, 15, 14}));
  EXPECT_EQ(Corners(bare->pieces[eGroupTopRight]->rect), (std::vector<int>{104, 10, 110, 14}));
  EXPECT_NE(bare->GetChild(2), nullptr);  // three pieces, no gaps
  EXPECT_EQ(bare->GetChild(3), nullptr);
  EXPECT_EQ(bare->ElementAt(50, 50), nullptr);  // group boxes are never hit

  bare->SetChecked(1);  // pieces show the box's state
  EXPECT_EQ(bare->pieces[eGroupTopLeft]->GetVisualState(), bare->GetVisualState());

  CGuiButton* titled = Make(u"Title", eGroupBox, 2, {10, 10, 110, 80});
  ASSERT_NE(titled->label, nullptr);
  EXPECT_EQ(titled->label->rect.left, 14);  // left + twice the left edge piece
  // A title splits the top edge in two, one piece on either side of the text.
  EXPECT_NE(titled->pieces[eGroupTopEdgeRight], nullptr);
  EXPECT_EQ(titled->GetChild(0), titled->label);
}

TEST_F(GuiButtonTest, MissingSkinsMakeABareButton) {
  delete InterfaceSkins[kCheckBoxSkin];
  // The slot is cleared after the delete so that later lookups and the final cleanup do not meet a
  // dangling pointer.
  InterfaceSkins[kCheckBoxSkin] = nullptr;
  CGuiSkinPart* radioFrame = FindSkinPart(InterfaceSkins[kRadioButtonSkin], 0);
  radioFrame->dataCount = 2;  // a frame part without chunk 2
  FindSkinPart(InterfaceSkins[kGroupBoxSkin], 0)->dataCount = 2;
  CGuiButton* check = Make(u"Check", eAutoCheck, 1);
  CGuiButton* radio = Make(u"Radio", eAutoRadio, 2);
  // A missing skin and a skin without sub-skins end alike: no skin and no label, with the caption
  // staying on the button.
  for (CGuiButton* button : {check, radio}) {
    EXPECT_EQ(button->skin, nullptr);
    EXPECT_EQ(button->label, nullptr);
    EXPECT_FALSE(button->caption.IsEmpty());
  }
  CGuiButton* box = Make(u"Box", eGroupBox, 3);
  EXPECT_EQ(box->skin, nullptr);
  EXPECT_EQ(box->GetChild(0), nullptr);  // no label and no pieces
}

TEST_F(GuiButtonTest, IconCaptionsNameASkin) {
  struct Case {
    const char16_t* caption;
    int index;
  } cases[] = {{u"7", 7}, {u"0x0A", 10}, {u"010", 8}, {u"0", 0},
               {u"", -1}, {u"12a", -1},  {u"09", -1}, {u"0x", -1}};
  // Numbers follow the C rules for bases, so "010" is octal 8 and "09" is refused. The whole text
  // must be a number: "12a", a bare "0x" and an empty caption give -1.
  for (const Case& c : cases) EXPECT_EQ(ParseSkinIndex(c.caption), c.index);

  // With 0x40 the caption is a skin number rather than text, so it is used up and the button's
  // caption stays empty.
  CGuiButton* named = Make(u"0x8", ePush | 0x40, 1);
  EXPECT_EQ(named->skin, InterfaceSkins[8]);
  EXPECT_TRUE(named->caption.IsEmpty());
  CGuiButton* outside = Make(u"99", eAutoCheck | 0x40, 2);  // past the table: the kind's default
  EXPECT_EQ(outside->skin, InterfaceSkins[kCheckBoxSkin]);
  EXPECT_EQ(outside->label, nullptr);
  // 0x1000 gives a check box the look of a push button: the kind's own skin is passed over and no
  // label is made.
  CGuiButton* pushLike = Make(u"Like", eAutoCheck | 0x1000, 3);
  EXPECT_EQ(pushLike->skin, InterfaceSkins[kPushButtonSkin]);
  EXPECT_EQ(pushLike->label, nullptr);
}

TEST_F(GuiButtonTest, DestroyLeavesTheWindow) {
  CGuiButton* check = Make(u"Check", eAutoCheck, 1);
  // The point is inside the box, so the button is pressed and holds the window's focus when it is
  // destroyed.
  window->OnLeftDown(15, 20, 1);
  check->Destroy();
  // The object can still be read because the buttons list keeps a reference until TearDown.
  // Destroy drops the label and the window's links to it.
  EXPECT_EQ(check->label, nullptr);
  EXPECT_EQ(check->IsOpen(), 0);
  EXPECT_EQ(window->focusChild, nullptr);
  EXPECT_EQ(window->children.GetSize(), 0);
}

}  // namespace
