// The rules every back end applies to single triangles and quads: the accepted screen box, the
// back-face test and the statistics counters of the renderer table.
#pragma once

// The box of accepted corners: x from -2000 to a right bound that differs by back end, y from
// -2000 to 2000, z from 0 to 1; the bounds themselves are accepted.
constexpr float kScreenBoxLimit = 2000.0f;

// The right bound of Direct3D and Glide: the screen width plus 200 pixels.
float ScreenBoxRightOfScreen();

// (x1 - x0)(y2 - y1) - (y1 - y0)(x2 - x1) of the corners' screen positions.
float TriangleWinding(const float* p0, const float* p1, const float* p2);

// True when the corners run clockwise as seen on the screen: a positive winding where projected
// y grows downward, a negative one where it grows upward. A triangle of zero area is drawn.
bool IsBackFace(const float* p0, const float* p1, const float* p2, int screenYDown);

// True when all three corners lie in the box. A coordinate that is not a number lies outside.
bool InScreenBox(const float* p0, const float* p1, const float* p2, float right);

// The rule of a triangle slot: counts the triangle as submitted, drops it when `culled` and it is a
// back face, or when it leaves the box, and otherwise counts it as drawn. True when it is drawn.
bool AcceptTriangle(const float* p0, const float* p1, const float* p2, float right, bool culled,
                    int screenYDown);

// Each quad counts as two triangles submitted and drawn.
void CountQuads(int quads);

// Adds to the two counters, for the slots that draw lists of triangles.
void CountTriangles(int submitted, int drawn);

// The light factors of RenderQuadLit at a corner (x, y) in pixels: per channel the interface
// ambient plus each interface light's colour by r^2 / (d^2 + 0.0001), clamped to 0..1.
void InterfaceLightFactors(float x, float y, float* factors);
