// The settings roots kept as text files, saved atomically after every change.
#include "platform/registry.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/path.h"

namespace pal {

struct RegValue {
  std::string name;
  uint32_t type = kRegNone;
  std::string data;
};

struct RegNode {
  std::string name;
  RegNode* parent = nullptr;
  bool deleted = false;
  std::vector<RegValue> values;
  std::vector<std::shared_ptr<RegNode>> children;
};

namespace {

struct RootState {
  std::shared_ptr<RegNode> top;
  std::string file;
  bool fileSet = false;
};

std::mutex g_mutex;
RootState g_roots[2];

RootState& State(RegRoot root) { return g_roots[root == RegRoot::kUser ? 0 : 1]; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

std::string DefaultFile(RegRoot root) {
  if (root == RegRoot::kUser) return UserConfigFolder() + "/user.reg";
  return ProgramFolder() + "/settings/machine.reg";
}

RegNode* FindChild(RegNode* node, std::string_view name) {
  for (auto& c : node->children) {
    if (SameNoCase(c->name, name)) return c.get();
  }
  return nullptr;
}

std::shared_ptr<RegNode> FindChildShared(RegNode* node, std::string_view name) {
  for (auto& c : node->children) {
    if (SameNoCase(c->name, name)) return c;
  }
  return nullptr;
}

std::shared_ptr<RegNode> AddChild(RegNode* node, std::string_view name) {
  auto child = std::make_shared<RegNode>();
  child->name = std::string(name);
  child->parent = node;
  node->children.push_back(child);
  return child;
}

RegValue* FindValue(RegNode* node, std::string_view name) {
  for (auto& v : node->values) {
    if (SameNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

std::vector<std::string_view> SplitKeyPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('\\', pos);
    if (end == std::string_view::npos) end = path.size();
    if (end > pos) parts.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

std::string DwordBytes(uint32_t v) {
  char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
               static_cast<char>(v >> 24)};
  return std::string(b, 4);
}

// ---- text form ----

const char kHex[] = "0123456789abcdef";

void AppendQuoted(std::string& out, std::string_view codePageText) {
  out += '"';
  for (char c : CodePageToUtf8(codePageText)) {
    uint8_t b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendValue(std::string& out, const RegValue& v) {
  AppendQuoted(out, v.name);
  out += '=';
  if (v.type == kRegDword && v.data.size() == 4) {
    uint32_t d = 0;
    for (int i = 3; i >= 0; --i) d = d << 8 | static_cast<uint8_t>(v.data[i]);
    char buf[16];
    snprintf(buf, sizeof buf, "dword:%08x", d);
    out += buf;
  } else if (v.type == kRegString) {
    AppendQuoted(out, v.data);
  } else {
    char buf[24];
    snprintf(buf, sizeof buf, "hex(%u):", v.type);
    out += buf;
    for (size_t i = 0; i < v.data.size(); ++i) {
      if (i) out += ',';
      out += kHex[static_cast<uint8_t>(v.data[i]) >> 4];
      out += kHex[static_cast<uint8_t>(v.data[i]) & 15];
    }
  }
  out += '\n';
}

void AppendNode(std::string& out, const RegNode& node, const std::string& path) {
  if (!path.empty()) {
    out += "\n[";
    out += CodePageToUtf8(path);
    out += "]\n";
    for (const auto& v : node.values) AppendValue(out, v);
  }
  for (const auto& c : node.children) {
    AppendNode(out, *c, path.empty() ? c->name : path + "\\" + c->name);
  }
}

std::string FormatNode(const RegNode& top) {
  std::string out = "; vantorra settings: [key], then \"name\"=dword:hex, \"text\" or hex(type):bytes\n";
  for (const auto& v : top.values) AppendValue(out, v);
  AppendNode(out, top, std::string());
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted UTF-8 text at line[pos], leaving pos after the closing quote.
bool ParseQuoted(std::string_view line, size_t& pos, std::string* codePage) {
  if (pos >= line.size() || line[pos] != '"') return false;
  std::string utf8;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      *codePage = Utf8ToCodePage(utf8);
      return true;
    }
    if (c != '\\') {
      utf8 += c;
      continue;
    }
    if (++pos >= line.size()) return false;
    if (line[pos] == 'x') {
      if (pos + 2 >= line.size()) return false;
      int hi = HexDigit(line[pos + 1]), lo = HexDigit(line[pos + 2]);
      if (hi < 0 || lo < 0) return false;
      utf8 += static_cast<char>(hi << 4 | lo);
      pos += 2;
    } else if (line[pos] == '"' || line[pos] == '\\') {
      utf8 += line[pos];
    } else {
      return false;
    }
  }
  return false;
}

bool ParseHexBytes(std::string_view text, std::string* bytes) {
  bytes->clear();
  size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 1 >= text.size()) return false;
    int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    *bytes += static_cast<char>(hi << 4 | lo);
    pos += 2;
    if (pos < text.size() && text[pos++] != ',') return false;
  }
  return true;
}

bool ParseValue(std::string_view line, RegValue* v) {
  size_t pos = 0;
  if (!ParseQuoted(line, pos, &v->name) || pos >= line.size() || line[pos++] != '=') return false;
  std::string_view rest = line.substr(pos);
  if (rest.rfind("dword:", 0) == 0) {
    std::string_view digits = rest.substr(6);
    if (digits.size() != 8) return false;
    uint32_t d = 0;
    for (char c : digits) {
      int h = HexDigit(c);
      if (h < 0) return false;
      d = d << 4 | h;
    }
    v->type = kRegDword;
    v->data = DwordBytes(d);
    return true;
  }
  if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    v->type = kRegString;
    return ParseQuoted(rest, p, &v->data) && p == rest.size();
  }
  unsigned type = 0;
  int used = 0;
  std::string head(rest.substr(0, 16));
  if (sscanf(head.c_str(), "hex(%u):%n", &type, &used) != 1 || used == 0) return false;
  v->type = type;
  return ParseHexBytes(rest.substr(used), &v->data);
}

// Deeper paths are refused: saving walks the tree recursively and repeats each path.
constexpr size_t kMaxKeyDepth = 512;

// Null for a path deeper than kMaxKeyDepth.
RegNode* NodeForPath(RegNode* top, std::string_view path) {
  std::vector<std::string_view> parts = SplitKeyPath(path);
  if (parts.size() > kMaxKeyDepth) return nullptr;
  RegNode* node = top;
  for (auto part : parts) {
    RegNode* child = FindChild(node, part);
    node = child ? child : AddChild(node, part).get();
  }
  return node;
}

// Parses a whole root; on failure returns null and the number of the bad line.
std::shared_ptr<RegNode> ParseText(std::string_view text, int* badLine) {
  auto top = std::make_shared<RegNode>();
  RegNode* current = top.get();
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) {
        *badLine = number;
        return nullptr;
      }
      current = NodeForPath(top.get(), Utf8ToCodePage(line.substr(1, line.size() - 2)));
      if (!current) {
        *badLine = number;
        return nullptr;
      }
      continue;
    }
    RegValue v;
    if (!ParseValue(line, &v) || FindValue(current, v.name)) {
      *badLine = number;
      return nullptr;
    }
    current->values.push_back(std::move(v));
  }
  return top;
}

enum class FileRead { kMissing, kRead, kUnreadable };

FileRead ReadWholeFile(const std::string& path, std::string* text) {
  File f;
  if (!f.OpenNative(path, FileMode::kRead))
    return access(path.c_str(), F_OK) == 0 ? FileRead::kUnreadable : FileRead::kMissing;
  char buf[4096];
  int32_t n;
  while ((n = f.Read(buf, sizeof buf)) > 0) text->append(buf, static_cast<size_t>(n));
  return n < 0 ? FileRead::kUnreadable : FileRead::kRead;
}

RegistryRefusalSink g_refusalSink = nullptr;

void ReportRefusedSettings(const std::string& file, const std::string& reason) {
  if (g_refusalSink) {
    g_refusalSink(file.c_str(), reason.c_str());
  } else {
    fprintf(stderr, "%s: %s\n", file.c_str(), reason.c_str());
  }
}

// Loads a root on first use. A missing file is the normal first start; a damaged or unreadable
// one is kept aside as ".bad" so nothing is silently overwritten, and the root starts empty.
RegNode* Top(RegRoot root) {
  RootState& s = State(root);
  if (s.top) return s.top.get();
  if (!s.fileSet) s.file = DefaultFile(root);
  std::string text;
  FileRead read = ReadWholeFile(s.file, &text);
  int badLine = 0;
  if (read == FileRead::kRead) s.top = ParseText(text, &badLine);
  if (!s.top) {
    if (read != FileRead::kMissing) {
      std::string aside = s.file + ".bad";
      rename(s.file.c_str(), aside.c_str());
      std::string why =
          read == FileRead::kRead ? "damaged at line " + std::to_string(badLine) : "cannot be read";
      ReportRefusedSettings(s.file, why + "; kept as " + aside + ", using empty settings");
    }
    s.top = std::make_shared<RegNode>();
  }
  return s.top.get();
}

bool Save(RegRoot root) {
  RootState& s = State(root);
  std::string file = s.file;
  size_t slash = file.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeNativeFolders(file.substr(0, slash));
  if (WriteFileAtomic(file, FormatNode(*s.top))) return true;
  fprintf(stderr, "vantorra: cannot save settings file %s\n", file.c_str());
  return false;
}

void MarkDeleted(RegNode* node) {
  node->deleted = true;
  for (auto& c : node->children) MarkDeleted(c.get());
}

}  // namespace

RegKey RegKey::Open(RegRoot root, std::string_view path, bool write, bool create) {
  std::shared_ptr<RegNode> node;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    Top(root);
    node = State(root).top;
  }
  return RegKey(root, node, write).OpenSub(path, write, create);
}

RegKey RegKey::OpenSub(std::string_view path, bool write, bool create) const {
  if (!node_ || (create && !write)) return RegKey();
  std::lock_guard<std::mutex> lock(g_mutex);
  if (node_->deleted) return RegKey();
  std::shared_ptr<RegNode> node = node_;
  bool made = false;
  for (auto part : SplitKeyPath(path)) {
    std::shared_ptr<RegNode> child = FindChildShared(node.get(), part);
    if (!child) {
      if (!create) return RegKey();
      child = AddChild(node.get(), part);
      made = true;
    }
    node = child;
  }
  if (made) Save(root_);
  return RegKey(root_, node, write);
}

void RegKey::Close() { node_.reset(); }

bool RegKey::Query(std::string_view name, uint32_t* type, std::string* data) const {
  if (!node_) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (node_->deleted) return false;
  const RegValue* v = FindValue(node_.get(), name);
  if (!v) return false;
  if (type) *type = v->type;
  if (data) *data = v->data;
  return true;
}

bool RegKey::QueryDword(std::string_view name, uint32_t* value) const {
  uint32_t type;
  std::string data;
  if (!Query(name, &type, &data) || type != kRegDword || data.size() != 4) return false;
  *value = static_cast<uint8_t>(data[0]) | static_cast<uint8_t>(data[1]) << 8 |
           static_cast<uint8_t>(data[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(data[3])) << 24;
  return true;
}

bool RegKey::QueryString(std::string_view name, std::string* value) const {
  uint32_t type;
  if (!Query(name, &type, value) || type != kRegString) return false;
  size_t nul = value->find('\0');
  if (nul != std::string::npos) value->resize(nul);
  return true;
}

bool RegKey::QueryBinary(std::string_view name, std::string* value) const {
  uint32_t type;
  return Query(name, &type, value) && type == kRegBinary;
}

bool RegKey::Set(std::string_view name, uint32_t type, std::string_view data) {
  if (!IsWritable()) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (node_->deleted) return false;
  RegValue* v = FindValue(node_.get(), name);
  if (!v) {
    node_->values.push_back(RegValue{std::string(name), type, std::string(data)});
  } else {
    v->type = type;
    v->data = std::string(data);
  }
  return Save(root_);
}

bool RegKey::SetDword(std::string_view name, uint32_t value) { return Set(name, kRegDword, DwordBytes(value)); }
bool RegKey::SetString(std::string_view name, std::string_view value) { return Set(name, kRegString, value); }
bool RegKey::SetBinary(std::string_view name, std::string_view value) { return Set(name, kRegBinary, value); }

bool RegKey::DeleteValue(std::string_view name) {
  if (!IsWritable()) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = node_->values;
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (SameNoCase(it->name, name)) {
      values.erase(it);
      return Save(root_);
    }
  }
  return false;
}

bool RegKey::DeleteSubKey(std::string_view name) {
  if (!IsWritable()) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& children = node_->children;
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (!SameNoCase((*it)->name, name)) continue;
    if (!(*it)->children.empty()) return false;
    MarkDeleted(it->get());
    children.erase(it);
    return Save(root_);
  }
  return false;
}

bool RegKey::EnumValue(uint32_t index, std::string* name, uint32_t* type) const {
  if (!node_) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (node_->deleted || index >= node_->values.size()) return false;
  *name = node_->values[index].name;
  if (type) *type = node_->values[index].type;
  return true;
}

bool RegKey::EnumSubKey(uint32_t index, std::string* name) const {
  if (!node_) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (node_->deleted || index >= node_->children.size()) return false;
  *name = node_->children[index]->name;
  return true;
}

void SetRegistryRefusalSink(RegistryRefusalSink sink) { g_refusalSink = sink; }

void SetRegistryFiles(const std::string& userFile, const std::string& machineFile) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (RegRoot root : {RegRoot::kUser, RegRoot::kMachine}) {
    RootState& s = State(root);
    if (s.top) MarkDeleted(s.top.get());
    s.top.reset();
    s.file = root == RegRoot::kUser ? userFile : machineFile;
    s.fileSet = true;
  }
}

std::string RegistryFile(RegRoot root) {
  std::lock_guard<std::mutex> lock(g_mutex);
  RootState& s = State(root);
  return s.fileSet ? s.file : DefaultFile(root);
}

std::string FormatRegistryText(RegRoot root) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return FormatNode(*Top(root));
}

}  // namespace pal
