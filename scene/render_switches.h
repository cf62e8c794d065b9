// The scene renderer's fourteen render switches, the fog mode, its two console variables and the
// option values the terrain drawing reads.
#pragma once

#include <cstdint>

class CSceneOptionSink;

// The switches by number; 3 and 4 exist only as numbers.
enum ERenderSwitch : int {
  eSwitchRain = 0,
  eSwitchSnow = 1,
  eSwitchTerrain = 2,
  eSwitchUnderground = 5,
  eSwitchWallLoop = 6,
  eSwitchTunnels = 7,
  eSwitchTransparentTunnels = 8,
  eSwitchAtmosphericFog = 9,
  eSwitchTerrainShadows = 10,
  eSwitchArrows = 11,
  eSwitchResources = 12,
  eSwitchLowResTextures = 13,
  eRenderSwitchCount = 14,
};

// 1 or 0 by switch number.
extern int32_t RenderSwitches[eRenderSwitchCount];

// Numbers outside 0..13, and 3 and 4, do nothing. Switch 1 carries the meshes' snow layer with
// it; switch 13 releases every texture's images when its value really changes.
void SetRenderFlag(int number);
void ClearRenderFlag(int number);
// 1 when the switch is set; 0 for any other number.
int IsRenderFlagSet(int number);

// 1 black fog (unexplored or distant ground turns dark), 2 white fog (it turns to fog).
extern int32_t FogMode;
// Mode 2 only on a renderer that fogs per vertex, else 1.
void SetFogMode(int mode);
// The fog mode, with 2 read as 1 for a level that asks for black fog or an underground view.
int GetEffectiveFogMode();
// 1 when the current view's camera is in the underground view.
int IsViewUnderground();

// "Graph.Fog.Smooth": smoothing passes over brightness and fog (0..10).
extern int32_t FogSmoothPasses;
// "Graph.Cloud.Shadows": cloud shadows on the terrain (0..1).
extern int32_t CloudShadows;
// Registers the two variables; 1 when both were registered.
int RegisterSceneConsoleEntries();

// Red, green and blue light of tunnels in the underground view.
extern float TunnelAmbientLevel[3];
// The terrain view distance never drops below MinDrawDistance^3 / 65536 + 5.
extern float MinDrawDistance;
// The terrain view distance in map units, moved by the world frame.
extern float ViewDistance;

// Puts every value of this file back to its program-start state.
void ResetRenderSwitches();

// The scene's sink for the game options; the start-up table installs it.
CSceneOptionSink& SceneOptionSink();
