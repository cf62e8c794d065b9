// The script interface's sound neighbour as the program gives it; a start-up step installs it.
#pragma once

void InstallScriptSoundLink();
void RemoveScriptSoundLink();
