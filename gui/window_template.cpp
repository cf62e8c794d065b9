// Windows built from dialog templates of the program's resources: both template layouts read
// within the resource's bytes, one control per item chosen by its window class.
#include <cstring>
#include <string>
#include <vector>

#include "core/refused_file.h"
#include "core/str_convert.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "platform/resources.h"

namespace {

// Turns a dialog resource into a window with its controls. Both CreateFromTemplate forms find the
// resource's bytes and hand them to CreateFromTemplateBytes, which reads them front to back
// through one cursor: header first, then the window itself, then the items. The cursor's error
// flag sticks, so a whole run of reads is checked once at its end. Items of an extended template
// wait in the shared buffer until the last one has been read, while those of a plain template
// become controls one by one. FinishCreate runs last, when the controls exist.
constexpr uint16_t kOrdinalMark = 0xFFFF;
constexpr uint32_t kDsSetFont = 0x40;
constexpr uint32_t kExSlideEdgeGiven = 0x2000;
constexpr uint32_t kExSlideFar = 0x10;
constexpr uint32_t kExSlideSideways = 0x10000;
// Bounds the narrow and wide buffers for titles, item texts and class names alike.
constexpr int kTitleBytes = 260;

// Reads little-endian fields of a template; any read past the end clears `ok` and gives 0.
class CTemplateCursor {
 public:
  CTemplateCursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint16_t U16() {
    if (!Has(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(m_data[m_at] | m_data[m_at + 1] << 8);
    m_at += 2;
    return v;
  }
  // The low half is read in a statement of its own because C++ leaves the order of the operands of
  // | open, and the two reads must happen in file order.
  uint32_t U32() {
    const uint32_t low = U16();
    return low | static_cast<uint32_t>(U16()) << 16;
  }
  uint8_t U8() {
    if (!Has(1)) return 0;
    return m_data[m_at++];
  }
  void Skip(size_t n) {
    if (Has(n)) m_at += n;
  }
  // Counts from the start of the template, not from the memory address: at offset 18 it skips 2
  // bytes to reach 20, and at offset 20 it skips none.
  void Align4() { Skip((4 - m_at % 4) % 4); }
  // A zero-terminated wide string.
  std::u16string Text() {
    std::u16string out;
    for (uint16_t c = U16(); ok && c != 0; c = U16()) out.push_back(static_cast<char16_t>(c));
    return out;
  }
  // A string, or 0xFFFF and an ordinal (*ordinal, else -1).
  std::u16string TextOrOrdinal(int32_t* ordinal) {
    *ordinal = -1;
    if (!Has(2)) return {};
    // The mark is only peeked at here. If it is absent, Text() must still read these two bytes as
    // the first character.
    if ((m_data[m_at] | m_data[m_at + 1] << 8) == kOrdinalMark) {
      m_at += 2;
      *ordinal = U16();
      return {};
    }
    return Text();
  }
  // Once false it stays false, and from then on the reads return 0 without moving, so callers may
  // test it after several reads.
  bool ok = true;

 private:
  bool Has(size_t n) {
    // m_at never passes m_size, so the subtraction cannot wrap, whereas m_at + n could for a huge
    // n.
    if (ok && n <= m_size - m_at) return true;
    ok = false;
    return false;
  }
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

struct CTemplateItem {
  // -1 marks an item that gets no control. Otherwise it is an index into kClassNames or a
  // predefined class atom.
  int code = -1;
  CGuiRect rect;
  uint32_t style = 0, exStyle = 0;
  int32_t id = 0;
  int32_t ordinal = -1;
  CWideStr text;
};

// The records of the template being read (one buffer for every window).
std::vector<CTemplateItem>& ItemBuffer() {
  static std::vector<CTemplateItem> items;
  return items;
}

// The text as the code page holds it in at most 260 bytes, back in wide characters.
CWideStr ThroughCodePage(const std::u16string& text) {
  char narrow[kTitleBytes];
  WideToAnsi(narrow, text.c_str(), kTitleBytes);
  char16_t wide[kTitleBytes];
  AnsiToWide(wide, narrow, kTitleBytes);
  return CWideStr(wide);
}

// The position in this table is the class code handed to CreateControl, so reordering the entries
// changes which control is made.
constexpr const char* kClassNames[] = {"msctls_trackbar32", "msctls_progress32", "SysTabControl32",
                                       "Tex",               "Video",             "AnimButton"};

// Folds only the ASCII letters, so the result does not depend on the locale. A shorter string
// differs at its terminator, which ends the loop before either string is overrun.
bool SameLetters(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
}

// The class code of a name, or -1 when the table lacks it.
int ClassCodeOfName(const std::u16string& name) {
  char narrow[kTitleBytes];
  WideToAnsi(narrow, name.c_str(), kTitleBytes);
  for (int code = 0; code < static_cast<int>(std::size(kClassNames)); ++code)
    if (SameLetters(narrow, kClassNames[code])) return code;
  return -1;
}

// The atoms Win32 predefines for dialog items: button, edit, static, list box, scroll bar and
// combo box. They lie far above the indices of kClassNames, so both kinds of code share one number
// space.
constexpr int kFirstAtom = 0x80, kLastAtom = 0x85;

}  // namespace

int CGuiWindow::CreateFromTemplate(const char* name, CGuiSkin* windowSkin) {
  std::string_view bytes;
  if (!name || !pal::ProgramResources().Find(pal::ResourceType::kDialog, std::string_view(name), &bytes)) {
    ItemBuffer().clear();
    return 0;
  }
  return CreateFromTemplateBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), windowSkin, name);
}

int CGuiWindow::CreateFromTemplate(uint32_t resourceId, CGuiSkin* windowSkin) {
  std::string_view bytes;
  if (!pal::ProgramResources().Find(pal::ResourceType::kDialog, resourceId, &bytes)) {
    ItemBuffer().clear();
    return 0;
  }
  // The longest result, "dialog 4294967295", takes 18 bytes with its terminator. The name is there
  // for the refusal message.
  char name[24];
  snprintf(name, sizeof name, "dialog %u", resourceId);
  return CreateFromTemplateBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), windowSkin, name);
}

// Clearing the style matters because CreateFromTemplateBytes turns away a window whose style is
// not 0.
int CGuiWindow::RefuseTemplate(const char* name, const char* reason) {
  style = 0;
  ItemBuffer().clear();
  return RefuseFile(name, "%s", reason);
}

int CGuiWindow::CreateFromTemplateBytes(const uint8_t* data, size_t size, CGuiSkin* windowSkin, const char* name) {
  std::vector<CTemplateItem>& items = ItemBuffer();
  items.clear();
  // A window that already has a style or children is left untouched.
  if (style != 0 || children.GetSize() > 0) return 0;
  if (!windowSkin) windowSkin = GetInterfaceSkin(0);
  CTemplateCursor in(data, size);
  // An extended template holds 0xFFFF in its second word, where a plain one has the high half of
  // its style. The bytes are tested directly so that the cursor stays at the start for either
  // layout.
  const bool extended = size >= 4 && (data[2] | data[3] << 8) == kOrdinalMark;
  uint32_t templateStyle = 0, exStyle = 0;
  if (extended) {
    in.Skip(8);  // version, signature, help id
    // The extended layout puts the extended style before the style; the plain layout has them the
    // other way round.
    exStyle = in.U32();
    templateStyle = in.U32();
  } else {
    templateStyle = in.U32();
    in.U32();  // exStyle, not used
  }
  const int count = in.U16();
  // Positions and sizes are signed 16-bit values: the word 0xFFF6 means -10, not 65526.
  const int x = static_cast<int16_t>(in.U16()), y = static_cast<int16_t>(in.U16());
  const int cx = static_cast<int16_t>(in.U16()), cy = static_cast<int16_t>(in.U16());
  // The template's bits cannot set kStyleOpened by themselves.
  style = templateStyle & ~kStyleOpened;
  const uint16_t menu = in.U16();
  if (menu != 0) return RefuseTemplate(name, "a dialog template with a menu");
  const uint16_t windowClass = in.U16();
  if (windowClass != 0) return RefuseTemplate(name, "a dialog template with a window class");
  const std::u16string titleText = in.Text();
  // The font fields are present only with this style bit. They are read just to move past them,
  // since the items start after them; the extended layout has 4 more bytes before the face name.
  if (templateStyle & kDsSetFont) {
    in.U16();
    if (extended) in.Skip(4);
    in.Text();
  }
  if (!in.ok) return RefuseTemplate(name, "a dialog template cut short");
  // An empty template title leaves the window's present title in place.
  if (!titleText.empty()) title = ThroughCodePage(titleText);
  CGuiRect screen;
  // Right and bottom are position plus size: x 10 with cx 100 gives a right edge of 110.
  TemplateToScreenRect(&screen, {x, y, x + cx, y + cy}, windowSkin, style);
  if (!Create(screen, windowSkin)) {
    style = 0;
    items.clear();
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    // Each item starts on a 4-byte boundary, while the strings and creation data before it can end
    // on any byte.
    in.Align4();
    CTemplateItem item;
    if (extended) {
      in.U32();  // help id
      item.exStyle = in.U32();
      item.style = in.U32();
    } else {
      item.style = in.U32();
      in.U32();
    }
    const int ix = static_cast<int16_t>(in.U16()), iy = static_cast<int16_t>(in.U16());
    const int icx = static_cast<int16_t>(in.U16()), icy = static_cast<int16_t>(in.U16());
    item.rect = {ix, iy, ix + icx, iy + icy};
    // Both layouts end up with a 16-bit id, so the extended id 0xFFFFFFFF becomes 65535, just as
    // the plain word 0xFFFF does.
    item.id = static_cast<int32_t>((extended ? in.U32() : in.U16()) & 0xFFFF);
    int32_t atom = -1;
    const std::u16string className = in.TextOrOrdinal(&atom);
    const std::u16string text = in.TextOrOrdinal(&item.ordinal);
    in.Skip(in.U16());  // creation data
    if (!in.ok) return RefuseTemplate(name, "a dialog item cut short");
    // An atom outside the known range only drops this item, while an unknown class name refuses
    // the template.
    if (atom >= 0)
      item.code = atom >= kFirstAtom && atom <= kLastAtom ? atom : -1;
    else if ((item.code = ClassCodeOfName(className)) < 0)
      return RefuseTemplate(name, "a dialog item of an unknown class");
    // An item that names its content by ordinal keeps an empty text.
    if (item.ordinal < 0) item.text = ThroughCodePage(text);
    // Holding back the extended items means that one cut short further on leaves none of them
    // created.
    if (extended)
      items.push_back(std::move(item));
    else if (item.code >= 0)
      CreateControl(item.code, item.rect, item.style, 0, item.id, item.ordinal, item.text);
  }
  for (const CTemplateItem& item : items)
    if (item.code >= 0) CreateControl(item.code, item.rect, item.style, item.exStyle, item.id, item.ordinal, item.text);
  // Combines two flags into 0 to 3, or -1 when no edge is given: an extended style of 0x2010 gives
  // 1, and 0x12010 gives 3.
  int edge = -1;
  if (extended && (exStyle & kExSlideEdgeGiven))
    edge = ((exStyle & kExSlideFar) ? 1 : 0) + ((exStyle & kExSlideSideways) ? 2 : 0);
  FinishCreate(edge);
  items.clear();
  // The result is the flag bit itself, so callers should test it for nonzero rather than compare
  // it with 1.
  return windowFlags & kWindowOpen;
}
