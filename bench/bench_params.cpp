// Parameter database: loading a file of 5,000 records (names, cells, name links, research) from
// an archive, and resolving 100,000 record names.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/archive.h"
#include "core/file_system.h"
#include "core/settings.h"
#include "platform/registry.h"
#include "tests/support/temp_folder.h"
#include "tools/parc/par_source.h"
#include "tools/wdpack/wd_pack.h"
#include "world/param_database.h"

namespace {

constexpr int kTypes = 50;
constexpr int kRecordsPerType = 100;  // 5,000 records
constexpr int kLookups = 100000;

std::string RecordName(int type, int record) {
  return "TYPE" + std::to_string(type) + "_LEVEL" + std::to_string(record);
}

// Unit-like records of 45 cells whose links name other records of the file.
CParFile BigFile(uint8_t identity) {
  CParFile file;
  file.identity.bytes.fill(identity);
  for (int t = 0; t < kTypes; ++t) {
    CParType type{t % 4, 1 + t % 3, {}};
    for (int r = 0; r < kRecordsPerType; ++r) {
      CParRecord record{RecordName(t, r), {"RESEARCH" + std::to_string(r % 40)}, {}};
      record.cells.resize(45);
      record.cells[0] = NumberCell(0x1100101);
      record.cells[1] = TextCell("model" + std::to_string(r));
      for (int cell : {8, 12, 14, 21, 35, 37, 39, 41, 43})
        record.cells[cell] = TextCell(RecordName((t + cell) % kTypes, (r + cell) % kRecordsPerType));
      type.records.push_back(record);
    }
    file.types.push_back(type);
  }
  for (int i = 0; i < 40; ++i) {
    CParResearch entry;
    entry.name = "RESEARCH" + std::to_string(i);
    if (i > 0) entry.required = {"RESEARCH" + std::to_string(i - 1)};
    file.research.push_back(entry);
  }
  return file;
}

// A file system over a temporary folder with an archive of two such files.
struct CBenchData {
  vt_test::TempFolder dir;
  CFileIdentityArray first, second;
  std::vector<std::string> names;

  CBenchData() {
    pal::SetRegistryFiles(dir.Native("user.reg"), dir.Native("machine.reg"));
    OpenSettingsRoots();
    CreateFileSystem();
    CWdArchive archive;
    archive.identity = FindKnownArchive("Spare1.wd")->identity;
    for (uint8_t id : {1, 2}) {
      CParFile file = BigFile(id);
      CWdMember member = MakeMember("Parameters\\big" + std::to_string(id) + ".par", EncodePar(file), true);
      member.hasIdentity = true;
      member.identity = file.identity;
      archive.members.push_back(member);
      (id == 1 ? first : second).Add(file.identity);
    }
    std::string error;
    WriteArchive(archive, dir.Native("big.wd"), &error);
    GetFileSystem()->MountFile(dir.engine().c_str(), "big.wd");
    CreateParamHashTables(199, 101);
    // Names as scripts and placement lines spell them: most found, in mixed case, some not.
    for (int i = 0; i < kLookups; ++i) {
      std::string name = RecordName(i % kTypes, (i / kTypes) % kRecordsPerType);
      if (i % 3 == 0) name[0] = 't';
      if (i % 10 == 0) name += "_MISSING";
      names.push_back(name);
    }
  }
};

CBenchData& Data() {
  static CBenchData data;
  return data;
}

// Each pass loads the other file, so no pass is the repeated load that does nothing.
void LoadFileOf5000Records(benchmark::State& state) {
  CBenchData& data = Data();
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    benchmark::DoNotOptimize(ReadParameterFiles(odd ? data.first : data.second));
  }
  if (GetParamTypeCount() != kTypes) state.SkipWithError("the file did not load");
  state.SetItemsProcessed(state.iterations() * kTypes * kRecordsPerType);
}
BENCHMARK(LoadFileOf5000Records)->Unit(benchmark::kMillisecond);

void Resolve100000Names(benchmark::State& state) {
  CBenchData& data = Data();
  ReadParameterFiles(data.first);
  for (auto _ : state) {
    int32_t sum = 0;
    for (const std::string& name : data.names) sum += FindParamType(name.c_str());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(Resolve100000Names)->Unit(benchmark::kMillisecond);

}  // namespace
