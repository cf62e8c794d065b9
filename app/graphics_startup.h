// The world's model services over the graphics layer's model cache; a start-up step installs
// them.
#pragma once

class CModelServices;

CModelServices& GraphicsModelServices();
void InstallModelServices();
void RemoveModelServices();
