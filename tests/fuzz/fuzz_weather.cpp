// A world's weather as a saved game stores it, read back into a weather of a world and run for
// some steps, so the values a load lets through meet every division, table and disc.
#include <cstdlib>
#include <cstring>

#include "core/math_tables.h"
#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "tests/fuzz/fuzz_input.h"
#include "world/level_grid.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_setup.h"

// A world reference in the input makes a world that a failed load cannot give back: the format
// trusts its graph, and this target does not look for leaks.
extern "C" int __lsan_is_turned_off() { return 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    BuildMathTables();
    RegisterWorldClasses();
    return true;
  }();
  (void)registered;
  auto* input = new CMemoryStream;
  auto* block = static_cast<uint8_t*>(malloc(size + 1));
  if (size) memcpy(block, data, size);
  int32_t count = static_cast<int32_t>(size);
  input->Open(&block, &count, eStreamRead);
  CWorld world;
  world.area = {16, 16, 240, 240};
  CWeather weather;
  weather.SetWorld(&world);
  {
    CObjectStream stream;
    stream.Attach(input);
    int loaded = weather.Load(stream);
    stream.Close();
    if (weather.GetWorld() != &world) delete weather.GetWorld();
    weather.SetWorld(&world);
    if (loaded) {
      weather.Redraw();
      for (int step = 0; step < 200; ++step) weather.Tick();
      weather.RemoveCloud(128, 128);
    }
  }
  free(block);
  return 0;
}
