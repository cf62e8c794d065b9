// The Glide back end as the graphics layer sees it.
#pragma once

// Installs it as the back end of device type 2.
void InstallGlideBackEnd();
