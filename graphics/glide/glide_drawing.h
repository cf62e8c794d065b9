// The Glide back end's drawing, transform, blend, state, read-back and terrain operations, which
// the open stores in the renderer table.
#pragma once

// Stores every one of them, the fog-coordinate variants when fogCoords is 1, else the plain ones.
void StoreGlideDrawingSlots(int fogCoords);
