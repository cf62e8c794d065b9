// The level's lighting: the environment file's phased tables of the eight phases of the day, the
// interface lights file, and the day light computed from them for every view.
#pragma once

#include <cstdint>

constexpr int kDayPhases = 8;

// One entry per phase; rain and snow alphas in 0..255.
struct CEnvironmentTables {
  float ambient[kDayPhases][3];
  float diffuse[kDayPhases][3];
  float fogColour[kDayPhases][3];
  float rainDrop[kDayPhases][4];
  float rainDropEnd[kDayPhases][4];
  float snowflake[kDayPhases][4];
  float snowflakeEnd[kDayPhases][4];
  float fogScale[kDayPhases];
  float fogExponent[kDayPhases];
  float fogOffset[kDayPhases];
};
extern CEnvironmentTables EnvironmentTables;

// The four interface lights per phase: 0 and 1 colour and position, 2 colour, 3 colour and range.
struct CInterfaceLightTables {
  float light0[kDayPhases][6];
  float light1[kDayPhases][6];
  float light2[kDayPhases][3];
  float light3[kDayPhases][4];
};
extern CInterfaceLightTables InterfaceLightTables;

// The sun's height in steps of a 256-step turn ("SunLightAngle").
extern int32_t SunLightAngle;
// Set by "FogType black": white fog is drawn as black fog on this level.
extern int32_t EnvironmentBlackFog;

// The day light of the current view.
struct CDayLight {
  int32_t step;  // 0..511
  float fogColour[3];
  float rainDrop[4], rainDropEnd[4];
  float snowflake[4], snowflakeEnd[4];
  float fogScale, fogExponent, fogOffset;
  float sunDirection[3];
  float sunLengthFactor;   // shadow length per unit of height
  int32_t sunHeadingStep;  // 0..255
};
extern CDayLight DayLight;
// The length of rain drops, set with the visible area.
extern float RainDropLengthFactor;

// Loads the terrain textures of the logical name ("Terrains\<name>.tex"), then reads the
// environment file of the same name ending in "lgh"; 0 only when the textures cannot be loaded.
int ReadEnvironmentFile(const char* terrainTextureName);
// The lighting before the first level: phases 0 to 5 of every phased table hold the level
// defaults of phases 0, 1, 2, 4, 5 and 6, phases 6 and 7 zero; the sun at 35, black fog, the sun
// direction of tunnels.
void SetStartLighting();
// Reads the interface lights file when the name is given and not empty, and copies the lights to
// the graphics layer.
void ReadLightsBlock(const char* fileName);
// The light values of the day clock's time, written to the graphics layer.
void UpdateDayLight();
