// Reading resource scripts: blocks, string tables and the version record.
#include "tools/rescomp/resource_script.h"

#include <map>
#include <utility>

#include "platform/code_page.h"
#include "platform/menu_resource.h"
#include "tools/rescomp/dialog_script.h"
#include "tools/rescomp/dialog_template.h"

namespace rescomp {
namespace {

// One token of a line: a word (keyword or number), a quoted text, or a comma.
struct Token {
  enum Kind { kWord, kText, kComma } kind;
  std::string value;  // a text's bytes after its escapes, still UTF-8
};

// Reads one script from top to bottom, a line at a time. Run picks a block by its keyword, and the
// block's method then pulls further lines with NextLine until it has consumed its own END, so
// control returns to Run just after the block. Finished blocks are appended to items_. A fault
// anywhere goes through Fail, which stops all further reading. Each method that reads lines has
// its own token vector, so the tokens passed in from the opening line stay valid meanwhile.
class Reader {
 public:
  Reader(std::string_view text, std::string_view name, std::vector<ScriptItem>* items, std::string* error)
      : text_(text), name_(name), items_(items), error_(error) {}

  bool Run() {
    std::vector<Token> tokens;
    while (NextLine(&tokens)) {
      if (tokens.empty()) continue;
      // Safe to take before the kind is checked, since the line has at least one token here.
      const std::string& keyword = tokens[0].value;
      if (tokens[0].kind != Token::kWord) return Fail("a block keyword was expected");
      if (keyword == "MENU") {
        if (!Menu(tokens)) return false;
        continue;
      }
      if (keyword == "DIALOGEX" || keyword == "DIALOG") {
        if (!Dialog(tokens)) return false;
        continue;
      }
      // MENU and dialog lines carry arguments and check them themselves; the other blocks have
      // their keyword alone on the line.
      if (tokens.size() > 1) return Fail("unexpected text after " + keyword);
      bool ok;
      if (keyword == "STRINGTABLE") {
        ok = StringTable();
      } else if (keyword == "VERSIONINFO") {
        ok = VersionInfo();
      } else {
        return Fail("unknown block " + keyword);
      }
      if (!ok) return false;
    }
    // NextLine gives false both at the end of the text and on a fault; failed_ tells them apart.
    return !failed_;
  }

 private:
  // Keeps only the first message, which names the line read last. It returns false so that callers
  // can write "return Fail(...)".
  bool Fail(const std::string& what) {
    if (!failed_) *error_ = std::string(name_) + ":" + std::to_string(line_) + ": " + what;
    failed_ = true;
    return false;
  }

  std::string Where() const { return std::string(name_) + ":" + std::to_string(line_); }

  // Splits the next line into tokens; false at the end of the text or on a fault.
  bool NextLine(std::vector<Token>* tokens) {
    // A blank or comment line gives true with no tokens, so callers have to skip empty lines
    // before they look at tokens[0].
    tokens->clear();
    if (failed_ || pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    // After a last line without '\n' this is one past the size, which the >= test above accepts as
    // the end.
    pos_ = end + 1;
    ++line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (c == ' ' || c == '\t') {
        // A '#' counts as a comment only as the first thing on a line; after a token it is an
        // ordinary word character.
        ++i;
      } else if (c == '#' && tokens->empty()) {
        break;
      } else if (c == ',') {
        tokens->push_back({Token::kComma, ","});
        ++i;
      } else if (c == '"') {
        std::string value;
        if (!QuotedText(line, &i, &value)) return false;
        tokens->push_back({Token::kText, std::move(value)});
      } else {
        // A word runs to the next blank, comma or quote, so "WS_CHILD|WS_VISIBLE" is one word,
        // while the same with spaces around the bar is three. The current character is none of
        // those separators, so the loop always advances.
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != '"') ++i;
        tokens->push_back({Token::kWord, std::string(line.substr(start, i - start))});
      }
    }
    return true;
  }

  // Enters with *i at the opening quote and leaves it just past the closing one. The text has to
  // end on its own line; a line break inside it is written as \n.
  bool QuotedText(std::string_view line, size_t* i, std::string* value) {
    for (size_t k = *i + 1; k < line.size(); ++k) {
      char c = line[k];
      if (c == '"') {
        *i = k + 1;
        return true;
      }
      if (c != '\\') {
        value->push_back(c);
        continue;
      }
      // A backslash as the last character of the line has nothing to escape and is reported as a
      // missing quote.
      if (++k >= line.size()) break;
      switch (line[k]) {
        case 'n': value->push_back('\n'); break;
        case 'r': value->push_back('\r'); break;
        case 't': value->push_back('\t'); break;
        case '"': value->push_back('"'); break;
        case '\\': value->push_back('\\'); break;
        default: return Fail(std::string("unknown escape \\") + line[k]);
      }
    }
    return Fail("text without its closing quote");
  }

  // Plain decimal only, without sign or 0x, unlike ScriptNumber. Ten digits cannot overflow the
  // 64-bit sum, and *value is untouched on failure.
  static bool Number(const Token& t, uint32_t maximum, uint32_t* value) {
    if (t.kind != Token::kWord || t.value.empty() || t.value.size() > 10) return false;
    uint64_t v = 0;
    for (char c : t.value) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (v > maximum) return false;
    *value = static_cast<uint32_t>(v);
    return true;
  }

  // A quoted "END" or an END followed by more tokens does not close a block.
  static bool IsEnd(const std::vector<Token>& tokens) {
    return tokens.size() == 1 && tokens[0].kind == Token::kWord && tokens[0].value == "END";
  }

  // For items known by id; their name stays empty, which CompileResources uses to tell them from
  // named ones.
  void Add(pal::ResourceType type, uint32_t id, std::string bytes, std::string where) {
    items_->push_back({{type, id, std::move(bytes)}, std::move(where)});
  }

  // Each line is an id and a quoted text with no comma between them, and becomes an item of its
  // own.
  bool StringTable() {
    std::vector<Token> tokens;
    while (NextLine(&tokens)) {
      if (tokens.empty()) continue;
      if (IsEnd(tokens)) return true;
      uint32_t id;
      if (!Number(tokens[0], 65535, &id)) return Fail("a string id from 0 to 65535 was expected");
      if (tokens.size() != 2 || tokens[1].kind != Token::kText)
        return Fail("one quoted text must follow the id");
      // The '?' put in for a missing character never reaches the output, because a lossy
      // conversion is refused.
      bool lossless = true;
      std::string bytes = pal::Utf8ToCodePage(tokens[1].value, '?', &lossless);
      if (!lossless) return Fail("string " + std::to_string(id) + " has characters the code page lacks");
      // Where() is taken here so that a duplicate is reported at the string's own line and not at
      // the head of the table.
      Add(pal::ResourceType::kString, id, std::move(bytes), Where());
    }
    // Reached when no line is left; if a fault was the cause, its message is already set.
    return failed_ ? false : Fail("STRINGTABLE without END");
  }

  // "KEY a, b, c, d" with four 16-bit parts, packed into the two version words.
  bool VersionLine(const std::vector<Token>& tokens, uint32_t* most, uint32_t* least) {
    uint32_t part[4];
    // Eight tokens are the key, four numbers and three commas: numbers sit at 1, 3, 5 and 7,
    // commas at 2, 4 and 6. "FILEVERSION 1, 2, 3, 4" gives 0x00010002 and 0x00030004.
    if (tokens.size() != 8) return Fail(tokens[0].value + " needs four numbers separated by commas");
    for (int k = 0; k < 4; ++k) {
      if (!Number(tokens[1 + 2 * k], 65535, &part[k]))
        return Fail("version parts are numbers from 0 to 65535");
      if (k < 3 && tokens[2 + 2 * k].kind != Token::kComma)
        return Fail("version parts are separated by commas");
    }
    *most = part[0] << 16 | part[1];
    *least = part[2] << 16 | part[3];
    return true;
  }

  bool VersionInfo() {
    // Kept from the opening line, because line_ moves on while the block is read.
    std::string where = Where();
    pal::FixedVersion v;
    bool haveFile = false, haveProduct = false;
    std::vector<Token> tokens;
    while (NextLine(&tokens)) {
      if (tokens.empty()) continue;
      if (IsEnd(tokens)) {
        if (!haveFile || !haveProduct) return Fail("VERSIONINFO needs FILEVERSION and PRODUCTVERSION");
        // The id is fixed, so a second VERSIONINFO block, even in another script, is refused as a
        // duplicate by CompileResources.
        Add(pal::ResourceType::kVersion, pal::kVersionResourceId, pal::EncodeFixedVersion(v), where);
        return true;
      }
      const std::string& key = tokens[0].value;
      // Once the flag is set a repeated key no longer matches and falls through to the error
      // below.
      if (tokens[0].kind == Token::kWord && key == "FILEVERSION" && !haveFile) {
        if (!VersionLine(tokens, &v.fileMost, &v.fileLeast)) return false;
        haveFile = true;
      } else if (tokens[0].kind == Token::kWord && key == "PRODUCTVERSION" && !haveProduct) {
        if (!VersionLine(tokens, &v.productMost, &v.productLeast)) return false;
        haveProduct = true;
      } else {
        return Fail("unknown or repeated VERSIONINFO line " + key);
      }
    }
    return failed_ ? false : Fail("VERSIONINFO without END");
  }

  // "MENU id", then its items up to END.
  bool Menu(const std::vector<Token>& tokens) {
    uint32_t id;
    if (tokens.size() != 2 || !Number(tokens[1], 65535, &id)) return Fail("MENU needs an id from 0 to 65535");
    // The place of the MENU line, taken before MenuItems reads on.
    std::string where = Where();
    pal::MenuTree tree;
    if (!MenuItems(&tree.items, 1)) return false;
    Add(pal::ResourceType::kMenu, id, pal::EncodeMenu(tree), where);
    return true;
  }

  // Like the string table, it refuses a text that the code page cannot hold in full.
  bool MenuText(const Token& token, std::string* bytes) {
    bool lossless = true;
    *bytes = pal::Utf8ToCodePage(token.value, '?', &lossless);
    return lossless || Fail("a menu text has characters the code page lacks");
  }

  // Flags after an item: CHECKED, GRAYED, INACTIVE, MENUBARBREAK, each after a comma.
  bool MenuFlags(const std::vector<Token>& tokens, size_t from, pal::MenuEntry* e) {
    // Steps over pairs of a comma and a flag, starting at the comma. With from equal to the token
    // count there are no flags, which is fine. Several flags add up in e.
    for (size_t k = from; k < tokens.size(); k += 2) {
      if (tokens[k].kind != Token::kComma || k + 1 >= tokens.size()) return Fail("menu flags follow commas");
      const std::string& flag = tokens[k + 1].value;
      if (flag == "CHECKED") e->state |= pal::kMenuStateChecked;
      else if (flag == "GRAYED") e->state |= pal::kMenuStateGrayed;
      else if (flag == "INACTIVE") e->state |= pal::kMenuStateDisabled;
      else if (flag == "MENUBARBREAK") e->type |= pal::kMenuTypeBarBreak;
      else return Fail("unknown menu flag " + flag);
    }
    return true;
  }

  // POPUP "text" [, flags] with its items up to END; MENUITEM "text", id [, flags];
  // MENUITEM SEPARATOR.
  bool MenuItems(std::vector<pal::MenuEntry>* items, int depth) {
    // The top level is depth 1 and each POPUP adds one. The limit also bounds the recursion,
    // whatever the script holds.
    if (depth > pal::kMaxMenuDepth) return Fail("menus nested too deep");
    std::vector<Token> tokens;
    while (NextLine(&tokens)) {
      if (tokens.empty()) continue;
      if (IsEnd(tokens)) return true;
      pal::MenuEntry e;
      const std::string& key = tokens[0].value;
      if (tokens[0].kind == Token::kWord && key == "POPUP") {
        if (tokens.size() < 2 || tokens[1].kind != Token::kText) return Fail("POPUP needs a quoted text");
        if (!MenuText(tokens[1], &e.text) || !MenuFlags(tokens, 2, &e)) return false;
        e.hasSubmenu = true;
        // The nested call consumes the popup's END, so the next line read here belongs to this
        // level again. An END left out of a popup thus shows up as a missing END of the outer
        // menu.
        if (!MenuItems(&e.submenu.items, depth + 1)) return false;
      } else if (tokens[0].kind == Token::kWord && key == "MENUITEM") {
        if (tokens.size() == 2 && tokens[1].kind == Token::kWord && tokens[1].value == "SEPARATOR") {
          e.type = pal::kMenuTypeSeparator;
        } else {
          // The size is tested first so that the indexing is valid, and Number stores the id as
          // part of the condition.
          if (tokens.size() < 4 || tokens[1].kind != Token::kText || tokens[2].kind != Token::kComma ||
              !Number(tokens[3], 65535, &e.id))
            return Fail("MENUITEM needs a quoted text, a comma and an id from 0 to 65535");
          if (!MenuText(tokens[1], &e.text) || !MenuFlags(tokens, 4, &e)) return false;
        }
      } else {
        return Fail("POPUP, MENUITEM or END was expected");
      }
      items->push_back(std::move(e));
    }
    return failed_ ? false : Fail("MENU without END");
  }

  // The tokens after the first, split at commas: each field a quoted text or words.
  struct Field {
    bool isText = false;
    std::string value;  // a text's bytes, or the words joined by spaces
  };
  // Example: the tokens of "CONTROL "OK", 1, BUTTON, WS_CHILD | WS_VISIBLE" give the four fields
  // OK (a text), "1", "BUTTON" and "WS_CHILD | WS_VISIBLE". Two commas in a row, or a field that
  // mixes a quoted text with anything else, give false.
  static bool Fields(const std::vector<Token>& tokens, std::vector<Field>* fields) {
    fields->assign(1, Field{});
    // Tracks whether the current field has received a token. Its value cannot tell, since a quoted
    // "" is a valid field with an empty value.
    bool empty = true;
    for (size_t k = 1; k < tokens.size(); ++k) {
      Field& f = fields->back();
      if (tokens[k].kind == Token::kComma) {
        if (empty) return false;
        fields->push_back(Field{});
        empty = true;
      } else if (tokens[k].kind == Token::kText) {
        if (!empty) return false;
        f.isText = true;
        f.value = tokens[k].value;
        empty = false;
      } else {
        if (f.isText) return false;
        if (!f.value.empty()) f.value += ' ';
        f.value += tokens[k].value;
        empty = false;
      }
    }
    // Drops the field opened by a trailing comma, or the initial one when the line is a keyword
    // alone.
    if (empty) fields->pop_back();
    return !fields->empty() || tokens.size() == 1;
  }

  // Takes what ScriptNumber takes, so hex and negative coordinates work; a quoted number is
  // refused.
  bool Number16(const Field& f, const char* what, int16_t* out) {
    int64_t v = 0;
    if (f.isText || !ScriptNumber(f.value, -32768, 32767, &v))
      return Fail(std::string(what) + " must be a number from -32768 to 32767");
    *out = static_cast<int16_t>(v);
    return true;
  }

  // *out is changed only when the whole expression is known.
  bool Style(const Field& f, uint32_t* out) {
    std::string unknown;
    if (f.isText || !StyleExpression(f.value, out, &unknown)) return Fail("unknown style " + unknown);
    return true;
  }

  // Goes to UTF-16, so there is no code page check as there is for menu texts and strings.
  bool WideText(const Field& f, std::u16string* out) {
    if (!f.isText) return Fail("a quoted text was expected");
    *out = pal::Utf8ToUtf16(f.value);
    return true;
  }

  // Reads four fields from at on; the caller must have checked that they exist. The first bad one
  // stops the chain and is the one named in the message.
  bool Rect(const std::vector<Field>& f, size_t at, int16_t* x, int16_t* y, int16_t* cx, int16_t* cy) {
    return Number16(f[at], "x", x) && Number16(f[at + 1], "y", y) && Number16(f[at + 2], "width", cx) &&
           Number16(f[at + 3], "height", cy);
  }

  // DIALOGEX name x, y, cx, cy (or DIALOG), its lines, END. The name is a number (the id) or a
  // word of letters, digits and "_".
  bool Dialog(const std::vector<Token>& tokens) {
    DialogTemplate dialog;
    dialog.extended = tokens[0].value == "DIALOGEX";
    if (tokens.size() < 2 || tokens[1].kind != Token::kWord) return Fail(tokens[0].value + " needs a name or id");
    // Fields skips the first token it is given. With the keyword removed that token is the name,
    // which is why no comma stands between the name and x: "DIALOGEX 101 0, 0, 200, 100".
    std::vector<Token> rest(tokens.begin() + 1, tokens.end());
    std::vector<Field> f;
    if (!Fields(rest, &f) || f.size() != 4) return Fail(tokens[0].value + " needs a name, then x, y, width, height");
    if (!Rect(f, 0, &dialog.x, &dialog.y, &dialog.cx, &dialog.cy)) return false;
    std::string where = Where();
    uint32_t id = 0;
    std::string name;
    // A number in range becomes the id and leaves name empty; otherwise the word is the name and
    // id stays 0.
    if (!Number(tokens[1], 65535, &id)) {
      name = tokens[1].value;
      for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
          return Fail("a dialog name holds letters, digits and _");
    }
    if (!DialogLines(&dialog)) return false;
    // Pushed directly because Add has no parameter for the name.
    items_->push_back({{pal::ResourceType::kDialog, id, EncodeDialogTemplate(dialog), name}, where});
    return true;
  }

  bool DialogLines(DialogTemplate* dialog) {
    std::vector<Token> tokens;
    while (NextLine(&tokens)) {
      if (tokens.empty()) continue;
      if (IsEnd(tokens)) return true;
      const std::string& key = tokens[0].value;
      std::vector<Field> f;
      // A keyword without any field is refused here, so the branches below can count on f[0].
      if (tokens[0].kind != Token::kWord || !Fields(tokens, &f) || f.empty())
        return Fail("STYLE, EXSTYLE, CAPTION, FONT, CONTROL or END was expected");
      if (key == "STYLE" && f.size() == 1) {
        uint32_t style = 0;
        if (!Style(f[0], &style)) return false;
        // STYLE replaces the earlier style but keeps the font bit, so FONT and STYLE may come in
        // either order: after FONT, "STYLE WS_CHILD" gives 0x40000040. Without this the font block
        // would be left out of the template.
        dialog->style = (dialog->style & kDialogSetFont) | style;
      } else if (key == "EXSTYLE" && f.size() == 1) {
        if (!Style(f[0], &dialog->exStyle)) return false;
      } else if (key == "CAPTION" && f.size() == 1) {
        if (!WideText(f[0], &dialog->title)) return false;
      } else if (key == "FONT") {
        if (!Font(f, dialog)) return false;
      } else if (key == "CONTROL") {
        if (!Control(f, dialog)) return false;
      } else {
        return Fail("unknown or malformed dialog line " + key);
      }
    }
    return failed_ ? false : Fail("DIALOG without END");
  }

  // FONT size, "face" [, weight, italic, charset]
  bool Font(const std::vector<Field>& f, DialogTemplate* dialog) {
    // v[0] holds the size first and is used again for the weight below.
    int64_t v[3] = {};
    if ((f.size() != 2 && f.size() != 5) || f[0].isText || !ScriptNumber(f[0].value, 0, 65535, &v[0]))
      return Fail("FONT needs a size, a quoted face and optionally weight, italic and charset");
    dialog->pointSize = static_cast<uint16_t>(v[0]);
    if (!WideText(f[1], &dialog->face)) return false;
    if (f.size() == 5) {
      // The limits match the widths of the fields, so the casts below lose nothing.
      const int64_t limits[3] = {65535, 255, 255};
      for (int k = 0; k < 3; ++k)
        if (f[2 + k].isText || !ScriptNumber(f[2 + k].value, 0, limits[k], &v[k]))
          return Fail("FONT weight, italic and charset are numbers");
      dialog->weight = static_cast<uint16_t>(v[0]);
      dialog->italic = static_cast<uint8_t>(v[1]);
      dialog->charset = static_cast<uint8_t>(v[2]);
    }
    // Makes EncodeDialogTemplate write the font block; the script need not name DS_SETFONT itself.
    dialog->style |= kDialogSetFont;
    return true;
  }

  // CONTROL title, id, class, style, x, y, cx, cy [, exStyle]: the title a quoted text or an
  // ordinal, the class a quoted name, a standard class word or an atom.
  bool Control(const std::vector<Field>& f, DialogTemplate* dialog) {
    // Checked before anything else, since the code below indexes fields 0 to 7 freely and field 8
    // only when there are nine.
    if (f.size() != 8 && f.size() != 9)
      return Fail("CONTROL needs title, id, class, style, x, y, width, height and optionally exStyle");
    DialogItem item;
    int64_t v = 0;
    // Quotes decide the meaning: "5" in quotes is the text 5, a bare 5 is ordinal 5.
    if (f[0].isText) {
      item.title = pal::Utf8ToUtf16(f[0].value);
    } else if (ScriptNumber(f[0].value, 0, 65535, &v)) {
      item.titleIsOrdinal = true;
      item.titleOrdinal = static_cast<uint16_t>(v);
    } else {
      return Fail("a control title is a quoted text or an ordinal from 0 to 65535");
    }
    // -1 is allowed as a way to write 0xFFFFFFFF; the plain layout then keeps 0xFFFF of it.
    if (f[1].isText || !ScriptNumber(f[1].value, -1, 0xFFFFFFFF, &v)) return Fail("a control id is a number");
    item.id = static_cast<uint32_t>(v);
    if (f[2].isText) {
      // A quoted class is taken as a name even if it spells a standard word, so "BUTTON" in quotes
      // is written as text and the bare word as atom 0x80.
      item.className = pal::Utf8ToUtf16(f[2].value);
    } else if (StandardClassAtom(f[2].value) >= 0) {
      item.classIsAtom = true;
      item.classAtom = static_cast<uint16_t>(StandardClassAtom(f[2].value));
    } else if (ScriptNumber(f[2].value, 0, 65535, &v)) {
      item.classIsAtom = true;
      item.classAtom = static_cast<uint16_t>(v);
    } else {
      return Fail("a control class is a quoted name, a class word or an atom");
    }
    if (!Style(f[3], &item.style) || !Rect(f, 4, &item.x, &item.y, &item.cx, &item.cy)) return false;
    if (f.size() == 9 && !Style(f[8], &item.exStyle)) return false;
    // The template stores its item count in 16 bits, so one more would wrap to 0.
    if (dialog->items.size() >= 65535) return Fail("too many controls");
    dialog->items.push_back(std::move(item));
    return true;
  }

  // Views of the caller's text and script name, which must outlive the Reader. Items get their own
  // copies, so they do not depend on either afterwards.
  std::string_view text_;
  std::string_view name_;
  std::vector<ScriptItem>* items_;
  std::string* error_;
  size_t pos_ = 0;
  // Lines read so far, which makes it the 1-based number of the current line.
  int line_ = 0;
  // Stays set once a fault is found; NextLine then gives no more lines, and the enclosing blocks
  // unwind with false.
  bool failed_ = false;
};

const char* KindName(pal::ResourceType type) {
  switch (type) {
    case pal::ResourceType::kString: return "string";
    case pal::ResourceType::kVersion: return "version record";
    case pal::ResourceType::kDialog: return "dialog";
    case pal::ResourceType::kMenu: return "menu";
  }
  // For a value outside the cases above, so that a message can still be formed.
  return "resource";
}

}  // namespace

// Appends to *items, so calls for several scripts add up. After a fault the items of blocks read
// before it remain in the list, and *error is set only then.
bool ParseResourceScript(std::string_view text, std::string_view name, std::vector<ScriptItem>* items,
                         std::string* error) {
  return Reader(text, name, items, error).Run();
}

// Refuses duplicates before building the blob. Ids and names are tracked separately, each together
// with the type, so string 1 and menu 1 can coexist. The maps point into items, which stays
// unchanged throughout.
bool CompileResources(const std::vector<ScriptItem>& items, std::string* blob, std::string* error) {
  std::map<std::pair<uint32_t, uint32_t>, const ScriptItem*> seen;
  std::map<std::pair<uint32_t, std::string>, const ScriptItem*> seenNames;
  std::vector<pal::ResourceItem> plain;
  for (const ScriptItem& s : items) {
    if (!s.item.name.empty()) {
      std::string upper = s.item.name;
      // Names are compared without regard to case: "About" and "ABOUT" count as the same dialog.
      // ASCII is enough, as Dialog admits no other letters. The item itself keeps its spelling.
      for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      // emplace leaves an existing entry alone, so on a clash it points at the first definition,
      // whose place goes into the message.
      auto [it, fresh] = seenNames.emplace(std::make_pair(static_cast<uint32_t>(s.item.type), upper), &s);
      if (!fresh) {
        *error = s.where + ": " + KindName(s.item.type) + " " + s.item.name + " is defined twice (first at " +
                 it->second->where + ")";
        return false;
      }
      plain.push_back(s.item);
      continue;
    }
    auto key = std::make_pair(static_cast<uint32_t>(s.item.type), s.item.id);
    auto [it, fresh] = seen.emplace(key, &s);
    if (!fresh) {
      *error = s.where + ": " + KindName(s.item.type) + " " + std::to_string(s.item.id) +
               " is defined twice (first at " + it->second->where + ")";
      return false;
    }
    plain.push_back(s.item);
  }
  // The list is a local copy and is not needed again, so it is handed over by move.
  if (!pal::BuildResourceBlob(std::move(plain), blob)) {
    *error = "resources could not be put together";
    return false;
  }
  return true;
}

}  // namespace rescomp
