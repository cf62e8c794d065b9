// The camera views of a world frame: the first view's clear colour, and each view's terrain,
// objects, effects and the later passes, every other view first and the current one last.
#pragma once

#include <cstdint>

class CPersistentObject;

// The mouse in window pixels (y down), as the frame took it.
struct CScreenCursor {
  int32_t x, y;
};

// The colour the frame clears to: the level's fog colour when the first view drawn sees white
// fog in a mission, else black. Leaves the current preset active.
void FindClearColour(float colour[4]);
// Draws every view that activates; a picked object replaces *picked (counted). 1 when a view had
// the cursor and picked terrain.
int DrawWorldViews(const CScreenCursor& cursor, CPersistentObject** picked);
