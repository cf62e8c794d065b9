// The script interface's GUI neighbour as the program gives it: message boxes of the toolkit.
#pragma once

void InstallScriptGuiLink();
