// The parameter database: files loaded in order into the tables, lookups by name and handle,
// repeated and replaced lists, refused files, and the special-update values.
#include "world/param_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/memory_stream.h"
#include "tests/core/stream_fixture.h"
#include "tests/world/param_fixture.h"
#include "world/param_reader.h"

namespace {

using vt_test::ParamTest;

// Two types with three records, and two research entries. Tank requires PLATING, which is defined
// further down, and GONE, which is defined nowhere, so the test sees both outcomes of resolving a
// name.
const char kUnits[] =
    "type 1 race 2\n"
    "record Tank\n"
    "  requires PLATING GONE\n"
    "  cell 0 0x1100101\n"
    "  cell 1 \"tank\" 7 -3\n"
    "record EMPTY\n"
    "type 3\n"
    "record GUN\n"
    "  cell 0 0x102\n"
    "research PLATING race 2\n"
    "  values 1 2 3 4\n"
    "  second \"key\" 5\n"
    "  third \"more\" 6\n"
    "research OPTICS\n"
    "  requires PLATING\n";

// Gives the suite its own name; the tests rely on ParamTest for mounting files and loading them.
class ParamDatabase : public ParamTest {};

TEST_F(ParamDatabase, FileLoadsIntoTypesRecordsAndResearch) {
  CParFile file = Par(1, kUnits);
  ASSERT_EQ(MountAndLoad({{"a.par", file}}), 1);
  ASSERT_EQ(GetParamTypeCount(), 2);
  const CParamType& units = *GetParamType(0);
  EXPECT_EQ(units.GetRace(), 2);
  EXPECT_EQ(units.GetKind(), 1);
  EXPECT_EQ(units.GetRecordCount(), 2);
  EXPECT_EQ(GetParamType(1)->GetKind(), 3);
  EXPECT_EQ(GetParamType(2), nullptr);

  EXPECT_EQ(FindParamType("TANK"), 0);
  EXPECT_EQ(FindParamType("empty"), 1);
  // A handle holds the type's index in the upper 16 bits and the record's index in the lower ones:
  // GUN is record 0 of type 1, which gives 65536. EMPTY, record 1 of type 0, is simply 1.
  EXPECT_EQ(FindParamType("Gun"), 1 << 16);
  EXPECT_EQ(FindParamType("NONE"), -1);
  EXPECT_EQ(FindParamType(nullptr), -1);
  const CParamRecord& tank = *GetParamRecord(0);
  // Lookup ignores case, but the name keeps the spelling of the file.
  EXPECT_STREQ(tank.GetName(), "Tank");
  // One cell line can fill several cells: the line for cell 1 sets cells 1, 2 and 3, which
  // together with cell 0 makes four.
  EXPECT_EQ(tank.GetFieldCount(), 4);
  EXPECT_EQ(tank.GetClassId(), 0x1100101u);
  EXPECT_STREQ(tank.GetText(1), "tank");
  // Cell 2 holds a number, so asking for its text gives null.
  EXPECT_EQ(tank.GetText(2), nullptr);
  EXPECT_EQ(tank.GetCell(2), 7);
  EXPECT_EQ(tank.GetCell(3), -3);
  EXPECT_EQ(tank.GetCell(4), 0) << "beyond the field count";
  // A missing handle reads as -1 and not as 0, since 0 is the valid handle of the first record.
  EXPECT_EQ(tank.GetHandleCell(4), -1);
  EXPECT_EQ(GetParamRecord(1)->GetFieldCount(), 0);
  // In turn: no record, a record past the two of type 0, a type past the last, and the second
  // record of a type that has only one.
  for (int32_t handle : {-1, 2, 2 << 16, 1 << 16 | 1}) EXPECT_EQ(GetParamRecord(handle), nullptr) << handle;

  ASSERT_EQ(GetResearchEntryCount(), 2);
  const CParamNamedEntry& plating = *GetResearchEntry(0);
  EXPECT_EQ(plating.GetRace(), 2);
  EXPECT_EQ(plating.GetValue(3), 4);
  EXPECT_STREQ(plating.GetSecondText(), "key");
  EXPECT_EQ(plating.GetSecondValue(), 5);
  EXPECT_STREQ(plating.GetThirdText(), "more");
  EXPECT_EQ(plating.GetThirdValue(), 6);
  EXPECT_EQ(FindParamEntry("optics"), 1);
  // OPTICS requires PLATING, which is entry 0; research entries have their names resolved to
  // indices just as records do.
  EXPECT_EQ(GetResearchEntry(1)->GetRequiredResearch().GetIndex(0), 0);
  // Required names become indices, -1 for a name no entry has; the names are gone.
  const CRequiredResearch& required = tank.GetRequiredResearch();
  ASSERT_EQ(required.GetCount(), 2);
  EXPECT_EQ(required.GetIndex(0), 0);
  EXPECT_EQ(required.GetIndex(1), -1);
  EXPECT_EQ(required.GetName(0), nullptr);

  ASSERT_EQ(GetLoadedParamFiles().GetSize(), 1);
  EXPECT_EQ(GetLoadedParamFiles()[0].bytes, file.identity.bytes);
  EXPECT_EQ(GetSpecialUpdateHandle(), -1);
}

TEST_F(ParamDatabase, NothingIsFoundBeforeAnyLoad) {
  EXPECT_EQ(FindParamType("TANK"), -1);
  EXPECT_EQ(FindParamEntry("PLATING"), -1);
  EXPECT_EQ(GetParamRecord(0), nullptr);
  EXPECT_EQ(GetParamRecordMap().GetBucketCount(), 17);
  EXPECT_EQ(GetParamEntryMap().GetBucketCount(), 17);
  // The first count is for the record map and the second for the entry map. Called before a load,
  // it finds nothing to carry over.
  CreateParamHashTables(199, 101);
  EXPECT_EQ(GetParamRecordMap().GetBucketCount(), 199);
  EXPECT_EQ(GetParamEntryMap().GetBucketCount(), 101);
  ASSERT_EQ(MountAndLoad({{"a.par", Par(1, kUnits)}}), 1);
  EXPECT_EQ(FindParamType("GUN"), 1 << 16);
  // New bucket counts after a load keep every name found.
  CreateParamHashTables(7, 3);
  EXPECT_EQ(GetParamRecordMap().GetBucketCount(), 7);
  EXPECT_EQ(FindParamType("GUN"), 1 << 16);
  EXPECT_EQ(FindParamEntry("OPTICS"), 1);
}

TEST_F(ParamDatabase, LaterFilesFollowAndTheFirstNameWins) {
  CParFile a = Par(1, "type 1\nrecord Tank\nrecord ONLY_A\n");
  CParFile b = Par(2, "type 1\nrecord TANK\ntype 2\nrecord tAnk\nrecord ONLY_B\nresearch R\n");
  ASSERT_EQ(MountAndLoad({{"a.par", a}, {"b.par", b}}), 1);
  // Types are appended file by file and not merged: both files have a type of kind 1, and these
  // become types 0 and 1.
  ASSERT_EQ(GetParamTypeCount(), 3);
  EXPECT_EQ(GetParamType(1)->GetKind(), 1);
  EXPECT_EQ(GetParamType(2)->GetKind(), 2);
  EXPECT_EQ(FindParamType("taNK"), 0) << "the first in the table of the names that differ in case";
  EXPECT_STREQ(GetParamRecord(1 << 16)->GetName(), "TANK") << "kept in the table, not found by name";
  // Handles count across files, so the second record of the third type is 2 * 65536 + 1 = 131073.
  EXPECT_EQ(FindParamType("ONLY_B"), 2 << 16 | 1);
  EXPECT_EQ(FindParamEntry("R"), 0);
  ASSERT_EQ(GetLoadedParamFiles().GetSize(), 2);
  EXPECT_EQ(GetLoadedParamFiles()[1].bytes, b.identity.bytes);
}

TEST_F(ParamDatabase, TheSameFilesAgainDoNoWorkAndANewListReplacesAll) {
  CParFile a = Par(1, "type 1\nrecord A\n");
  CParFile b = Par(2, "type 1\nrecord B\n");
  ASSERT_EQ(MountAndLoad({{"a.par", a}, {"b.par", b}}), 1);
  // Without the archive on the disk a reload would find nothing.
  std::filesystem::rename(dir.Native("d/p.wd"), dir.Native("d/away.wd"));
  // The same files in another order still count as loaded. The call succeeds without reading, and
  // the handles keep the order of the first load, with A at 0.
  EXPECT_EQ(LoadIdentities({b.identity, a.identity}), 1);
  EXPECT_EQ(FindParamType("A"), 0);
  EXPECT_EQ(FindParamType("B"), 1 << 16);
  // The archive has to be back in place because the next list differs and is really read.
  std::filesystem::rename(dir.Native("d/away.wd"), dir.Native("d/p.wd"));

  EXPECT_EQ(LoadNames({"Parameters\\b.par"}), 1);
  EXPECT_EQ(GetParamTypeCount(), 1);
  EXPECT_EQ(FindParamType("A"), -1);
  // B moves from 65536 to 0: a handle is valid only for the database it was looked up in, and a
  // new list can change it.
  EXPECT_EQ(FindParamType("B"), 0);
  ASSERT_EQ(GetLoadedParamFiles().GetSize(), 1);
  EXPECT_EQ(GetLoadedParamFiles()[0].bytes, b.identity.bytes);
}

TEST_F(ParamDatabase, MissingFilesContributeNothing) {
  ASSERT_EQ(MountAndLoad({{"a.par", Par(1, "type 1\nrecord A\n")}}), 1);
  // A missing file does not fail the call as long as another one in the list loads.
  EXPECT_EQ(LoadNames({"Parameters\\none.par", "Parameters\\a.par"}), 1);
  EXPECT_EQ(FindParamType("A"), 0);
  EXPECT_EQ(GetLoadedParamFiles().GetSize(), 1);
  // The second round makes sure that a load which found nothing is not remembered as done: it must
  // report 0 again.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(LoadNames({"Parameters\\none.par"}), 0);
    // The earlier record A is gone too, so a failed load leaves the database empty and does not
    // keep the old contents.
    EXPECT_EQ(GetParamTypeCount(), 0);
    EXPECT_EQ(GetLoadedParamFiles().GetSize(), 0);
  }
}

TEST_F(ParamDatabase, LoadParameterDatabaseReadsTheGamesFileOnce) {
  // This failure must not count as the one load, or the call after mounting the file would not
  // read it.
  EXPECT_EQ(LoadParameterDatabase(), 0) << "no file yet";
  Mount("p.wd", 1, {Member("Parameters\\brannock.par", Par(1, "type 1\nrecord BASE\n"))});
  EXPECT_EQ(LoadParameterDatabase(), 1);
  EXPECT_EQ(FindParamType("BASE"), 0);
  std::filesystem::remove(dir.Native("d/p.wd"));
  // The archive has been deleted, so this succeeds only because the file is already loaded.
  EXPECT_EQ(LoadParameterDatabase(), 1);
  EXPECT_EQ(FindParamType("BASE"), 0);
}

TEST_F(ParamDatabase, CompressedMembersAndParcFilesLoad) {
  CParFile packed = Par(1, kUnits);
  CParFile written = Par(2, "type 7\nrecord FROM_PARC\ncell 0 \"text\"\n");
  ASSERT_TRUE(WriteParFile(written, true, dir.Native("parc.par")));
  CWdMember fromFile;
  std::string error;
  ASSERT_TRUE(MemberFromFile(dir.Native("parc.par"), "Parameters\\parc.par", false, &fromFile, &error))
      << error;
  Mount("p.wd", 1, {Member("Parameters\\a.par", packed, true), fromFile});
  EXPECT_EQ(LoadNames({"Parameters\\a.par", "Parameters\\parc.par"}), 1);
  // The compressed file comes first in the list, so its types take indices 0 and 1 and the handle
  // is the same as from a plain member.
  EXPECT_EQ(FindParamType("GUN"), 1 << 16);
  EXPECT_STREQ(Record("FROM_PARC").GetText(0), "text");
  EXPECT_EQ(GetLoadedParamFiles().GetSize(), 2);
}

// Each refused file contributes nothing and is not listed; the good file after it still loads.
TEST_F(ParamDatabase, RefusedFilesLeaveTheOthersToLoad) {
  struct Case {
    const char* what;
    uint32_t magic;
    uint32_t version;
    // Whether the changed header is still accepted; the record ODD is found exactly in these
    // cases.
    bool loads;
  };
  const Case cases[] = {
      {"version 3.0", 0x00524150, 0x0300, true},      {"any high half", 0x00524150, 0xFFFF0300, true},
      {"low half 0x0301", 0x00524150, 0x0301, false}, {"low half 0x0200", 0x00524150, 0x0200, false},
      {"wrong magic", 0x01524150, 0x0300, false},
  };
  std::vector<CWdMember> members;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string bytes = EncodePar(Par(static_cast<uint8_t>(20 + i), "type 1\nrecord ODD\n"));
    // Overwrites the first eight bytes of a valid file, the magic and then the version, each with
    // its low byte first. The rest stays valid, so the header alone decides.
    for (int k = 0; k < 4; ++k) {
      bytes[k] = static_cast<char>(cases[i].magic >> (8 * k));
      bytes[4 + k] = static_cast<char>(cases[i].version >> (8 * k));
    }
    // Each member needs an identity of its own, since the database tells files apart by it.
    members.push_back(RawMember("Parameters\\case" + std::to_string(i), Identity(20 + i), bytes));
  }
  // The header is right and a single byte is missing at the end, so the refusal has to come from
  // reading the contents.
  std::string cut = EncodePar(Par(40, "type 1\nrecord ODD\n"));
  members.push_back(RawMember("Parameters\\cut", Identity(40), cut.substr(0, cut.size() - 1)));
  CParFile good = Par(1, "type 1\nrecord GOOD\n");
  members.push_back(Member("Parameters\\good", good));
  Mount("p.wd", 1, members);

  // Runs one round more than there are cases; the last one is the cut file.
  for (size_t i = 0; i <= std::size(cases); ++i) {
    std::string name = i < std::size(cases) ? "Parameters\\case" + std::to_string(i) : "Parameters\\cut";
    const char* what = i < std::size(cases) ? cases[i].what : "cut short";
    bool loads = i < std::size(cases) && cases[i].loads;
    EXPECT_EQ(LoadNames({name, "Parameters\\good"}), 1) << what;
    EXPECT_EQ(GetLoadedParamFiles().GetSize(), loads ? 2 : 1) << what;
    // An accepted file before it takes type 0 and pushes GOOD to 65536; a refused one uses up no
    // index, and GOOD stays at 0.
    EXPECT_EQ(FindParamType("GOOD"), loads ? 1 << 16 : 0) << what;
    EXPECT_EQ(FindParamType("ODD"), loads ? 0 : -1) << what;
    // Without the good file beside it, a refused file makes the whole load report 0.
    EXPECT_EQ(LoadNames({name}), loads ? 1 : 0) << what;
  }
}

TEST_F(ParamDatabase, SpecialUpdateValuesAreTheLinkedHandles) {
  const char kLinks[] =
      "type 1\nrecord TARGET\n"
      "type 9\n"
      "record FIRST_OF_ITS_TYPE\n"
      "record __special_updates_first__\n"  // record 1: values count from the type's record 0
      "record TO_TARGET\ncell 0 \"TARGET\" 0\n"
      "record TO_NOTHING\ncell 0 \"\" 0\n"
      "record NO_HANDLE_CELL\ncell 0 \"TARGET\"\n";
  ASSERT_EQ(MountAndLoad({{"a.par", Par(1, kLinks)}}), 1);
  // Type 9 is the second type and the marker is its second record, hence 65537. Its name is what
  // the database looks for, not its position.
  EXPECT_EQ(GetSpecialUpdateHandle(), 1 << 16 | 1);
  // The argument is a record index within the marker's type. Record 2 is TO_TARGET, and TARGET is
  // the first record of the first type, so the linked handle is 0, a real result and not a
  // failure.
  EXPECT_EQ(GetSpecialUpdateValue(2), 0);
  EXPECT_EQ(GetSpecialUpdateValue(3), -1);
  EXPECT_EQ(GetSpecialUpdateValue(4), -1) << "a record too short for the handle";
  EXPECT_EQ(GetSpecialUpdateValue(5), -1) << "beyond the type's records";
  EXPECT_EQ(GetSpecialUpdateValue(-1), -1);
  EXPECT_EQ(GetSpecialUpdateValue(0x10000), -1) << "never the next type's records";

  // An empty list also clears the database, and the remembered marker goes with it.
  EXPECT_EQ(LoadIdentities({}), 0) << "no file read";
  EXPECT_EQ(GetSpecialUpdateHandle(), -1);
  ASSERT_EQ(MountAndLoad({{"b.par", Par(2, "type 9\nrecord OTHER\ncell 0 \"OTHER\" 0\n")}}), 1);
  EXPECT_EQ(GetSpecialUpdateHandle(), -1);
  // Record 0 does link to a record here, so -1 shows that no value is given without a marker.
  for (int n : {0, 1, 4}) EXPECT_EQ(GetSpecialUpdateValue(n), -1) << n;
}

// Save writes the layout Load reads: the file's types and entries come back byte for byte.
TEST(ParamRecords, SaveWritesWhatLoadRead) {
  CParFile file;
  // Includes an empty required name between two others and a second record with nothing in it, so
  // that zero lengths are stored and read as well.
  file.types.push_back(
      {7, 2, {{"UNIT", {"R1", "", "R2"}, {NumberCell(-9), TextCell("model"), TextCell("")}}, {"", {}, {}}}});
  CParResearch entry;
  entry.race = 3;
  entry.values = {1, 2, 3, 4};
  entry.name = "R1";
  entry.thirdText = "third";
  entry.thirdValue = -2;
  entry.required = {"R2"};
  file.research.push_back(entry);
  const std::string bytes = EncodePar(file);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  CParFile typesOnly = file;
  typesOnly.research.clear();
  // The first type starts 16 bytes into the file. Without research the encoding ends in eight
  // bytes for the count and grow step of the empty list, so the types end that far before its end.
  const int32_t typeStart = 16, typeEnd = static_cast<int32_t>(EncodePar(typesOnly).size()) - 8;

  CParamReader reader(data + typeStart, static_cast<int32_t>(bytes.size()) - typeStart);
  CParamType type;
  ASSERT_TRUE(type.Load(reader));
  // Load must consume exactly its own bytes, because whatever follows is read from where it
  // stopped.
  EXPECT_EQ(reader.GetRemaining(), static_cast<int32_t>(bytes.size()) - typeEnd);
  int32_t count = 0, step = 0;
  // Steps over the eight bytes between the types and the entries, which leaves the reader at the
  // first entry.
  ASSERT_TRUE(reader.ReadCount(&count, kMinResearchBytes) && reader.ReadGrowStep(&step));
  CParamNamedEntry loaded;
  ASSERT_TRUE(loaded.Load(reader));
  EXPECT_EQ(reader.GetRemaining(), 0);
  // The names are still there after a plain Load; it is the database that replaces them with
  // indices once its files are in.
  EXPECT_STREQ(type.GetRecord(0)->GetRequiredResearch().GetName(2), "R2");

  vt_test::MemoryBlock block;
  CMemoryStream out;
  out.Open(&block.data, &block.count, eStreamWrite);
  type.Save(out);
  loaded.Save(out);
  out.Close();
  // Neither Save writes the count and grow step of the list, so the expected bytes are the two
  // stretches on either side of those eight.
  EXPECT_EQ(block.Bytes(), bytes.substr(typeStart, typeEnd - typeStart) + bytes.substr(typeEnd + 8));
}

}  // namespace
