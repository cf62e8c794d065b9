// A test tool beside "Game.ShowLevel": "Game.PlaceObject <type> <x> <y>" puts an object of a
// parameter type on a cell of the shown level.
#pragma once

// Creates an object of the named type and places it on the cell of the current world's surface;
// 0 with a console line when there is no world, no such type or the object cannot be made.
int PlaceObject(const char* typeName, int cellX, int cellY);
// Places what the "Game.PlaceObject" lines asked for, in order, once the level is shown; the
// interface step calls it after the shown level.
void RunPendingPlacements();
// Registers "Game.PlaceObject".
void RegisterPlaceObjectCommand();
