// The shell's services: the installation check of the start-up, staying awake, and the version text.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/resources.h"

// What the installation check looks at: string-table numbers of its texts, as the start-up
// passes them.
struct CInstallationCheck {
  int mode = 0;  // 0: the data path is registered; 1: the archives and the server value are there
  uint32_t settingsKeyText = 7937;
  uint32_t fileSystemKeyText = 7939;
  uint32_t dataPathValueText = 7952;
  uint32_t archiveFolderText = 8192;
  uint32_t firstArchiveText = 8257;  // the archive names, inclusive
  uint32_t lastArchiveText = 8268;
  uint32_t messageText = 8000;
  uint32_t captionText = 8001;
};

// Mode 0: the read root's settings key\file-system key holds a non-empty text "DataPath".
// Mode 1: the file system knows a time stamp for each archive name, under the archive folder
// or bare, and the "Network" settings hold a value "SerwerName". 1 when the check passes.
int IsInstallationComplete(const CInstallationCheck& check);

// Returns only when the check passes. Otherwise the splash closes, the message box shows (error
// icon, no owner) and the program ends normally with code 0: exit, which runs the clean-ups
// registered with atexit so far.
void CheckInstallation(const CInstallationCheck& check);

// Asks the system to keep the machine and the display awake (execution-state flags).
void KeepSystemAwake(uint32_t flags);

// The product version of the version record as "1.2", "1.2.3" or "1.2.3.4" (a last part of 0
// is left out, and a third one with it when both are 0). `out` is emptied first; 0 when there
// is no version record.
int FormatVersionText(CNarrowStr* out, const pal::Resources& resources = pal::ProgramResources());
