// The world model's set-up and clean-up, which the start-up table calls.
#pragma once

// Registers the world's classes with the class registry; 1 when every one was registered.
int RegisterWorldClasses();
// Points the object root's hooks at the map objects, the level grid and the player groups, the
// map objects' world area at the worlds, and gives every world its track network.
void InstallWorldHooks();
// Drops what the world's objects hold for the run: the players, the sound packs of the cache
// passes and the candidate list. The module's globals have start-up rows of their own.
void CleanUpWorldObjects();
