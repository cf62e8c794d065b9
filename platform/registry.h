// Settings keys and values in two roots: the user's write root and the shipped read root.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pal {

enum class RegRoot {
  kUser,     // the write root, in the user's settings folder
  kMachine,  // the read root, shipped in the program's settings folder
};

// Value types, numbered as the engine stores them.
enum RegType : uint32_t {
  kRegNone = 0,
  kRegString = 1,
  kRegBinary = 3,
  kRegDword = 4,
};

struct RegNode;

// An open key. Copies share the key; a key deleted while open reads as empty.
class RegKey {
 public:
  RegKey() = default;

  // Opens root\path ("A\B\C"; empty opens the root itself). `create` makes missing keys and
  // needs `write`. Names are compared without regard to ASCII case.
  static RegKey Open(RegRoot root, std::string_view path, bool write, bool create = false);
  RegKey OpenSub(std::string_view path, bool write, bool create = false) const;

  bool IsOpen() const { return node_ != nullptr; }
  bool IsWritable() const { return node_ && write_; }
  void Close();

  // Strings are code-page bytes without the terminator.
  bool Query(std::string_view name, uint32_t* type, std::string* data) const;
  bool QueryDword(std::string_view name, uint32_t* value) const;
  bool QueryString(std::string_view name, std::string* value) const;
  bool QueryBinary(std::string_view name, std::string* value) const;

  bool Set(std::string_view name, uint32_t type, std::string_view data);
  bool SetDword(std::string_view name, uint32_t value);
  bool SetString(std::string_view name, std::string_view value);
  bool SetBinary(std::string_view name, std::string_view value);

  bool DeleteValue(std::string_view name);
  // Deletes a direct sub-key that has no sub-keys of its own.
  bool DeleteSubKey(std::string_view name);

  // Enumeration by index, in the order the entries were first made (stable across runs).
  bool EnumValue(uint32_t index, std::string* name, uint32_t* type = nullptr) const;
  bool EnumSubKey(uint32_t index, std::string* name) const;

 private:
  RegKey(RegRoot root, std::shared_ptr<RegNode> node, bool write)
      : root_(root), node_(std::move(node)), write_(write) {}

  RegRoot root_ = RegRoot::kUser;
  std::shared_ptr<RegNode> node_;
  bool write_ = false;
};

// The files behind the roots: by default UserConfigFolder()/user.reg and
// ProgramFolder()/settings/machine.reg. Setting them (tests do) drops what was loaded.
void SetRegistryFiles(const std::string& userFile, const std::string& machineFile);
std::string RegistryFile(RegRoot root);

// Text form of a root, as saved; parsing refuses a damaged text.
std::string FormatRegistryText(RegRoot root);

// Where the line goes that tells of a settings file refused as damaged or unreadable: the file
// and the reason. Until one is set (and with null) it is written to stderr as "file: reason".
using RegistryRefusalSink = void (*)(const char* file, const char* reason);
void SetRegistryRefusalSink(RegistryRefusalSink sink);

}  // namespace pal
