// What the world benchmarks share: models that answer plainly, parameter types from text and a
// current world over a cleared grid.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_stream.h"
#include "tests/support/plain_models.h"
#include "tools/parc/par_source.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/world.h"

namespace vt_bench {

using vt_test::CPlainModels;

// The parameter types of the text, read without the name index: records go by their place.
inline void LoadParText(const char* text) {
  CParFile file;
  std::string error;
  if (!ParseParText(text, &file, &error)) abort();
  std::string bytes = EncodePar(file);
  auto* data = static_cast<uint8_t*>(malloc(bytes.size()));
  memcpy(data, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  CMemoryStream stream;
  stream.Open(&data, &count, eStreamRead);
  CreateParamHashTables(17, 17);
  if (!ReadParamStream(stream)) abort();
  stream.Close();
  free(data);
}

// The plain models and the types in place, and the world current with the area on a cleared grid.
inline void EnterWorld(CWorld* world, const CGridRect& area, const char* types) {
  static CPlainModels models;
  SetModelServices(&models);
  LoadParText(types);
  world->area = area;
  MapHooks().worldArea = [](const CWorld* w, CGridRect* out) {
    *out = w->area;
    return 1;
  };
  WorldSlots.current = world;
  ClearLevelGrid();
}

inline void LeaveWorld() {
  ClearLevelGrid();
  WorldSlots = CWorldSlots();
  MapHooks() = CMapHooks();
  FreeParameterDatabase();
  SetModelServices(nullptr);
}

}  // namespace vt_bench
