// The game's own mouse cursor: the shape the interface chooses, drawn as up to four layered,
// partly animated images of the cursor texture with the hot spot on the mouse point.
#pragma once

#include <cstdint>

class CMapObject;

// The shape under the mouse (the map's shape for the picked object from 36 on), nothing while the
// interface hides the cursor; layers byte 0, 1, 2 (when not 0) and byte 3 (when not 0, animated
// once). Stores the cursor point as the frame's screen cursor.
void DrawCursorShape(CMapObject* picked);
// One cursor image of the held cursor texture with its hot spot on (x, y), in the renderer's
// screen coordinates; height is negative when screen y runs upwards. A frame past the texture's
// frames draws nothing.
void DrawCursorLayer(int x, int y, float width, float height, int frame, int animatedOnce);
// The sub-image of a cursor image for its counter: 0..3 in the 2 x 2 sheet, or -1 for none (an
// animated-once sequence that has run out).
int CursorSubImage(int kind, int64_t counter, int animatedOnce);
// "Graph.Cursor.Size" square, else 10% of the projection's scales; the height's sign follows
// the direction of screen y.
void GetCursorSize(float* width, float* height);
// Replaces the held cursor texture by the file's (the default texture when it cannot be read);
// 1 when a texture was obtained, else 0 with the old one kept.
int LoadCursorTexture(const char* name);
