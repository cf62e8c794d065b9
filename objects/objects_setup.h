// The set-up of the units, buildings and weapons, which the start-up table calls.
#pragma once

// Registers the classes of this folder with the class registry and installs their hooks; 1 when
// every class was registered.
int RegisterObjectClasses();
