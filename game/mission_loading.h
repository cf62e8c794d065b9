// The game flow's mission loads and world removal in their least form: a mission file read into a
// new world in a given slot with its mission script, and worlds ended with the players nothing
// attaches.
#pragma once

struct CFileLocation;
class CScriptInstance;
class CWorld;

// Makes a world around the instance (which its mission host takes over; destroyed when nothing
// is made), puts it into the slot, makes the players the mission's start points name that do not
// exist, and reads the mission file of the location into it with the flags. A failure (no name,
// a taken slot, a file that cannot be read) ends the half-built world, resets the campaign, sets
// the front end's state and prints "Mission <name> could not be loaded". The mode is not used.
// 1 when loaded.
int LoadMissionIntoWorld(const CFileLocation& location, CScriptInstance* instance, int flags, int slot, int mode);

// Ends the world (every world, the last slot first, for null), then removes every player whose
// creator value is 0. The value is not used.
void RemoveWorlds(CWorld* world, int value);
