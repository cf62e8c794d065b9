// The installed GUI services: the program installs its own at start-up, tests their recorders.
#include "gui/gui_services.h"

#include <cstdio>
#include <cstdlib>

namespace {

CGuiServices* g_services = nullptr;

}  // namespace

CGuiServices& GetGuiServices() {
  if (!g_services) {
    // A start-up order fault, not a state the GUI can go on from.
    fputs("GUI services used before any were installed\n", stderr);
    abort();
  }
  return *g_services;
}

void SetGuiServices(CGuiServices* services) { g_services = services; }

int HasGuiServices() { return g_services != nullptr; }
