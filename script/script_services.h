// The script runtime's side of the services world objects ask for: programs by file identity.
#pragma once

// Puts the program loader behind the world's script services, and the stand-in back.
void InstallScriptServices();
void RemoveScriptServices();
