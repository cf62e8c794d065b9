// Drawing the map objects of a view: finding what the view sees, sorting it by distance, the
// meshes with their equipment and the object under the cursor, and the twelve effect layers.
#pragma once

#include <cstdint>

class CMapObject;
class CObjectModel;
class CPersistentObject;

// What object drawing shares with the world frame.
struct CWorldFrameShared {
  int32_t shakeAccumulator = 0;  // the largest camera shake of the transients drawn this frame
  int32_t cursorInView = 0;      // 1 while the mouse lies in the view being drawn
};
extern CWorldFrameShared WorldFrameShared;

// Fills the draw lists for the current view: level 0 the surface view, 1 the underground one.
void CollectVisibleObjects(int level);
// The sort order of the draw lists: falling distance estimate from the eye, in raw units
// (largest axis + middle / 2 + smallest / 4). Above 0 when b comes before a.
int CompareObjectDistance(const CMapObject* a, const CMapObject* b);
// Draws the mesh list, then, outside the level editor, the arcade helicopters; a picked object
// replaces *pickedOut (counted references).
void DrawWorldObjects(CPersistentObject** pickedOut);
// Sorts and draws the effect layers first .. last - 1.
void DrawEffectGroups(int first, int last);

// The object transform into the model matrix: rotation from the heading, pitch and roll bytes,
// translation from the position (1/256 units, the height without its level bits).
void SetObjectTransform(uint16_t x, uint16_t y, uint16_t z, uint8_t heading, uint8_t pitch, uint8_t roll);
// The same with the heading given by its sine and cosine (a helicopter's exact heading).
void SetTransformFromSine(uint16_t x, uint16_t y, uint16_t z, float sinHeading, float cosHeading, uint8_t pitch,
                          uint8_t roll);
// The same rotation with exact angles in radians (a turning model preview) into m; the pitch
// turns as the pitch byte does, and the translation is in map units.
void MakeExactTransform(float m[4][4], float x, float y, float z, float heading, float pitch, float roll);
// The model matrix := a mounting at the model's attachment point turned about z by the heading
// step + 64, times the model matrix (equipment on its carrier).
void MountAtPoint(const CObjectModel* model, int point, int heading);
// variant | side colour << 12 | damage level << 24.
uint32_t ObjectTextureKey(const CMapObject* object);
