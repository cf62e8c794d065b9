// Model cache hits: GetObjectModel of names already cached, with 500 models in the cache.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/archive.h"
#include "core/file_system.h"
#include "core/settings.h"
#include "graphics/object_model.h"
#include "platform/registry.h"
#include "tests/graphics/plain_model.h"
#include "tests/support/temp_folder.h"
#include "tools/wdpack/wd_pack.h"

namespace {

// Times cache lookups alone, with a model kind whose Read returns 1 without touching the stream.
// MountModels packs the models into an archive in a temporary folder and mounts it; the benchmark
// then registers the kind, loads every name once and looks the names up again in a scattered
// order.
class CBenchKind : public CModelKind {
 public:
  CObjectModel* Create() override { return new vt_test::CPlainModel; }
  int Read(CObjectModel*, CStream&) override { return 1; }
};

std::string ModelName(int i) { return "Unit" + std::to_string(i); }

// A file system over one archive of 500 one-line text models.
void MountModels(const vt_test::TempFolder& dir) {
  // Registry files in the temporary folder come first, since the key written next must be there
  // before the settings and file system open.
  pal::SetRegistryFiles(dir.Native("u.reg"), dir.Native("m.reg"));
  pal::RegKey key = pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\FileSystem", true, true);
  key.SetString("DataPath", "");
  key.SetString("OutputDir", dir.engine() + "\\out");
  key.Close();
  OpenSettingsRoots();
  CreateFileSystem();
  CWdArchive archive;
  archive.identity = FindKnownArchive("Meshes.wd")->identity;
  for (int i = 0; i < 500; ++i) archive.members.push_back(MakeMember("Meshes\\" + ModelName(i) + ".aod", "Mesh\n"));
  std::string bytes, error;
  BuildArchive(archive, &bytes, &error);
  dir.WriteFile("Meshes.wd", bytes);
  GetFileSystem()->MountFile(dir.engine().c_str(), "Meshes.wd");
}

void BM_GetObjectModelHit(benchmark::State& state) {
  vt_test::TempFolder dir;
  MountModels(dir);
  CBenchKind kind;
  SetModelKind(eModelTextMesh, &kind);
  CreateModelCacheTable(503);
  std::vector<std::string> names;
  for (int i = 0; i < 500; ++i) {
    CObjectModel* model = GetObjectModel(ModelName(i).c_str());
    if (model) ReleaseObjectModel(model);
    // 211 shares no factor with 500, so this visits each name once, in the order 0, 211, 422, 133.
    names.push_back(ModelName((i * 211) % 500));
  }
  int i = 0;
  for (auto _ : state) {
    CObjectModel* hit = GetObjectModel(names[i].c_str());
    benchmark::DoNotOptimize(hit);
    // Drops the lookup's reference directly, which keeps ReleaseObjectModel out of the timing.
    --hit->refCount;
    i = (i + 1) % 500;
  }
  state.counters["cached"] = GetCachedModelCount();
  // Models go before their kind is unregistered, and the file system before the settings.
  ReleaseAllObjectModels();
  SetModelKind(eModelTextMesh, nullptr);
  DestroyFileSystem();
  CloseSettingsRoots();
}
BENCHMARK(BM_GetObjectModelHit);

}  // namespace
