// A test hook of the running program: a file named by VANTORRA_EVENT_SCRIPT whose lines become
// input events, one line a message pump, from the moment the program starts it. Lines:
// "motion <dx> <dy>", "key <SDL scancode> down|up", "button <1 left, 2 middle, 3 right> down|up",
// "activate 0|1" (the windows lose or regain activation) and "quit".
#pragma once

namespace pal {

// Reads the script when the variable names one; nothing otherwise.
void StartEventScript();
// True once a script was started.
bool EventScriptStarted();
// The next line's events; the message pump calls it.
void StepEventScript();

}  // namespace pal
