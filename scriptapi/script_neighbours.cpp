// The installed neighbours of the script interface and their stand-ins.
#include "scriptapi/script_neighbours.h"

#include "script/script_instance.h"
#include "scriptapi/script_neighbour_stand_ins.h"

int CNoScriptGameFlow::LoadMissionIntoWorld(const CFileLocation&, CScriptInstance* instance, int, int, int) {
  if (instance) {
    instance->Destroy();
    CScriptInstance::Free(instance);
  }
  return 0;
}

namespace {

// Made once and never destroyed: clean-ups at exit may still reach them.
template <class Neighbour, class StandIn>
struct CInstalled {
  Neighbour& Get() {
    // One for each pair of template arguments, made by the first Get even when a neighbour is
    // already installed.
    static StandIn* standIn = new StandIn;
    return current ? *current : *standIn;
  }
  // Not owned: the installer must keep the object alive until it sets another or null.
  Neighbour* current = nullptr;
};

CInstalled<CScriptGameFlow, CNoScriptGameFlow> g_gameFlow;
CInstalled<CScriptGraphics, CNoScriptGraphics> g_graphics;
CInstalled<CScriptScene, CNoScriptScene> g_scene;
CInstalled<CScriptArcade, CNoScriptArcade> g_arcade;
CInstalled<CScriptSound, CNoScriptSound> g_sound;
CInstalled<CScriptGui, CNoScriptGui> g_gui;

}  // namespace

CScriptGameFlow& ScriptGameFlow() { return g_gameFlow.Get(); }
CScriptGraphics& ScriptGraphics() { return g_graphics.Get(); }
CScriptScene& ScriptScene() { return g_scene.Get(); }
CScriptArcade& ScriptArcade() { return g_arcade.Get(); }
CScriptSound& ScriptSound() { return g_sound.Get(); }
CScriptGui& ScriptGui() { return g_gui.Get(); }
void SetScriptGameFlow(CScriptGameFlow* neighbour) { g_gameFlow.current = neighbour; }
void SetScriptGraphics(CScriptGraphics* neighbour) { g_graphics.current = neighbour; }
void SetScriptScene(CScriptScene* neighbour) { g_scene.current = neighbour; }
void SetScriptArcade(CScriptArcade* neighbour) { g_arcade.current = neighbour; }
void SetScriptSound(CScriptSound* neighbour) { g_sound.current = neighbour; }
void SetScriptGui(CScriptGui* neighbour) { g_gui.current = neighbour; }
