// File system names: lookups over 10,000 mixed-case names, and the wildcard match over them.
#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace {

// Times name lookup and wildcard matching separately on the same 10,000 generated names. Names()
// builds the list once, and Filled() registers it in one file system that both lookup benchmarks
// share. The lookups ask for names in a changed letter case or for one that is absent. The
// wildcard benchmarks do not touch the file system's tables and call the static matcher on each
// name in turn.
constexpr int kNameCount = 10000;

// Names as the data sets spell them, and the same names in other letter cases.
struct NameSet {
  std::vector<std::string> names;
  std::vector<std::string> otherCase;

  NameSet() {
    const char* folders[] = {"Textures\\Tex%05d.tex", "Meshes\\Mesh%05d.msh", "Language\\Lang%05d.lan",
                             "Levels\\Level%05d.lnd", "Players\\p%05d\\UserInfo.dat"};
    // The five name forms take turns, 2,000 names each; index 4 gives the UserInfo.dat in folder
    // p00004 of Players.
    for (int i = 0; i < kNameCount; ++i) {
      char name[64];
      snprintf(name, sizeof name, folders[i % 5], i);
      names.push_back(name);
      std::string other = name;
      // Even positions become lower case and odd ones upper case, so Textures turns into tExTuReS.
      for (size_t k = 0; k < other.size(); ++k)
        other[k] = static_cast<char>(k % 2 ? toupper(other[k]) : tolower(other[k]));
      otherCase.push_back(other);
    }
  }
};

const NameSet& Names() {
  static const NameSet set;
  return set;
}

// Tables of the program's size (503 buckets), without settings or mounts.
CFileSystem& Filled() {
  // Filled on first use and never deleted, so the cost of registering stays outside the timed
  // loops.
  static CFileSystem* fs = [] {
    auto* made =
        new CFileSystem(kProgramFileName, "Title", "", kProgramKind, "FileSystem", "DataPath", "OutputDir");
    CFileLocation location;
    // All names refer to this one record, so the file system is filled without an archive on disk.
    location.recordIndex = made->AppendRecord("Z:\\data\\all.wd", 1);
    for (const std::string& name : Names().names) made->RegisterName(name.c_str(), location, 1);
    return made;
  }();
  return *fs;
}

void LookupMixedCase(benchmark::State& state) {
  CFileSystem& fs = Filled();
  const auto& names = Names().otherCase;
  size_t i = 0;
  CFileLocation location;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fs.Lookup(names[i].c_str(), &location, nullptr));
    // Walks through the whole list and wraps at its end, so that the lookups are spread over the
    // table and do not repeat one name.
    if (++i == names.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LookupMixedCase);

void LookupMissing(benchmark::State& state) {
  CFileSystem& fs = Filled();
  for (auto _ : state) benchmark::DoNotOptimize(fs.Lookup("Textures\\Missing.tex", nullptr, nullptr));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LookupMissing);

// One pass over every name, as a search over the table does.
void MatchWildcardOverNames(benchmark::State& state, const char* pattern) {
  const auto& names = Names().names;
  for (auto _ : state) {
    int matches = 0;
    for (const std::string& name : names) matches += CFileSystem::MatchWildcard(name.c_str(), pattern);
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK_CAPTURE(MatchWildcardOverNames, star, "Language\\*.lan");
BENCHMARK_CAPTURE(MatchWildcardOverNames, levels, "Players\\*\\UserInfo.dat");
BENCHMARK_CAPTURE(MatchWildcardOverNames, across, "Players\\>.dat");
// The five question marks stand where the names have their five digits, as in Tex00005.tex.
BENCHMARK_CAPTURE(MatchWildcardOverNames, question, "Textures\\Tex?????.tex");

}  // namespace
