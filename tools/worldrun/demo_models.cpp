// The demo data's models as the headless run answers them.
#include "tools/worldrun/demo_models.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "core/math_tables.h"

namespace {

// Written from the demo meshes as the model cache loads them (points after the centring of a model
// with boxes, y turned to the world's direction).
const CDemoModelFacts kModels[] = {
    {"XXDEFAULT", {0, 0, 0, 0}, {128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {64, 64, 64, 64}, {}},
    {"autocannon", {6, 8, 0, 0}, {66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {25, 25, 25, 25}, {{46, 115, 0, 35, 0, 180}}},
    {"bridge_corner", {0, 0, 0, 0}, {256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {76, 128, 128, 76}, {}},
    {"bridge_cross", {0, 0, 0, 0}, {256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {128, 128, 128, 128}, {}},
    {"bridge_end", {0, 0, 0, 0}, {256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {76, 76, 128, 128}, {}},
    {"bridge_straight", {0, 0, 0, 0}, {256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {76, 76, 128, 128}, {}},
    {"bridge_t", {0, 0, 0, 0}, {256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {76, 128, 128, 128}, {}},
    {"bridge_t_land_left", {0, 0, 0, 0}, {256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {76, 128, 128, 128}, {}},
    {"bridge_t_land_right", {0, 0, 0, 0}, {256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {128, 76, 128, 128}, {}},
    {"burst_air", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"burst_fixed", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"burst_ground", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"burst_object", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"burst_water", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"dust", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"dust_a", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"dust_b", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"dust_c", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x30000000u, 0x00000000u, 0xC0000000u, 0xF0000000u}, {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
     {0, 0, 0, 0}, {}},
    {"harrow_tank", {0, 0, 0, 0}, {61, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {76, 76, 107, 107}, {{0, 0, 0, 61, 0, 128}, {4, -51, -46, 66, 0, 180}, {24, 0, 0, 51, 0, 180}, {28, -97, 0, 51, 0, 180}, {45, 0, 0, 30, 0, 180}}},
    {"hull_scrap", {0, 0, 0, 0}, {23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {76, 76, 76, 76}, {}},
    {"kestrel", {0, 0, 0, 0}, {66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {30, 30, 76, 192}, {{0, 64, 0, 0, 0, 64}, {45, 0, 0, 25, 0, 180}}},
    {"pressure_pad", {0, 0, 0, 0}, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {89, 89, 89, 89}, {}},
    {"rail_car", {0, 0, 0, 0}, {128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {115, 115, 76, 76}, {{36, 0, 102, 128, 0, 180}}},
    {"rail_track", {0, 0, 0, 0}, {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {89, 89, 128, 128}, {}},
    {"repair_crate", {0, 0, 0, 0}, {89, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {51, 51, 51, 51}, {}},
    {"shell", {0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u}, {0xFFFFFFFFFFFF0FFFull, 0x0FFFFFFFFFFFFFFFull, 0xFFF0FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull},
     {3, 3, 15, 15}, {}},
    {"signal_depot", {16, 8, 0, 0}, {153, 153, 0, 0, 153, 230, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0x3A0000CCu, 0x0500CC00u, 0xCA003300u, 0xFF000033u}, {0xFFFFFFFF00FF00FFull, 0x00FF00FFFFFFFFFFull, 0xFF00FF00FFFFFFFFull, 0xFFFFFFFFFF00FF00ull},
     {102, 358, 358, 102}, {{0, 0, 0, 153, 0, 64}, {12, 128, -103, 128, 0, 0}, {16, 256, 256, 281, 0, 0}, {36, 256, 256, 243, 0, 180}, {37, 0, 256, 166, 0, 180}, {45, 128, 128, 76, 0, 180}}}
};

// Compares whole names without regard to case and returns the first match, or null. The name
// itself must not be null, which GetObjectModel checks first. The result points into the constant
// table, so it stays valid for the whole run.
const CDemoModelFacts* Find(const char* name) {
  for (const CDemoModelFacts& facts : kModels)
    if (strcasecmp(facts.name, name) == 0) return &facts;
  return nullptr;
}

// Looks a point up by the index stored in it, not by its place in the array: index 45 of
// "harrow_tank" is the fifth entry of its list. Null comes back for a null model or an index the
// model does not list, and the callers turn that into a return value of 0.
const CDemoModelPoint* PointOf(const CObjectModel* model, int index) {
  if (!model) return nullptr;
  for (const CDemoModelPoint& point : CDemoModels::Of(model)->points) {
    // Entries the table leaves out keep the default index of -1, so the first of them ends the
    // list, and a model with empty braces has no points at all. A list using all eight places ends
    // with the array. Because of this test a negative index is never found.
    if (point.index < 0) break;
    if (point.index == index) return &point;
  }
  return nullptr;
}

// A model handed out is really the address of a table entry in the guise of a CObjectModel
// pointer, and CDemoModels::Of turns it back. Such a pointer must not be used as a real
// CObjectModel. The const_cast serves the interface's type; the table is constant and must not be
// written through it.
CObjectModel* Handle(const CDemoModelFacts* facts) {
  return reinterpret_cast<CObjectModel*>(const_cast<CDemoModelFacts*>(facts));
}

}  // namespace

CObjectModel* CDemoModels::GetObjectModel(const char* name) {
  // A null name skips the search and is answered like an unknown one, with the fallback box, so
  // callers get a usable model as long as "XXDEFAULT" stays in the table. Nothing is allocated or
  // counted: asking twice for "kestrel", or once for "KESTREL", gives the same pointer, which is
  // why releasing a model has nothing to do.
  const CDemoModelFacts* facts = name ? Find(name) : nullptr;
  return Handle(facts ? facts : Find("XXDEFAULT"));
}

// Turned as the model cache turns points: by the sine and cosine of the heading, truncated.
int CDemoModels::RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) {
  // For a point that is not there the answer is 0 and the output position stays as it was, so the
  // caller must look at the return value first.
  const CDemoModelPoint* p = PointOf(model, index);
  if (!p) return 0;
  // The heading indexes the tables directly. With a cosine of 1 and a sine of 0 the point (x, y)
  // becomes (y, -x), which is also what RotateAttachPointQuarter gives for quarter 0.
  float c = CosTable[heading], s = SinTable[heading];
  // Truncation drops the fraction towards zero, so -10.7 becomes -10. The value passes through
  // int16_t because converting a negative float straight to an unsigned type is undefined. Point 4
  // of "harrow_tank", (-51, -46), turned with cosine 1 and sine 0, gives x = -46, stored as 65490,
  // and y = 51.
  out->x = static_cast<uint16_t>(static_cast<int16_t>(std::trunc(p->y * c + p->x * s)));
  out->y = static_cast<uint16_t>(static_cast<int16_t>(std::trunc(p->y * s - p->x * c)));
  // The turn is about the vertical axis, so the height is carried over unchanged.
  out->z = static_cast<uint16_t>(p->z);
  return 1;
}

// The same turn as RotateAttachPoint for the four right angles, done by swapping and negating, so
// no table value or truncation can shift the result by a unit.
int CDemoModels::RotateAttachPointQuarter(const CObjectModel* model, int index, int quarter, CPosition* out) {
  const CDemoModelPoint* p = PointOf(model, index);
  if (!p) return 0;
  int16_t x = p->x, y = p->y;
  // The mask wraps the quarter, so 5 counts as 1. Quarter 1, not 0, leaves the point as it is.
  // Point 46 of "autocannon", (115, 0), becomes (0, -115), (115, 0), (0, 115) and (-115, 0) for
  // quarters 0 to 3. Each case reads from the point and not from x and y, so the first assignment
  // cannot spoil the second.
  switch (quarter & 3) {
    case 0: x = p->y, y = static_cast<int16_t>(-p->x); break;
    case 1: break;
    case 2: x = static_cast<int16_t>(-p->y), y = p->x; break;
    default: x = static_cast<int16_t>(-p->x), y = static_cast<int16_t>(-p->y); break;
  }
  *out = {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(p->z)};
  return 1;
}

// A null model or a channel outside 0 to 3 has 0 frames, the same answer as a channel without
// animation. The loop and one-shot counts in the class are channels 0 and 1: 6 and 8 for
// "autocannon".
int CDemoModels::GetChannelFrameCount(const CObjectModel* model, int channel) {
  return model && channel >= 0 && channel < 4 ? Of(model)->frames[channel] : 0;
}

// The table holds one ready mask per sector, so nothing is turned here. Unlike the quarter above,
// the sector is not wrapped: 4 gives 0, not the mask of sector 0. A result of 0 need not mean a
// bad argument, since "burst_air" holds 0 for sector 1.
uint32_t CDemoModels::GetFootprint(const CObjectModel* model, int sector) {
  return model && sector >= 0 && sector < 4 ? Of(model)->footprints[sector] : 0;
}

// Here 0 does mark a null model or a sector out of range: no entry of the table holds a zero link
// mask, and the burst and dust models have all bits set.
uint64_t CDemoModels::GetLinkMask(const CObjectModel* model, int sector) {
  return model && sector >= 0 && sector < 4 ? Of(model)->linkMasks[sector] : 0;
}

// All four values are written even for a null model, which gives zeros, so the caller needs room
// for four but need not clear them. The order is that of the table: "kestrel" gives 30 to the
// front, 30 left, 76 right and 192 back.
void CDemoModels::GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) {
  for (int i = 0; i < 4; ++i) extents[i] = model ? Of(model)->extents[i] : 0;
}

// This is the height of the first cell, not the largest: "signal_depot" answers 153 although its
// cell 5 is 230 high.
int CDemoModels::GetModelHeight(const CObjectModel* model) { return model ? Of(model)->heights[0] : 0; }

void CDemoModels::GetFootprintHeights(const CObjectModel* model, uint16_t heights[16]) {
  // Cells run row by row, so index 5 is row 1, column 1. A negative height is raised to 0 before
  // the conversion to unsigned, where -5 would turn into 65531. A null model fills the array with
  // zeros.
  for (int i = 0; i < 16; ++i)
    heights[i] = model ? static_cast<uint16_t>(std::max<int>(0, Of(model)->heights[i])) : 0;
}

int CDemoModels::GetMountAngles(const CObjectModel* model, int index, uint8_t* centre, uint8_t* halfArc) {
  // Any listed point answers, whatever it is used for, and its angles are given in the model's own
  // frame, without the object's heading. A centre of 0 is a valid angle, as at point 45 of
  // "harrow_tank", so the return value alone tells whether the point exists.
  const CDemoModelPoint* p = PointOf(model, index);
  if (!p) return 0;
  *centre = p->heading;
  *halfArc = p->halfArc;
  return 1;
}
