// The installation check over the settings and the file system; awake requests; the version text.
#include "core/shell_services.h"

#include <cstdlib>
#include <string>

#include "core/file_system.h"
#include "core/settings.h"
#include "core/splash_window.h"
#include "platform/execution_state.h"
#include "platform/message_box.h"
#include "platform/registry.h"

namespace {

// Decides whether the program may start, and builds the version text. CheckInstallation asks
// IsInstallationComplete, which reads the registry in mode 0 or looks for archives and a network
// setting otherwise; names and messages come from the program's string table by number. The
// archive check needs the file system and the settings roots set up beforehand.
int DataPathIsRegistered(const CInstallationCheck& check, const pal::Resources& texts) {
  std::string path = texts.String(check.settingsKeyText) + "\\" + texts.String(check.fileSystemKeyText);
  pal::RegKey key = pal::RegKey::Open(pal::RegRoot::kMachine, path, false);
  uint32_t type = pal::kRegNone;
  std::string value;
  if (!key.Query(texts.String(check.dataPathValueText), &type, &value)) return 0;
  return type == pal::kRegString && !value.empty() ? 1 : 0;
}

int ArchivesArePresent(const CInstallationCheck& check, const pal::Resources& texts) {
  const CFileSystem* fileSystem = GetFileSystem();
  // Without a file system no archive can be looked up, so the check fails.
  if (!fileSystem) return 0;
  std::string prefix = texts.String(check.archiveFolderText) + "\\";
  for (uint32_t id = check.firstArchiveText; id <= check.lastArchiveText; ++id) {
    std::string name = texts.String(id);
    // Numbers in the range with no text are skipped, so the range may have gaps.
    if (name.empty()) continue;
    // One location is enough: the check fails only when both lookups give time 0.
    if (fileSystem->GetFileTime((prefix + name).c_str()) == 0 && fileSystem->GetFileTime(name.c_str()) == 0)
      return 0;
  }
  // Opening this key also creates "Network" under an open write root. Only the value's name is
  // tested below, so an empty value passes.
  CSettingsKey network("Network");
  return network.FindValueByPosition("SerwerName");
}

}  // namespace

int IsInstallationComplete(const CInstallationCheck& check) {
  const pal::Resources& texts = pal::ProgramResources();
  // Any mode other than 0 takes the archive check.
  return check.mode == 0 ? DataPathIsRegistered(check, texts) : ArchivesArePresent(check, texts);
}

void CheckInstallation(const CInstallationCheck& check) {
  if (IsInstallationComplete(check)) return;
  CloseSplash();
  const pal::Resources& texts = pal::ProgramResources();
  pal::MessageBox(texts.String(check.messageText), texts.String(check.captionText), pal::kMbIconError);
  exit(0);
}

void KeepSystemAwake(uint32_t flags) { pal::SetExecutionState(flags); }

int FormatVersionText(CNarrowStr* out, const pal::Resources& resources) {
  *out = "";
  std::string_view record;
  pal::FixedVersion version;
  if (!resources.Version(&record) || !pal::DecodeFixedVersion(record, &version)) return 0;
  // The two parts are the high and low halves of one word: 0x00010002 gives "1.2".
  FormatString(*out, "%d.%d", static_cast<int>(version.productMost >> 16),
               static_cast<int>(version.productMost & 0xFFFF));
  uint32_t least = version.productLeast;
  // A zero third part stays when the fourth is set: 0x00030000 adds ".3", 0x00030004 adds ".3.4",
  // and 0x00000004 adds ".0.4".
  if (least != 0) {
    CNarrowStr rest;
    if (least & 0xFFFF) {
      FormatString(rest, ".%d.%d", static_cast<int>(least >> 16), static_cast<int>(least & 0xFFFF));
    } else {
      FormatString(rest, ".%d", static_cast<int>(least >> 16));
    }
    out->Append(rest);
  }
  return 1;
}
