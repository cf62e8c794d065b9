// The entry point: the start-up from the window to the main loop, the shutdown in reverse, the
// start of the set-up program when no graphics device is configured, and the command line.
#pragma once

#include <string>

#include "core/settings.h"
#include "core/str.h"
#include "platform/window.h"

// Runs after the static start-up (app/static_startup.h) with the services of
// app/startup_services.h; 0 on every path.
int WinMain(const char* commandLine, pal::ShowCommand showCommand);

// Splits the command line at blanks; "-player" (any case) and the next word load that profile,
// creating it when it cannot be loaded, and after a loaded profile the start screen is reset.
// Every other word, and a "-player" without a name, is ignored.
void ParseCommandLine(const char* commandLine);

// The set-up program beside the running program (string 8320, "Setup.exe"), which gets the
// program's own full path as its one argument; started, never waited for, its failure not
// reported. The set-up's path is returned.
std::string StartSetupProgram();

// The value "SerwerName" of the "Network" settings, written empty to the write root when no
// value of that name is met walking the values of both roots by position; at most 259
// characters of it.
CNarrowStr ReadScoreServerName(CSettingsKey& network);
