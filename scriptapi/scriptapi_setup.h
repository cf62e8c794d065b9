// The start-up of the game script interface: its class registrations, its natives and the hooks
// it installs in the world.
#pragma once

// Registers the mission host for creation by class id and installs its factory in the world,
// and the placement search in the players' saved-unit services; 1 when the class was registered.
int RegisterScriptInterfaceClasses();
// Binds the natives of the campaign and game classes; before the script library is registered.
void BindScriptInterfaceNatives();
// Puts the world's base host and the saved-unit services found before back (the registration
// stays, as every class's does).
void RemoveScriptInterfaceHooks();
