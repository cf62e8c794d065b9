// Reading resource scripts: blocks, string tables and the version record.
#include "tools/rescomp/resource_script.h"

#include <map>
#include <utility>

#include "platform/code_page.h"
#include "platform/menu_resource.h"

namespace rescomp {
namespace {

// One token of a line: a word (keyword or number), a quoted text, or a comma.
struct Token {
  enum Kind { kWord, kText, kComma } kind;
  std::string value;  // a text's bytes after its escapes, still UTF-8
};

class Reader {
 public:
  Reader(std::string_view text, std::string_view name, std::vector<ScriptItem>* items, std::string* error)
      : text_(text), name_(name), items_(items), error_(error) {}

  bool Run() {
    std::vector<Token> tokens;
    while (NextLine(&tokens)) {
      if (tokens.empty()) continue;
      const std::string& keyword = tokens[0].value;
      if (tokens[0].kind != Token::kWord) return Fail("a block keyword was expected");
      if (keyword == "MENU") {
        if (!Menu(tokens)) return false;
        continue;
      }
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
    return !failed_;
  }

 private:
  bool Fail(const std::string& what) {
    if (!failed_) *error_ = std::string(name_) + ":" + std::to_string(line_) + ": " + what;
    failed_ = true;
    return false;
  }

  std::string Where() const { return std::string(name_) + ":" + std::to_string(line_); }

  // Splits the next line into tokens; false at the end of the text or on a fault.
  bool NextLine(std::vector<Token>* tokens) {
    tokens->clear();
    if (failed_ || pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (c == ' ' || c == '\t') {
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
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != '"') ++i;
        tokens->push_back({Token::kWord, std::string(line.substr(start, i - start))});
      }
    }
    return true;
  }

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

  static bool IsEnd(const std::vector<Token>& tokens) {
    return tokens.size() == 1 && tokens[0].kind == Token::kWord && tokens[0].value == "END";
  }

  void Add(pal::ResourceType type, uint32_t id, std::string bytes, std::string where) {
    items_->push_back({{type, id, std::move(bytes)}, std::move(where)});
  }

  bool StringTable() {
    std::vector<Token> tokens;
    while (NextLine(&tokens)) {
      if (tokens.empty()) continue;
      if (IsEnd(tokens)) return true;
      uint32_t id;
      if (!Number(tokens[0], 65535, &id)) return Fail("a string id from 0 to 65535 was expected");
      if (tokens.size() != 2 || tokens[1].kind != Token::kText)
        return Fail("one quoted text must follow the id");
      bool lossless = true;
      std::string bytes = pal::Utf8ToCodePage(tokens[1].value, '?', &lossless);
      if (!lossless) return Fail("string " + std::to_string(id) + " has characters the code page lacks");
      Add(pal::ResourceType::kString, id, std::move(bytes), Where());
    }
    return failed_ ? false : Fail("STRINGTABLE without END");
  }

  // "KEY a, b, c, d" with four 16-bit parts, packed into the two version words.
  bool VersionLine(const std::vector<Token>& tokens, uint32_t* most, uint32_t* least) {
    uint32_t part[4];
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
    std::string where = Where();
    pal::FixedVersion v;
    bool haveFile = false, haveProduct = false;
    std::vector<Token> tokens;
    while (NextLine(&tokens)) {
      if (tokens.empty()) continue;
      if (IsEnd(tokens)) {
        if (!haveFile || !haveProduct) return Fail("VERSIONINFO needs FILEVERSION and PRODUCTVERSION");
        Add(pal::ResourceType::kVersion, pal::kVersionResourceId, pal::EncodeFixedVersion(v), where);
        return true;
      }
      const std::string& key = tokens[0].value;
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
    std::string where = Where();
    pal::MenuTree tree;
    if (!MenuItems(&tree.items, 1)) return false;
    Add(pal::ResourceType::kMenu, id, pal::EncodeMenu(tree), where);
    return true;
  }

  bool MenuText(const Token& token, std::string* bytes) {
    bool lossless = true;
    *bytes = pal::Utf8ToCodePage(token.value, '?', &lossless);
    return lossless || Fail("a menu text has characters the code page lacks");
  }

  // Flags after an item: CHECKED, GRAYED, INACTIVE, MENUBARBREAK, each after a comma.
  bool MenuFlags(const std::vector<Token>& tokens, size_t from, pal::MenuEntry* e) {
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
        if (!MenuItems(&e.submenu.items, depth + 1)) return false;
      } else if (tokens[0].kind == Token::kWord && key == "MENUITEM") {
        if (tokens.size() == 2 && tokens[1].kind == Token::kWord && tokens[1].value == "SEPARATOR") {
          e.type = pal::kMenuTypeSeparator;
        } else {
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

  std::string_view text_;
  std::string_view name_;
  std::vector<ScriptItem>* items_;
  std::string* error_;
  size_t pos_ = 0;
  int line_ = 0;
  bool failed_ = false;
};

const char* KindName(pal::ResourceType type) {
  switch (type) {
    case pal::ResourceType::kString: return "string";
    case pal::ResourceType::kVersion: return "version record";
    case pal::ResourceType::kDialog: return "dialog";
    case pal::ResourceType::kMenu: return "menu";
  }
  return "resource";
}

}  // namespace

bool ParseResourceScript(std::string_view text, std::string_view name, std::vector<ScriptItem>* items,
                         std::string* error) {
  return Reader(text, name, items, error).Run();
}

bool CompileResources(const std::vector<ScriptItem>& items, std::string* blob, std::string* error) {
  std::map<std::pair<uint32_t, uint32_t>, const ScriptItem*> seen;
  std::vector<pal::ResourceItem> plain;
  for (const ScriptItem& s : items) {
    auto key = std::make_pair(static_cast<uint32_t>(s.item.type), s.item.id);
    auto [it, fresh] = seen.emplace(key, &s);
    if (!fresh) {
      *error = s.where + ": " + KindName(s.item.type) + " " + std::to_string(s.item.id) +
               " is defined twice (first at " + it->second->where + ")";
      return false;
    }
    plain.push_back(s.item);
  }
  if (!pal::BuildResourceBlob(std::move(plain), blob)) {
    *error = "resources could not be put together";
    return false;
  }
  return true;
}

}  // namespace rescomp
