// The set-up of the units, buildings and weapons, which the start-up table calls.
#pragma once

// Registers the classes of this folder with the class registry; 1 when every one was registered.
int RegisterObjectClasses();
