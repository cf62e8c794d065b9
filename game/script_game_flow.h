// The game flow's side of the script interface in its least form: the day clock, the quit
// request, the simulation's pause, the screen size and the interface's rebuild; the rest answers
// as with nothing there.
#pragma once

// Installs it as the script interface's game-flow neighbour.
void InstallScriptGameFlow();
// Installs the graphics layer's texture cache and cameras as the script interface's graphics
// neighbour.
void InstallScriptGraphics();
