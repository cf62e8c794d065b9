// The track network's stored form: byte-identical round trips, the grow steps, and hostile
// networks refused with nothing replaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_stream.h"
#include "tests/world/track_fixture.h"
#include "world/track_network.h"
#include "world/world_hooks.h"

namespace {

using vt_test::Pt;
using vt_test::TrackTest;

std::string Written(CTrackNetwork& net) {
  // The stream hands out its buffer through block and count; both are read after Close, and the
  // caller frees the block.
  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream stream;
  EXPECT_EQ(stream.Open(&block, &count, eStreamWrite), 1);
  EXPECT_EQ(net.Write(stream), 1);
  stream.Close();
  std::string bytes(reinterpret_cast<char*>(block), count);
  free(block);
  return bytes;
}

// Reads the bytes; the stream's error comes back through `error`.
int ReadInto(CTrackNetwork& net, const std::string& bytes, int32_t* error = nullptr) {
  // The extra byte keeps malloc from being asked for 0 bytes when the truncation loop passes an
  // empty string.
  uint8_t* block = static_cast<uint8_t*>(malloc(bytes.size() + 1));
  memcpy(block, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  CMemoryStream stream;
  stream.Open(&block, &count, eStreamRead);
  int result = net.Read(stream);
  if (error) *error = stream.GetError();
  stream.Close();
  free(block);
  return result;
}

// Both helpers overwrite in place, so the length stays the same and the offset must leave room for
// the value; memcpy also allows an unaligned offset.
void PutDword(std::string& bytes, size_t at, uint32_t value) { memcpy(&bytes[at], &value, 4); }
void PutWord(std::string& bytes, size_t at, uint16_t value) { memcpy(&bytes[at], &value, 2); }

class TrackStorage : public TrackTest {
 protected:
  // Segments 1 and 2 both start at the end point of 0, so 4 + 3 + 3 = 10 points and 3 segments are
  // stored. The refusal cases use 10 and 3 as the first indices out of range and must change along
  // with this.
  void Build(CTrackNetwork& net) {
    AddStraight(net, 0, 0, 3072, 0, kSegmentStart);
    AddStraight(net, 3072, 0, 6144, 3072);
    AddStraight(net, 3072, 0, 6144, 0);
    net.SetSegmentFlags(2, kSegmentDisabled);
    net.InsertPoint(1, Pt(4000, 1000, 3));
    net.InsertPoint(1, Pt(4500, 1500, 1));
    net.segments[0]->value = 77;
  }
  // Offsets in the stored form: the counts, then 36 bytes per segment before its positions.
  static constexpr size_t kFirstSegment = 8;
  // This is 8 + 8 + 4 + 8 = 28. The two successors take 8 bytes, which puts the first predecessor
  // at 36, and the position count of segment 0 follows its 36 bytes at 44.
  static constexpr size_t kNext0 = kFirstSegment + 8 + 4 + 8;
};

TEST_F(TrackStorage, WriteReadWriteIsByteIdentical) {
  CTrackNetwork net(world);
  Build(net);
  const std::string first = Written(net);
  CTrackNetwork loaded(world);
  ASSERT_EQ(ReadInto(loaded, first), 1);
  EXPECT_EQ(Written(loaded), first);
  ASSERT_EQ(loaded.GetSegmentCount(), 3);
  EXPECT_EQ(loaded.Segment(0).value, 77);
  EXPECT_EQ(loaded.Segment(1).unitPositions.GetSize(), 2);
  EXPECT_EQ(loaded.Segment(2).flags, kSegmentDisabled);
  EXPECT_EQ(loaded.Segment(1).length, net.Segment(1).length);
  EXPECT_EQ(loaded.GetCurrentSegment(), -1) << "the position is not stored";
  EXPECT_EQ(loaded.Start(), 1);

  CTrackNetwork empty(world), emptyLoaded(world);
  const std::string none = Written(empty);
  EXPECT_EQ(none.size(), 16u);
  ASSERT_EQ(ReadInto(emptyLoaded, none), 1);
  EXPECT_EQ(Written(emptyLoaded), none);
}

TEST_F(TrackStorage, LoadingReplacesEverythingAndAStoredStepOfMinusOneKeepsTheOwn) {
  CTrackNetwork source(world);
  Build(source);
  std::string bytes = Written(source);
  // Offset 4 holds the stored grow step of the segments; all bits set reads as -1.
  PutDword(bytes, 4, 0xFFFFFFFF);
  CTrackNetwork net(world);
  AddStraight(net, 50000, 50000, 60000, 50000);
  // Keeps the one segment and gives the array a grow step of 9, a value the loaded bytes do not
  // supply.
  net.segments.SetSize(1, 9);
  ASSERT_EQ(ReadInto(net, bytes), 1);
  EXPECT_EQ(net.GetSegmentCount(), 3);
  EXPECT_EQ(net.segments.GetGrowStep(), 9);
}

TEST_F(TrackStorage, HostileNetworksAreRefusedAndReplaceNothing) {
  CTrackNetwork source(world);
  Build(source);
  const std::string good = Written(source);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    bool word;
  } cases[] = {
      {"a corner past the points", kFirstSegment + 2, 10, true},
      {"a successor past the segments", kNext0, 3, false},
      {"a predecessor below -1", kNext0 + 8, 0xFFFFFFFE, false},
      {"a segment count beyond the data", 0, 0x7FFFFFFF, false},
      {"a negative segment count", 0, 0x80000000, false},
      {"a grow step below -1", 4, 0xFFFFFFF0, false},
      {"a position count beyond the data", kFirstSegment + 36, 1000000, false},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    if (c.word) PutWord(bytes, c.at, static_cast<uint16_t>(c.value));
    else PutDword(bytes, c.at, c.value);
    CTrackNetwork net(world);
    AddStraight(net, 1024, 1024, 4096, 1024);
    // The network's own written form is the witness: a read that failed after replacing some part
    // of it would change these bytes.
    const std::string before = Written(net);
    int32_t error = 0;
    EXPECT_EQ(ReadInto(net, bytes, &error), 0) << c.what;
    EXPECT_EQ(error, eStreamMisuse) << c.what;
    EXPECT_EQ(Written(net), before) << c.what;
  }
  // Every truncation.
  for (size_t length = 0; length < good.size(); ++length) {
    CTrackNetwork net(world);
    AddStraight(net, 1024, 1024, 4096, 1024);
    const std::string before = Written(net);
    int32_t error = 0;
    EXPECT_EQ(ReadInto(net, good.substr(0, length), &error), 0) << length;
    // Where the cut falls may decide which error is set, so the test accepts any but eStreamOk.
    EXPECT_NE(error, eStreamOk) << length;
    EXPECT_EQ(Written(net), before) << length;
  }
}

TEST_F(TrackStorage, WorldsOfTheRunningGameOwnANetwork) {
  // The hooks must be in place before the world is created, because it gets its network through
  // them while it is built.
  WorldHooks().newTrackNetwork = NewTrackNetwork;
  WorldHooks().deleteTrackNetwork = DeleteTrackNetwork;
  auto* owner = new CWorld;
  ASSERT_NE(owner->trackNetwork, nullptr);
  ReleaseSharedRef(owner->missionHost);
  owner->missionHost = new vt_test::CTrackHost(&log);
  AddStraight(*owner->trackNetwork, 0, 0, 3072, 0);
  EXPECT_EQ(owner->trackNetwork->Start(), 1);
  EXPECT_EQ(log, (vt_test::TrackLog{"event 0"})) << "the world's own host hears it";
  delete owner;
  // The hooks are global, so they are reset to keep worlds of later tests from being built with
  // these. This comes after the delete, so that deleteTrackNetwork is still set while the world
  // goes.
  WorldHooks() = CWorldHooks();
}

}  // namespace
