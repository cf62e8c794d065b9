// The world's containers: the stored forms of signs, respawns, words, points and object
// references with their refusals, and the map of numbered points.
#include <gtest/gtest.h>

#include <string>

#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/world/world_fixture.h"
#include "world/map_points.h"
#include "world/map_signs.h"
#include "world/respawns.h"
#include "world/stored_arrays.h"

namespace {

using vt_test::CountedText;
using vt_test::Dword;
using vt_test::ReadBytes;
using vt_test::WrittenBytes;

std::string Word(uint16_t value) { return Dword(value).substr(0, 2); }

template <class Container>
std::string Saved(Container& container) {
  return WrittenBytes([&](CStream& out) { EXPECT_EQ(container.Save(out), 1); });
}

template <class Container>
int32_t LoadInto(Container& container, const std::string& bytes) {
  return ReadBytes(bytes, [&](CStream& in) { container.Load(in); });
}

TEST(StoredArrays, WordsAndPointsRoundTripWithTheirGrowStep) {
  CWordArray words;
  words.SetSize(0, 12);
  words.Add(7);
  words.Add(0xFFFF);
  std::string bytes = Saved(words);
  EXPECT_EQ(bytes, Dword(2) + Dword(12) + Word(7) + Word(0xFFFF));
  CWordArray loaded;
  ASSERT_EQ(LoadInto(loaded, bytes), eStreamOk);
  EXPECT_EQ(loaded.GetGrowStep(), 12);
  EXPECT_EQ(Saved(loaded), bytes);

  CPointArray points;
  points.Add({1, 2, 3});
  points.Add({0x8000, 0, 0xE000});
  bytes = Saved(points);
  EXPECT_EQ(bytes, Dword(2) + Dword(0) + Word(1) + Word(2) + Word(3) + Word(0x8000) + Word(0) + Word(0xE000));
  CPointArray loadedPoints;
  ASSERT_EQ(LoadInto(loadedPoints, bytes), eStreamOk);
  ASSERT_EQ(loadedPoints.GetSize(), 2);
  EXPECT_EQ(loadedPoints[1].z, 0xE000);
}

TEST(StoredArrays, AStoredStepOfMinusOneKeepsTheArraysOwn) {
  CWordArray words;
  words.SetSize(0, 9);
  ASSERT_EQ(LoadInto(words, Dword(1) + Dword(0xFFFFFFFF) + Word(4)), eStreamOk);
  EXPECT_EQ(words.GetGrowStep(), 9);
  ASSERT_EQ(words.GetSize(), 1);
  EXPECT_EQ(words[0], 4);
}

TEST(StoredArrays, RefusedInputIsErrorTwoAndKeepsWhatWasThere) {
  const std::string kRefused[] = {
      Dword(0xFFFFFFFF) + Dword(0),             // negative count
      Dword(1) + Dword(0xFFFFFFFE),             // step below -1
      Dword(1) + Dword(0x10001) + Word(1),      // step beyond the limit
      Dword(3) + Dword(0) + Word(1) + Word(2),  // a count beyond the data
      Dword(0x7FFFFFFF) + Dword(0) + Word(1),   // a huge count claims nothing
  };
  for (const std::string& bytes : kRefused) {
    CPointArray points;
    points.Add({9, 9, 9});
    EXPECT_EQ(LoadInto(points, bytes), eStreamMisuse);
    ASSERT_EQ(points.GetSize(), 1);
    EXPECT_EQ(points[0].x, 9);
  }
  // A short header is the stream's own end.
  CWordArray words;
  EXPECT_EQ(LoadInto(words, Dword(1)), eStreamEnd);
}

TEST(WorldContainers, SignsRoundTripAsSixDwords) {
  CSignArray signs;
  signs.Add({1, 2, 3, 4, -1, 0});
  signs.Add({-5, 6, 7, 0, 30, 2});
  std::string bytes = Saved(signs);
  EXPECT_EQ(bytes.substr(8, 24), Dword(1) + Dword(2) + Dword(3) + Dword(4) + Dword(0xFFFFFFFF) + Dword(0));
  EXPECT_EQ(bytes.size(), 8u + 2 * 24);
  CSignArray loaded;
  ASSERT_EQ(LoadInto(loaded, bytes), eStreamOk);
  EXPECT_EQ(loaded[1].x, -5);
  EXPECT_EQ(loaded[1].counter, 2);
  EXPECT_EQ(Saved(loaded), bytes);
}

class RespawnStore : public vt_test::MapTest {};

TEST_F(RespawnStore, RespawnsStoreTheirTypeByNameAndReadItBack) {
  CRespawnArray respawns;
  respawns.Add({Type("KITE"), 30, 31, 1, 4, 5, 6});
  respawns.Add({-1, 1, 2, 0, 0, 0, 0});
  std::string bytes = Saved(respawns);
  EXPECT_EQ(bytes.substr(8, 8 + 24),
            CountedText("KITE") + Dword(30) + Dword(31) + Dword(1) + Dword(4) + Dword(5) + Dword(6));
  EXPECT_EQ(bytes.substr(8 + 8 + 24, 4), Dword(0));  // no type
  CRespawnArray loaded;
  ASSERT_EQ(LoadInto(loaded, bytes), eStreamOk);
  ASSERT_EQ(loaded.GetSize(), 2);
  EXPECT_EQ(loaded[0].type, Type("KITE"));
  EXPECT_EQ(loaded[0].countdown, 6);
  EXPECT_EQ(loaded[1].type, -1);
  EXPECT_EQ(Saved(loaded), bytes);

  // A name that is no longer a type reads back as none.
  CRespawnArray unknown;
  ASSERT_EQ(LoadInto(unknown, Dword(1) + Dword(0) + CountedText("NOSUCH") + std::string(24, '\0')),
            eStreamOk);
  EXPECT_EQ(unknown[0].type, -1);
}

TEST_F(RespawnStore, ReferenceArraysStoreTheirObjectsThroughTheObjectStream) {
  auto* first = Make("BLOCK");
  first->AddRef();  // the array's
  CPersistentRefArray<CGameObject> refs;
  refs.Add(first);
  refs.Add(nullptr);
  refs.Add(first);
  first->AddRef();
  std::string bytes = vt_test::WrittenObjectBytes([&](CStream& out) { EXPECT_EQ(refs.Save(out), 1); });

  CPersistentRefArray<CGameObject> loaded;
  ASSERT_EQ(vt_test::ReadObjectBytes(bytes, [&](CStream& in) { EXPECT_EQ(loaded.Load(in), 1); }), eStreamOk);
  ASSERT_EQ(loaded.GetSize(), 3);
  ASSERT_NE(loaded[0], nullptr);
  EXPECT_EQ(loaded[0], loaded[2]);
  EXPECT_EQ(loaded[1], nullptr);
  // The stored count came back with the object: the test's, and the two of the array.
  EXPECT_EQ(loaded[0]->GetRefCount(), 3);
  EXPECT_EQ(loaded[0]->GetClassId(), first->GetClassId());
  ReleasePersistentRef(loaded[0]);  // the test's reference that came back with it

  // Over a plain stream the references cannot be read: error 2, nothing kept.
  CPersistentRefArray<CGameObject> plain;
  EXPECT_EQ(LoadInto(plain, Dword(1) + Dword(0) + Dword(1)), eStreamMisuse);
  EXPECT_EQ(plain.GetSize(), 0);
}

TEST(MapPoints, KeysAreReplacedAndIteratedByBucketWithTheNewestFirst) {
  CMapPointMap points;
  uint32_t key = 0, value = 0;
  EXPECT_EQ(points.Next(-1, &key, &value), 0);
  // Keys 0x10 and 0x120 share bucket 1 ((0x120 >> 4) % 17 = 1); 0x20 is bucket 2, 5 bucket 0.
  points.Set(0x20, 1);
  points.Set(0x10, 2);
  points.Set(0x120, 3);
  points.Set(5, 4);
  points.Set(0x10, 9);
  EXPECT_EQ(points.GetCount(), 4);
  ASSERT_EQ(points.Find(0x10, &value), 1);
  EXPECT_EQ(value, 9u);
  EXPECT_EQ(points.Find(0x11, &value), 0);

  std::string order;
  for (intptr_t at = -1; at;) {
    at = points.Next(at, &key, &value);
    order += std::to_string(key) + "=" + std::to_string(value) + " ";
  }
  EXPECT_EQ(order, "5=4 288=3 16=9 32=1 ");

  std::string bytes = Saved(points);
  EXPECT_EQ(bytes, Dword(4) + Dword(5) + Dword(4) + Dword(0x120) + Dword(3) + Dword(0x10) + Dword(9) +
                       Dword(0x20) + Dword(1));
  CMapPointMap loaded;
  loaded.Set(0x20, 77);  // overwritten by the stored value
  loaded.Set(0x99, 1);   // kept
  ASSERT_EQ(LoadInto(loaded, bytes), eStreamOk);
  EXPECT_EQ(loaded.GetCount(), 5);
  ASSERT_EQ(loaded.Find(0x20, &value), 1);
  EXPECT_EQ(value, 1u);
  CMapPointMap reloaded;
  ASSERT_EQ(LoadInto(reloaded, bytes), eStreamOk);
  EXPECT_EQ(Saved(reloaded), bytes) << "the keys sharing a bucket keep their order";

  // Many points take further blocks of nodes; a stored count beyond the data changes nothing.
  for (uint32_t k = 100; k < 160; ++k) points.Set(k, k);
  EXPECT_EQ(points.GetCount(), 64);
  EXPECT_EQ(LoadInto(points, Dword(2) + Dword(1) + Dword(1)), eStreamMisuse);
  EXPECT_EQ(points.GetCount(), 64);
  EXPECT_EQ(LoadInto(points, Dword(0x80000000)), eStreamMisuse);
}

}  // namespace
