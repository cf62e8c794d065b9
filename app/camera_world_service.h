// The cameras' view of the loaded worlds, over the world model; a start-up step installs it.
#pragma once

class CCameraWorld;

// The program's service, and the start-up step's install and removal.
CCameraWorld& WorldCameraService();
void InstallWorldCameraService();
void RemoveWorldCameraService();
