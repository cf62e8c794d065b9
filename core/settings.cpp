// The settings roots over the registry stand-in, and the write-root-first read rule.
#include "core/settings.h"

#include <string>

#include "core/name_hash.h"
#include "core/refused_file.h"

namespace {

// Opened at start-up and closed at exit; the keys themselves are only handles.
pal::RegKey* g_writeRoot = nullptr;
pal::RegKey* g_readRoot = nullptr;

// Gives callers a valid reference even before opening or after closing: a null root becomes a
// shared default-constructed key, whose IsOpen the callers can test.
const pal::RegKey& Root(pal::RegKey* root) {
  static const pal::RegKey closed;
  return root ? *root : closed;
}

}  // namespace

void OpenSettingsRoots(const char* settingsKey) {
  // Frees the keys of an earlier call, so opening twice does not leak them.
  CloseSettingsRoots();
  // Set before the two opens, so that a refusal raised while they run is already reported.
  pal::SetRegistryRefusalSink([](const char* file, const char* reason) { ReportRefusedFile(file, reason); });
  g_writeRoot = new pal::RegKey(pal::RegKey::Open(pal::RegRoot::kUser, settingsKey, true, true));
  g_readRoot = new pal::RegKey(pal::RegKey::Open(pal::RegRoot::kMachine, settingsKey, false));
}

// May be called repeatedly, as deleting null does nothing. A reference obtained earlier to an open
// root dangles afterwards.
void CloseSettingsRoots() {
  delete g_writeRoot;
  delete g_readRoot;
  g_writeRoot = g_readRoot = nullptr;
}

const pal::RegKey& SettingsWriteRoot() { return Root(g_writeRoot); }
const pal::RegKey& SettingsReadRoot() { return Root(g_readRoot); }

// Assigning both members drops whatever sub-key was open before. The result reflects the write key
// alone: a sub-key found only under the read root still answers queries, though this returns 0.
int CSettingsKey::Open(const char* subKey) {
  m_read = SettingsReadRoot().IsOpen() ? SettingsReadRoot().OpenSub(subKey, false) : pal::RegKey();
  m_write = SettingsWriteRoot().IsOpen() ? SettingsWriteRoot().OpenSub(subKey, true, true) : pal::RegKey();
  return m_write.IsOpen() ? 1 : 0;
}

void CSettingsKey::Close() {
  m_write.Close();
  m_read.Close();
}

int CSettingsKey::QueryDword(const char* name, uint32_t* value) const {
  // The short circuit sets the order: the read root is asked only when the write root has no such
  // value.
  return m_write.QueryDword(name, value) || m_read.QueryDword(name, value) ? 1 : 0;
}

int CSettingsKey::QueryString(const char* name, CNarrowStr* value) const {
  std::string text;
  if (!m_write.QueryString(name, &text) && !m_read.QueryString(name, &text)) return 0;
  value->Assign(text.data(), static_cast<int>(text.size()));
  return 1;
}

// Storing the default has a lasting effect: if neither root has the value and the default is 5, 5
// is written, and later reads find it in the write root ahead of anything the read root gains. A
// failed write is ignored and the default is still returned.
uint32_t CSettingsKey::ReadDword(const char* name, uint32_t defaultValue) {
  uint32_t value = 0;
  if (QueryDword(name, &value)) return value;
  WriteDword(name, defaultValue);
  return defaultValue;
}

CNarrowStr CSettingsKey::ReadString(const char* name, const char* defaultValue) {
  CNarrowStr value;
  if (QueryString(name, &value)) return value;
  WriteString(name, defaultValue);
  return CNarrowStr(defaultValue);
}

int CSettingsKey::WriteDword(const char* name, uint32_t value) {
  return m_write.SetDword(name, value) ? 1 : 0;
}

int CSettingsKey::WriteString(const char* name, const char* value) {
  return m_write.SetString(name, value ? value : "") ? 1 : 0;
}

// With A, B in the write root and X, Y, Z in the read root, the walk meets A, B and Z; X and Y are
// passed over, so a name QueryString would find can be missed here.
int CSettingsKey::FindValueByPosition(const char* name) const {
  std::string found;
  for (uint32_t index = 0;; ++index) {
    // A write-root value hides the read root's value at the same position.
    if (!m_write.EnumValue(index, &found) && !m_read.EnumValue(index, &found)) return 0;
    if (StrEqualsNoCase(CNarrowStr(found.c_str()), name)) return 1;
  }
}
