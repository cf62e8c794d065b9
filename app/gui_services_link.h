// The GUI's services in the running program: interface sounds and samples, the scene's model
// preview, the music channel and the input layer's keys, buttons and cursor.
#pragma once

// Installs them for the GUI; the removal takes them out again.
void InstallGuiServicesLink();
void RemoveGuiServicesLink();
