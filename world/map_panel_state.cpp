// The map panel's state for the run, and its release at exit.
#include "world/map_panel_state.h"

#include "world/world_services.h"

CMapPanelState MapPanelState;

void ReleaseMapPanelState() {
  for (CTexture*& texture : MapPanelState.textures) {
    if (texture) WorldServices().ReleaseTexture(texture);
    texture = nullptr;
  }
  for (auto& list : MapPanelState.lists) list.SetSize(0, -1, 1);
  MapPanelState.entries.SetSize(0, -1, 1);
}
