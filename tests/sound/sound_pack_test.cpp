// Sound packs from wpkpack's writer and hostile ones, their picks and the SND_DEFAULT fallback,
// and the sound banks built from parameter records.
#include <gtest/gtest.h>

#include <string>

#include "core/memory_stream.h"
#include "core/sound/sound_pack.h"
#include "sound/sound_bank.h"
#include "tests/core/stream_fixture.h"
#include "tests/sound/sound_fixture.h"
#include "tools/parc/par_source.h"
#include "tools/wpkpack/wpk_pack.h"
#include "world/param_database.h"

namespace {

using vt_test::SoundFixture;

// The percents count up from 10 across both groups, so each entry has its own: three names and two
// give 10 to 12 and 13 to 14. That lets Pick tell entries apart by percent.
CWpkGroups Groups(std::vector<std::string> first, std::vector<std::string> second = {}) {
  CWpkGroups groups;
  int percent = 10;
  for (const std::string& name : first) groups.groups[0].push_back({percent++, name});
  for (const std::string& name : second) groups.groups[1].push_back({percent++, name});
  return groups;
}

// Low byte first, as the pack format stores its numbers.
std::string Le32(uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

// Puts five short sounds and the default pack in place but mounts nothing. A test adds its own
// packs first and then calls Open, which mounts them all.
class SoundPacks : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
      Put(name, BuildWavFile(vt_test::Tone(22050, 1, 0.05)));
    PutPack("SND_DEFAULT", Groups({"Default\\Default.wav"}));
  }
  void TearDown() override {
    FreeParameterDatabase();
    SoundFixture::TearDown();
  }
  void PutPack(const std::string& name, const CWpkGroups& groups) { PutRaw(name, BuildWpkFile(groups)); }
  void PutRaw(const std::string& name, const std::string& bytes) { PutIn("sounds\\" + name + ".wpk", bytes); }
  // The entry index a pick of the group returns.
  static int Pick(CSoundPack* pack, int group) {
    int32_t percent = -1;
    CSoundSample* sample = pack->PickSample(&percent, group);
    for (size_t i = 0; i < pack->entries.size(); ++i) {
      if (pack->entries[i].sample == sample && pack->entries[i].percent == percent) return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(SoundPacks, PicksNeverRepeatWithThreeAlternateWithTwoAndStayWithOne) {
  PutPack("ONE", Groups({"a.wav"}));
  PutPack("TWO", Groups({"a.wav", "b.wav"}));
  PutPack("THREE", Groups({"a.wav", "b.wav", "c.wav"}, {"d.wav", "e.wav"}));
  Open();
  CSoundPack* one = GetSoundPack("ONE");
  CSoundPack* two = GetSoundPack("two");  // names compare without case
  CSoundPack* three = GetSoundPack("THREE");
  ASSERT_TRUE(one && two && three);
  ASSERT_EQ(three->groupCount[0], 3);
  ASSERT_EQ(three->groupCount[1], 2);
  int previousTwo = Pick(two, 0), previousThree = Pick(three, 0);
  bool seen[3] = {};
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(Pick(one, 0), 0);
    const int t = Pick(two, 0);
    // With two entries the next pick has to be the other one: 1 - 0 is 1 and 1 - 1 is 0.
    EXPECT_EQ(t, 1 - previousTwo);
    previousTwo = t;
    const int r = Pick(three, 0);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 3);
    EXPECT_NE(r, previousThree);
    seen[r] = true;
    previousThree = r;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  for (int i = 0; i < 50; ++i) {
    const int r = Pick(three, 1);
    // Entries of both groups lie in one array, the second group after the first. Its two entries
    // therefore have the indices 3 and 4.
    EXPECT_TRUE(r == 3 || r == 4) << r;
  }
  // Another group gives entry 0; an empty group gives none.
  EXPECT_EQ(Pick(three, 5), 0);
  int32_t percent = -1;
  EXPECT_EQ(one->PickSample(&percent, 1), nullptr);
  EXPECT_EQ(percent, 0);
  // Release returns the references left. Each pack was requested once, so one release gives 0 and
  // empties the cache.
  for (CSoundPack* pack : {one, two, three}) EXPECT_EQ(ReleaseSoundPack(pack), 0);
  EXPECT_EQ(GetSoundPackCacheCount(), 0);
}

TEST_F(SoundPacks, AMissingPackFallsBackAndIsReadAgainOnTheNextRequest) {
  Open();
  CSoundPack* fallback = GetSoundPack("NOWHERE");
  ASSERT_NE(fallback, nullptr);
  EXPECT_STREQ(fallback->name.c_str(), "SND_DEFAULT");
  CSoundPack* again = GetSoundPack("NOWHERE");
  EXPECT_EQ(again, fallback);
  // Both requests for the missing name hold a reference to the same default pack, so each needs
  // its own release.
  EXPECT_EQ(fallback->refCount, 2);
  EXPECT_EQ(GetSoundPackCacheCount(), 1);
  // The missing name was not cached: once the file exists, the next request reads it.
  PutPack("NOWHERE", Groups({"a.wav"}));
  // The archive is rebuilt from the files put so far; without this the new pack could not be
  // found.
  Mount();
  CSoundPack* late = GetSoundPack("NOWHERE");
  ASSERT_NE(late, nullptr);
  EXPECT_STREQ(late->name.c_str(), "NOWHERE");
  ReleaseSoundPack(late);
  ReleaseSoundPack(again);
  EXPECT_EQ(ReleaseSoundPack(fallback), 0);
}

TEST_F(SoundPacks, WithoutTheDefaultPackAMissingPackIsNone) {
  // Three bytes are too few for a header, so the default pack itself is refused and there is
  // nothing to fall back on.
  PutRaw("SND_DEFAULT", "WPK");
  Open();
  EXPECT_EQ(GetSoundPack("NOWHERE"), nullptr);
  EXPECT_EQ(GetSoundPack("snd_default"), nullptr);
  EXPECT_EQ(GetSoundPackCacheCount(), 0);
}

// Each hostile pack is refused with one line and answered by the default pack.
TEST_F(SoundPacks, HostilePacksAreRefusedAndTheDefaultAnswers) {
  // The length 4 takes in the literal's closing zero. After these 8 bytes come the two group
  // counts and the size of the name block, 20 bytes in all.
  const std::string header = std::string("WPK", 4) + Le32(0);
  // One entry is a percent, a name and a zero byte: 4 + 5 + 1 = 10, the block size that the cases
  // below give.
  const std::string entry = Le32(50) + "a.wav" + std::string(1, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"SHORT", std::string("WPK\0\0\0", 6), "shorter than a sound pack header"},
      {"MAGIC", std::string("WPX", 4) + Le32(0) + Le32(1) + Le32(0) + Le32(10) + entry, "not a sound pack"},
      {"SECOND", std::string("WPK", 4) + Le32(1) + Le32(1) + Le32(0) + Le32(10) + entry, "not a sound pack"},
      {"BLOCK", header + Le32(1) + Le32(0) + Le32(4000) + entry, "name block of 4000 bytes"},
      {"COUNTS", header + Le32(0x40000000) + Le32(0x40000000) + Le32(10) + entry, "do not fit"},
      {"SMALL", header + Le32(3) + Le32(0) + Le32(10) + entry, "do not fit"},
      {"CUT", header + Le32(1) + Le32(0) + Le32(10) + entry.substr(0, 6), "name block of 10 bytes"},
  };
  for (const Case& c : cases) PutRaw(c.name, c.bytes);
  Open();
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    CSoundPack* pack = GetSoundPack(c.name);
    ASSERT_NE(pack, nullptr) << c.name;
    EXPECT_STREQ(pack->name.c_str(), "SND_DEFAULT") << c.name;
    ReleaseSoundPack(pack);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  for (const Case& c : cases) {
    const std::string logical = std::string("sounds\\") + c.name + ".wpk";
    const size_t at = err.find(logical);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << err;
    // Looks only at the rest of the line that names this pack, so the reason of another case
    // cannot satisfy the check.
    EXPECT_NE(err.substr(at, err.find('\n', at) - at).find(c.reason), std::string::npos) << err;
  }
}

// A block that holds fewer names than entries: the walk stops at the block's end, and the
// entries it did not reach stay without a sample.
TEST_F(SoundPacks, TheNameWalkStaysInsideTheBlock) {
  // The block has 15 bytes for three entries: a whole one of 10, then a percent and a name with no
  // closing zero. Nothing is left for the third.
  const std::string block = Le32(70) + "a.wav" + std::string(1, '\0') + Le32(80) + "b";
  PutRaw("FEW", std::string("WPK", 4) + Le32(0) + Le32(2) + Le32(1) + Le32(static_cast<uint32_t>(block.size())) +
                    block);
  Open();
  CSoundPack* pack = GetSoundPack("FEW");
  ASSERT_NE(pack, nullptr);
  EXPECT_STREQ(pack->name.c_str(), "FEW");
  ASSERT_EQ(pack->entries.size(), 3u);
  EXPECT_EQ(pack->entries[0].percent, 70);
  EXPECT_NE(pack->entries[0].sample, nullptr);
  EXPECT_EQ(pack->entries[1].percent, 80);
  EXPECT_EQ(pack->entries[2].sample, nullptr);
  int32_t percent = -1;
  // The third entry is the only one of group 1. Having no sample, it answers like an empty group:
  // null and a percent of 0.
  EXPECT_EQ(pack->PickSample(&percent, 1), nullptr);
  EXPECT_EQ(percent, 0);
  EXPECT_EQ(ReleaseSoundPack(pack), 0);
}

class SoundBanks : public SoundPacks {
 protected:
  // Type 0 of kind 8: records 0 and 1 share a pack, 2 has no names.
  void LoadRecords() {
    CParFile file;
    CParType type;
    type.kind = 8;
    // The empty text in the middle keeps its place, so the position of a name in the record is
    // also the position of its pack in the bank.
    type.records.push_back({"FIRST", {}, {TextCell("SHARED"), TextCell(""), TextCell("OWN")}});
    type.records.push_back({"SECOND", {}, {TextCell("shared")}});
    type.records.push_back({"EMPTY", {}, {}});
    file.types.push_back(type);
    vt_test::MemoryBlock block(EncodePar(file));
    CMemoryStream stream;
    stream.Open(&block.data, &block.count, eStreamRead);
    ASSERT_EQ(ReadParamStream(stream), 1);
  }
};

TEST_F(SoundBanks, TypesNamingOnePackShareItAndBanksAreCachedByHandle) {
  PutPack("SHARED", Groups({"a.wav"}));
  PutPack("OWN", Groups({"b.wav"}));
  Open();
  LoadRecords();
  const int32_t first = 0x0000, second = 0x0001;  // type 0, records 0 and 1
  CSoundBank* a = GetSoundBank(first);
  CSoundBank* b = GetSoundBank(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(GetSoundBank(first), a);
  EXPECT_EQ(a->refCount, 2);
  ASSERT_EQ(a->packs.size(), 3u);
  // Position 1 has an empty name and position 8 lies beyond the three packs; both give null.
  EXPECT_EQ(a->PackAt(1), nullptr);
  EXPECT_EQ(a->PackAt(8), nullptr);
  EXPECT_EQ(a->packs[0], b->packs[0]);
  // One reference for each bank, although the two records write the name in different case.
  EXPECT_EQ(a->packs[0]->refCount, 2);
  ReleaseSoundBank(a);
  // The second release frees the bank and with it the bank's hold on its packs. OWN had no other
  // user and leaves the cache.
  EXPECT_EQ(ReleaseSoundBank(a), 0);
  EXPECT_EQ(GetSoundPackCacheCount(), 1);  // SHARED stays for the second bank
  EXPECT_EQ(b->packs[0]->refCount, 1);
  EXPECT_EQ(ReleaseSoundBank(b), 0);
  EXPECT_EQ(GetSoundPackCacheCount(), 0);
  EXPECT_EQ(GetSoundBankCacheCount(), 0);
}

TEST_F(SoundBanks, AHandleWithoutARecordGivesAnEmptyBank) {
  Open();
  LoadRecords();
  // In turn: a record without names, -1, a type that does not exist and another negative value.
  // Each gives a real bank without packs, so callers have a bank to release in every case.
  for (int32_t handle : {int32_t{0x0002}, int32_t{-1}, int32_t{0x7FFF0000}, int32_t{-160}}) {
    CSoundBank* bank = GetSoundBank(handle);
    ASSERT_NE(bank, nullptr) << handle;
    EXPECT_TRUE(bank->packs.empty()) << handle;
    EXPECT_EQ(ReleaseSoundBank(bank), 0);
  }
}

}  // namespace
