// The terrain light grid: the dynamic light that effects and meshes add to the visible
// rectangle's vertices, its sampling, and the slope factors recomputed where heights change.
#pragma once

#include <cstdint>

struct CGridRect;

// Positions in 1/256 map units. Only vertices of the visible rectangle change.
// Adds the colour along the line, split between the two vertices nearest to it; returns 1.
int LightTerrainLine(int x0, int y0, int x1, int y1, float red, float green, float blue);
// A point light in three dimensions: each vertex near it keeps the brighter of its light and
// the light's share at it.
void LightTerrainAround(int x, int y, int z, float red, float green, float blue);
// A mesh's light on the ground plane, over -5..+6 vertices around it, and over -2..+2.
void LightTerrainAroundMesh(int x, int y, const float* colour, float intensity);
void LightTerrainSmall(int x, int y, const float* colour, float intensity);
// The vertex colour (the liquid colour under liquid) plus the dynamic light of the vertex, the
// nearest vertex of the rectangle for one outside it; zero light without a rectangle.
void SampleTerrainLight(int x, int y, float* rgb);
// The slope factors of the rectangle's interior on the current world's area, 0 on the area's
// inner border; nothing with the skip flag. Returns 1.
int RecomputeSlopeFactors(const CGridRect& rect, int skip);
