// The level editor's flags, kind locks and terrain seed.
#include "world/editor_state.h"

uint32_t EditorFlags = 0;
uint8_t KindUnlocked[8] = {1, 1, 1, 1, 1, 1, 1, 1};
CRandom TerrainSeed(1);

void ResetEditorState() {
  EditorFlags = 0;
  for (uint8_t& unlocked : KindUnlocked) unlocked = 1;
  TerrainSeed.SetSeed(1);
}
