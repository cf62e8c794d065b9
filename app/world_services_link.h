// The world's services as the program gives them, over the layers above the world; a start-up
// step installs them.
#pragma once

void InstallWorldServicesLink();
void RemoveWorldServicesLink();
