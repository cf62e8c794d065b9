// The Direct3D back end as the graphics layer sees it.
#pragma once

// Installs it as the back end of device type 3.
void InstallDirect3DBackEnd();
