// Archives: mounting a compressed archive of 10,000 members, and a search over its names.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/archive.h"
#include "core/file_system.h"
#include "tests/support/temp_folder.h"
#include "tools/wdpack/wd_pack.h"

namespace {

// Times CFileSystem on one generated archive, which the first use of Archive() writes to a
// temporary folder and both benchmarks then share. The mount benchmark builds a new file system
// for each iteration with the timer stopped, so that only the mount and the name count are
// measured. The search benchmark mounts once and times complete passes from FindFirst to
// FindClose.
constexpr int kMemberCount = 10000;

// The archive, written once into a folder of its own.
struct BenchArchive {
  vt_test::TempFolder dir;

  BenchArchive() {
    CWdArchive archive;
    archive.identity = FindKnownArchive("Spare9.wd")->identity;
    archive.compressed = true;
    archive.time = 1;
    const char* folders[] = {"Textures\\Tex%05d.tex", "Meshes\\Mesh%05d.msh", "Language\\Lang%05d.lan",
                             "Levels\\Level%05d.lnd", "Scripts\\Unit%05d.eco"};
    for (int i = 0; i < kMemberCount; ++i) {
      char name[64];
      // The index selects the folder and is also the number, so no name repeats: member 7 is
      // Lang00007.lan in Language, holding 64 times the letter h. A fifth of the members, 2,000,
      // fit the search pattern below.
      snprintf(name, sizeof name, folders[i % 5], i);
      CWdMember member = MakeMember(name, std::string(64, static_cast<char>('a' + i % 26)), i % 2 == 0);
      member.hasIdentity = true;
      member.identity = DerivedIdentity(name);
      archive.members.push_back(member);
    }
    std::string error;
    if (!WriteArchive(archive, dir.Native("bench.wd"), &error)) fprintf(stderr, "%s\n", error.c_str());
  }
};

const BenchArchive& Archive() {
  static const BenchArchive archive;
  return archive;
}

std::unique_ptr<CFileSystem> NewFileSystem() {
  return std::make_unique<CFileSystem>(kProgramFileName, "Title", "", kProgramKind, "FileSystem", "DataPath",
                                       "OutputDir");
}

void MountCompressedArchive(benchmark::State& state) {
  std::string base = Archive().dir.engine();
  for (auto _ : state) {
    state.PauseTiming();
    auto fs = NewFileSystem();
    state.ResumeTiming();
    fs->MountFile(base.c_str(), "bench.wd");
    benchmark::DoNotOptimize(fs->GetNameCount());
    state.PauseTiming();
    if (fs->GetNameCount() != kMemberCount + 2) state.SkipWithError("the archive did not mount");
    // Destroyed while the timer is stopped, so that freeing the names is not counted as mounting.
    fs.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMemberCount);
}
BENCHMARK(MountCompressedArchive)->Unit(benchmark::kMillisecond);

void SearchOverMembers(benchmark::State& state) {
  auto fs = NewFileSystem();
  fs->MountFile(Archive().dir.engine().c_str(), "bench.wd");
  for (auto _ : state) {
    CNarrowStr name;
    int found = 0;
    int handle = fs->FindFirst("Language\\*.lan", &name);
    // The handle doubles as the first loop value: a negative one means no match at all, and a
    // negative FindNext ends the pass.
    for (int more = handle; more >= 0; more = fs->FindNext(handle, &name)) ++found;
    fs->FindClose(handle);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kMemberCount);
}
BENCHMARK(SearchOverMembers)->Unit(benchmark::kMicrosecond);

}  // namespace
