// The model preview of GUI controls: a model set drawn through the world's renderer with a
// camera of its own inside the control's window, and the world's view put back afterwards.
#pragma once

#include <cstdint>

class CObjectModel;

// The model set of a preview: the main model, equipment slots 0..3 and one sub-part of each.
constexpr int kPreviewModels = 9;
constexpr int kPreviewEquipment = 1;
constexpr int kPreviewSubParts = 5;

// Per control: SavePreviewCamera, SetPreviewLight, DrawModelPreview, any DrawPreviewModel,
// EndModelPreview.
void SavePreviewCamera();
// Colours with red in bits 0-7, each channel / 256; the light direction as given.
void SetPreviewLight(uint32_t diffuse, uint32_t ambient, float dx, float dy, float dz);
// Draws the set in the window rectangle (left, top, right, bottom pixels), turned by the angles
// (radians) about its point 45; 1 without a main model, else 1 when the mouse lies on a model.
int DrawModelPreview(CObjectModel* const* models, const int32_t* rect, float placementA, float placementB,
                     float placementC, float heading, float pitch, float roll, float offsetX, float offsetY,
                     uint32_t keyHigh, uint32_t keyLow);
// One more model relative to the current transform; 1 when the mouse lies on it.
int DrawPreviewModel(CObjectModel* model, float heading, float pitch, float roll, float ox, float oy, float oz);
// Flushes the collected triangles and puts the saved view, preview mode and world lighting back.
void EndModelPreview();
// The turn (256 steps) of the spinning parts of every previewed model, set by the GUI each frame.
void SetPreviewSpinPhase(int phase);
