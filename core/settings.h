// The two settings roots and the rule by which every subsystem reads its settings.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/registry.h"

// The settings key of the program under the two roots.
constexpr char kSettingsKeyPath[] = "Software\\Tessarine\\Vantorra\\Demo";

// Opens the write root (the user's, full access, created when missing) and the read root (the
// shipped one, read-only) on the settings key; the start-up step and its clean-up.
void OpenSettingsRoots(const char* settingsKey = kSettingsKeyPath);
void CloseSettingsRoots();
const pal::RegKey& SettingsWriteRoot();
const pal::RegKey& SettingsReadRoot();

// One sub-key (such as "Sound") open under both roots: under the read root with read access,
// under the write root with full access (created when missing). A value is read from the write
// root, else from the read root; the Read forms write the default of a value that neither has
// to the write root and use it.
class CSettingsKey {
 public:
  CSettingsKey() = default;
  explicit CSettingsKey(const char* subKey) { Open(subKey); }

  // 1 when the write-root key is open.
  int Open(const char* subKey);
  void Close();

  uint32_t ReadDword(const char* name, uint32_t defaultValue);
  CNarrowStr ReadString(const char* name, const char* defaultValue);

  // The value from the write root, else the read root; 0 when neither has it.
  int QueryDword(const char* name, uint32_t* value) const;
  int QueryString(const char* name, CNarrowStr* value) const;

  // 1 when a value of that name (without regard to case) is met walking the positions of the
  // values: each position from the write root, or from the read root where the write root has
  // no value at it, until both run out.
  int FindValueByPosition(const char* name) const;

  int WriteDword(const char* name, uint32_t value);
  int WriteString(const char* name, const char* value);

  const pal::RegKey& WriteKey() const { return m_write; }
  const pal::RegKey& ReadKey() const { return m_read; }

 private:
  pal::RegKey m_write;
  pal::RegKey m_read;
};
