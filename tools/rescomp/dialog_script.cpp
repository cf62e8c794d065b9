// Numbers, style constants and class words of dialog blocks.
#include "tools/rescomp/dialog_script.h"

#include <cstring>

namespace rescomp {
namespace {

// Turns the words of a dialog block into numbers. A style expression is cut at each "|"; a part is
// tried as a number first and then looked up by name in a table of constants, and the results are
// ORed into one 32-bit value. Class words go through a second, smaller table. Both lookups are
// linear and compare the exact, case-sensitive spelling. No state is kept between calls, and the
// two parsing functions write their value only when they succeed.
struct NamedStyle {
  const char* name;
  uint32_t value;
};

// Values may repeat, because a bit's meaning depends on the control it is applied to: WS_GROUP and
// WS_MINIMIZEBOX are both 0x00020000. The low BS_ values are kinds rather than single bits, so
// BS_DEFPUSHBUTTON | BS_CHECKBOX gives 0x3, which is BS_AUTOCHECKBOX. Entries of value 0, such as
// SS_LEFT, add no bits but must be listed for the name to be accepted.
constexpr NamedStyle kStyles[] = {
    {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000}, {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000}, {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000}, {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000}, {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000}, {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000}, {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_TOPMOST", 0x8}, {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80},
    {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTROLPARENT", 0x10000}, {"WS_EX_STATICEDGE", 0x20000},
    {"DS_ABSALIGN", 0x1}, {"DS_SYSMODAL", 0x2}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_3DLOOK", 0x4},
    {"DS_FIXEDSYS", 0x8}, {"DS_NOFAILCREATE", 0x10}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
    {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20}, {"BS_ICON", 0x40},
    {"BS_BITMAP", 0x80}, {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400},
    {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00}, {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKRECT", 0x4},
    {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_BITMAP", 0xE}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100},
    {"SS_CENTERIMAGE", 0x200}, {"SS_SUNKEN", 0x1000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
    {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
    {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
    {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
    {"LBS_NODATA", 0x2000}, {"LBS_NOSEL", 0x4000},
    {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400}, {"CBS_DISABLENOSCROLL", 0x800},
    {"SBS_HORZ", 0x0}, {"SBS_VERT", 0x1}, {"SBS_TOPALIGN", 0x2}, {"SBS_LEFTALIGN", 0x2},
    {"SBS_BOTTOMALIGN", 0x4}, {"SBS_RIGHTALIGN", 0x4},
    {"TBS_AUTOTICKS", 0x1}, {"TBS_VERT", 0x2}, {"TBS_HORZ", 0x0}, {"TBS_NOTICKS", 0x10},
    {"PBS_SMOOTH", 0x1}, {"PBS_VERTICAL", 0x4},
    {"TCS_TABS", 0x0}, {"TCS_BUTTONS", 0x100}, {"TCS_MULTILINE", 0x200},
};

struct NamedClass {
  const char* name;
  int atom;
};

constexpr NamedClass kClasses[] = {{"BUTTON", 0x80},    {"EDIT", 0x81},      {"STATIC", 0x82},
                                   {"LISTBOX", 0x83},   {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};

// The result is a view into the same characters, so it lives only as long as they do. Blanks alone
// become an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Takes the sign off first, then the 0x prefix, then adds up the digits, so "-0x10" gives -16. On
// failure *value keeps what it had.
bool ScriptNumber(std::string_view word, int64_t minimum, int64_t maximum, int64_t* value) {
  bool negative = false;
  if (!word.empty() && word[0] == '-') {
    negative = true;
    word.remove_prefix(1);
  }
  int base = 10;
  // More than two characters are required, so a bare "0x" stays decimal and fails at its 'x'.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  // Ten digits at most, leading zeros included, keep the sum from overflowing: even in hex it
  // stays below 16^10, which is 2^40. An empty word or a lone "-" ends here too.
  if (word.empty() || word.size() > 10) return false;
  int64_t v = 0;
  for (char c : word) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    v = v * base + digit;
  }
  if (negative) v = -v;
  // Checked after the sign is applied, so the limits are those of the signed number.
  if (v < minimum || v > maximum) return false;
  *value = v;
  return true;
}

// "WS_CHILD | WS_VISIBLE | 0x3" gives 0x40000000 | 0x10000000 | 0x3 = 0x50000003.
bool StyleExpression(std::string_view expression, uint32_t* value, std::string* unknown) {
  uint32_t out = 0;
  while (true) {
    const size_t bar = expression.find('|');
    // For the last part bar is npos, and substr then takes all that is left.
    const std::string_view part = Trim(expression.substr(0, bar));
    int64_t number = 0;
    bool known = ScriptNumber(part, 0, 0xFFFFFFFF, &number);
    if (known) out |= static_cast<uint32_t>(number);
    for (const NamedStyle& style : kStyles) {
      if (known) break;
      if (part == style.name) {
        out |= style.value;
        known = true;
      }
    }
    // An empty part, as in "WS_CHILD |", is neither a number nor a name, so it fails as well, with
    // an empty *unknown.
    if (!known) {
      *unknown = std::string(part);
      return false;
    }
    if (bar == std::string_view::npos) break;
    expression.remove_prefix(bar + 1);
  }
  *value = out;
  return true;
}

// The match is exact: "button" gives -1, and the caller may then try the word as a number.
int StandardClassAtom(std::string_view word) {
  for (const NamedClass& c : kClasses)
    if (word == c.name) return c.atom;
  return -1;
}

}  // namespace rescomp
