// The footprint rule shared by meshes and effects: the model's 4 x 4 collision cells and their
// side flags turned to the four quarter-turn rotations.
#pragma once

class CObjectModel;

// Fills footprintWords and footprintSides from collisionMask (bit 15 - j for cell j = row x 4 +
// column) and the low four bits of collisionFlags; an empty mask gives anchor 0 and 0.
void BuildModelFootprints(CObjectModel* model);
