// The world model's set-up and clean-up, which the start-up table calls.
#pragma once

// Registers the world's classes with the class registry; 1 when every one was registered.
int RegisterWorldClasses();
// Drops what the world's objects hold for the run (the sound packs of the cache passes).
void CleanUpWorldObjects();
