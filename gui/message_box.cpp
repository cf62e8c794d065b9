// Building, laying out and answering message boxes.
#include "gui/message_box.h"

#include <algorithm>
#include <cstdint>

#include "core/frame_state.h"
#include "core/str_convert.h"
#include "core/str_array.h"
#include "core/translation_hook.h"
#include "gui/controls/static_control.h"
#include "gui/gui_button.h"
#include "gui/gui_game_flow.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_measure.h"
#include "gui/window_styles.h"

namespace {

// Measures the captions and the text first, derives the window size from them, then creates the
// window, its label and its buttons, and opens the window on the stack. The result variable's
// address travels in the box's user word, through which the default handler writes the clicked id
// before closing. A pause made for the box is recorded in its window flags, so that a refused open
// and a later click can both tell whose pause it was.
static_assert(sizeof(int32_t*) == sizeof(int32_t), "the user word holds the result variable's address");

enum : int { eOk = 0, eCancel, eYes, eNo, eRetry, eAbort, eIgnore, kCaptionCount };

struct CBoxButton {
  int caption;
  int32_t id;
};

// Bounds the button array of each row in the type table; a type with more buttons needs this
// raised.
constexpr int kMaxBoxButtons = 3;
struct CBoxButtons {
  int count;
  CBoxButton buttons[kMaxBoxButtons];
};

// The buttons of types 0 to 7 (other types have none).
constexpr CBoxButtons kTypeButtons[] = {
    {1, {{eOk, 1}}},
    {2, {{eOk, 1}, {eCancel, 2}}},
    {3, {{eAbort, 3}, {eRetry, 4}, {eIgnore, 5}}},
    {3, {{eYes, 6}, {eNo, 7}, {eCancel, 2}}},
    {2, {{eYes, 6}, {eNo, 7}}},
    {2, {{eRetry, 4}, {eCancel, 2}}},
    {0, {}},
    {1, {{eCancel, 2}}},
};

constexpr int kButtonSkin = 3;
constexpr int kTextSkin = 2;
// By the bits gui/template_rect.cpp reads, this holds 0x1 (no scaling), 0x800 (centre) and
// 0x400000 (dialog frame, so no skin frame is added).
constexpr uint32_t kBoxStyle = 0x10400801;
constexpr uint32_t kTextStyle = kWsShownInPixels | 0x1;
constexpr uint32_t kButtonStyle = kWsShownInPixels;
constexpr uint32_t kDefaultPushButton = 0x1;

// The seven standard captions; the ones a translation lacks are empty.
void StandardCaptions(CWideStrArray* captions) {
  CWideStr joined;
  TranslateThroughHook(joined, "translateInterfaceStandardButtons");
  // The pieces are indexed by the caption enum, so their order in the translated string must
  // follow it: piece 1 is used for eCancel.
  captions->Split(0, joined.c_str(), u';');
  while (captions->GetSize() < kCaptionCount) captions->Add(CWideStr());
}

int SkinValue(const CGuiSkin* skin, bool height) { return skin ? (height ? skin->height : skin->width) : 0; }

CTextSize MeasureWithSkin(const CGuiSkin* skin, const char16_t* text) {
  return MeasureGuiTextW(text, 0, GetPartFont(FindSkinPart(skin, 0)), 0, nullptr);
}

// A zero user word gives null, meaning that the caller asked for no result.
int32_t* ResultOf(const CGuiWindow* box) {
  return reinterpret_cast<int32_t*>(static_cast<intptr_t>(box->userWord));
}

}  // namespace

CGuiWindow* MessageBoxGui(const char16_t* text, uint32_t type, GuiOwnerHandler handler, int32_t* result,
                          CGuiSkin* windowSkin, CGuiSkin* textSkin, int raise) {
  if (!text) text = u"";
  const CBoxButtons none{0, {}};
  // Type 0x104 picks row 4 (Yes, No) and default button 1 (No). The mask lets through 0 to 15 but
  // the table has 8 rows, so 8 to 15 get a box without buttons.
  const CBoxButtons& kind = (type & kMbTypeMask) < std::size(kTypeButtons) ? kTypeButtons[type & kMbTypeMask] : none;
  const int defaultButton = static_cast<int>((type >> kMbDefaultButtonShift) & 7);
  CWideStrArray captions;
  StandardCaptions(&captions);
  CGuiSkin* buttonSkin = GetInterfaceSkin(kButtonSkin);
  if (!windowSkin) windowSkin = GetInterfaceSkin(0);
  if (!textSkin) textSkin = GetInterfaceSkin(kTextSkin);
  const int bw = SkinValue(buttonSkin, false), bh = SkinValue(buttonSkin, true);
  const CGuiSkinPart* buttonFrame = FindSkinPart(buttonSkin, 0);
  const int edges = PieceWidth(GetSkinPiece(buttonFrame, ePieceLeft)) + PieceWidth(GetSkinPiece(buttonFrame, ePieceRight));
  int m = 0;
  for (int i = 0; i < kind.count; ++i)
    m = std::max(m, MeasureWithSkin(buttonSkin, captions[kind.buttons[i].caption].c_str()).width + edges);
  const int n = kind.count;
  // With n 2, m 80, bw 10 and bh 20 the row takes 2 * 70 + 3 * 20 = 200. For a text 150 wide the
  // width is then max(200, 150, 240) + 40 = 280, less the window skin's width.
  const int row = n * (m - bw) + (n + 1) * bh;
  const CTextSize textSize = MeasureWithSkin(textSkin, text);
  const int width = std::max({row, textSize.width, 3 * m}) + 2 * bh - SkinValue(windowSkin, false);
  // The 5/2 bh are half a bh above the text, half between text and buttons, one for the buttons
  // and half below them: 10 + 10 + 20 + 10 for bh 20.
  const int height = textSize.height + (5 * bh) / 2 - SkinValue(windowSkin, true);
  auto* box = new CGuiWindow;
  if (!box->CreateEmpty(kBoxStyle, {0, 0, width, height}, windowSkin)) {
    box->Release();
    return nullptr;
  }
  CGuiRect inner;
  box->GetFrameInnerRect(&inner);
  const int textLeft = (inner.left + inner.right - textSize.width) / 2, textTop = inner.top + bh / 2;
  auto* label = new CGuiStatic;
  label->InitW(text, kTextStyle, {textLeft, textTop, textLeft + textSize.width, textTop + textSize.height}, box, -1,
               textSkin);
  label->Release();
  const int buttonWidth = m - bw;
  // Centres buttons and gaps as one block: for an inner width of 280, two buttons of 70 and a gap
  // of 20 start at 60 and 150, leaving 60 on the right.
  int left = (inner.left + inner.right - n * buttonWidth - (n - 1) * bh) / 2;
  const int top = inner.bottom - (3 * bh) / 2;
  for (int i = 0; i < n; ++i, left += buttonWidth + bh) {
    auto* button = new CGuiButton;
    button->InitW(captions[kind.buttons[i].caption].c_str(), kButtonStyle | (i == defaultButton ? kDefaultPushButton : 0),
                  {left, top, left + buttonWidth, top + bh}, box, kind.buttons[i].id, nullptr);
    button->Release();
  }
  // Twice the top less textTop lifts the box by the text's offset in it: top 300 and textTop 320
  // give 280, so the text lands where the box's top edge was.
  if (raise) box->MoveTo(box->rect.left, 2 * box->rect.top - textTop, -1);
  // The flag is set only when this box does the pausing, so a game that was already paused stays
  // so after the box closes.
  if ((type & kMbSystemModal) && !IsSimulationPaused()) {
    box->windowFlags |= kWindowPausedGame;
    GetGuiGameFlow().SetGamePaused(1);
  }
  if (box->Open(handler ? handler : MessageBoxDefaultHandler, (type & kMbTaskModal) ? 0 : 1, 1, 0) != 1) {
    // Refused by the handler: no box, and no pause left behind.
    if (box->windowFlags & kWindowPausedGame) GetGuiGameFlow().SetGamePaused(0);
    box->Release();
    return nullptr;
  }
  // Done after the open succeeded, so a refused box leaves the caller's variable untouched. -1
  // can't be mistaken for an answer, as the button ids run from 1 to 7.
  if (result) {
    *result = -1;
    box->userWord = static_cast<int32_t>(reinterpret_cast<intptr_t>(result));
  }
  box->Release();  // the window stack holds the box
  return box;
}

CGuiWindow* MessageBoxGuiA(const char* text, uint32_t type, GuiOwnerHandler handler, int32_t* result,
                           CGuiSkin* windowSkin, CGuiSkin* textSkin, int raise) {
  if (!text) text = "";
  // Counts the terminating zero, so that the wide copy is terminated too.
  const int length = static_cast<int>(strlen(text)) + 1;
  char16_t* wide = GetTempWideBuffer(length);
  AnsiToWide(wide, text, length);
  return MessageBoxGui(wide, type, handler, result, windowSkin, textSkin, raise);
}

int32_t MessageBoxDefaultHandler(CGuiWindow* box, uint32_t message, int32_t wParam, int32_t) {
  if (message == 0) {
    if (box->windowFlags & kWindowPausedGame) GetGuiGameFlow().SetGamePaused(!IsSimulationPaused());
    // Written before Close, because the window stack may hold the last reference to the box.
    if (int32_t* result = ResultOf(box)) *result = wParam;
    return box->Close(-1);
  }
  if (message == eGuiMsgTick) box->Animate(nullptr, 0, 0, 0);
  return 1;
}
