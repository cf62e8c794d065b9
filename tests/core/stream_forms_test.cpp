// The stream forms: strings (with hostile lengths), string arrays, flag and persistent objects,
// small value records.
#include "core/stream_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_stream.h"
#include "core/object_base.h"
#include "core/str_array.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/str_print.h"

namespace {

using namespace std::string_literals;
using vt_test::MemoryBlock;

// The shifts fix the byte order whatever the host uses: Le32(0x11223344) gives 44 33 22 11. The
// result is a string of exactly four characters, so zero bytes survive when it is joined to others
// with +.
std::string Le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// Writes through a memory stream and returns the bytes.
template <class Fn>
std::string Written(Fn write) {
  // The stream keeps pointers to the block's two fields, so the block is declared first and is
  // destroyed last.
  MemoryBlock block;
  CMemoryStream s;
  EXPECT_EQ(s.Open(&block.data, &block.count, eStreamWrite), 1);
  write(s);
  // Small writes wait in the stream's buffer until Close, so the block's bytes are complete only
  // from here on.
  EXPECT_EQ(s.Close(), 1);
  return block.Bytes();
}

// A read stream over bytes, kept with its block.
struct Reader {
  // Members are built in this order and destroyed in reverse, so the stream is gone before the
  // memory it points into is freed.
  MemoryBlock block;
  CMemoryStream stream;
  explicit Reader(const std::string& bytes) : block(bytes) {
    EXPECT_EQ(stream.Open(&block.data, &block.count, eStreamRead), 1);
  }
};

TEST(StreamForms, StringsAreACountAndTheirCharacters) {
  CNarrowStr narrow("abc");
  CWideStr wide(u"h\u00e9");
  std::string bytes = Written([&](CStream& s) {
    CNarrowStr::WriteTo(s, narrow);
    CWideStr::WriteTo(s, wide);
    CNarrowStr::WriteTo(s, CNarrowStr());
  });
  // The wide count is in characters, not bytes: 2 is followed by the four bytes 68 00 E9 00. The s
  // suffix keeps the zeros, at which a plain literal would end. An empty string is a zero count
  // and nothing else.
  EXPECT_EQ(bytes, Le32(3) + "abc" + Le32(2) + "h\0\xE9\0"s + Le32(0));

  Reader r(bytes);
  // The old text in `empty` shows that a zero count really replaces the target and is not taken
  // for "nothing to read".
  CNarrowStr n, empty("old");
  CWideStr w;
  CNarrowStr::ReadFrom(r.stream, n);
  CWideStr::ReadFrom(r.stream, w);
  CNarrowStr::ReadFrom(r.stream, empty);
  EXPECT_EQ(r.stream.GetError(), eStreamOk);
  EXPECT_EQ(n, "abc");
  EXPECT_EQ(w, u"h\u00e9");
  EXPECT_EQ(empty, "");
  EXPECT_NE(empty.GetBuffer(), &EmptyNarrowBuffer.header);  // a buffer of its own
  EXPECT_EQ(empty.GetBuffer()->m_refCount, 1);
}

TEST(StreamForms, LongStringsRoundTrip) {
  std::string text = vt_test::PatternBytes(200000);
  std::u16string wideText(90000, u'\u4e2d');
  // The length is passed along because the noise can contain zero bytes, which would end a string
  // measured from c_str() alone.
  CNarrowStr narrow(text.c_str(), static_cast<int>(text.size()));
  CWideStr wide(wideText.c_str(), static_cast<int>(wideText.size()));
  Reader r(Written([&](CStream& s) {
    CNarrowStr::WriteTo(s, narrow);
    CWideStr::WriteTo(s, wide);
  }));
  CNarrowStr n;
  CWideStr w;
  CNarrowStr::ReadFrom(r.stream, n);
  CWideStr::ReadFrom(r.stream, w);
  EXPECT_EQ(n, narrow);
  EXPECT_EQ(w, wide);
  // Reading leaves no spare room behind: the capacity is exactly the count that was read.
  EXPECT_EQ(n.GetCapacity(), n.GetLength());
}

TEST(StreamForms, HostileStringLengthsAreRefusedOrEndWithTheData) {
  // A negative count is refused outright as eStreamFailed, while a positive one that the data
  // can't satisfy ends as eStreamEnd. The case 0x7FFFFFF8 aims at size arithmetic: twice that plus
  // 16 is 0x100000000, which is 0 in 32 bits, so an allocation computed that way would be tiny.
  struct Case {
    const char* name;
    std::string bytes;
    int32_t error;
  } cases[] = {
      {"negative", Le32(0xFFFFFFFF) + "abc", eStreamFailed},
      {"most negative", Le32(0x80000000) + "abc", eStreamFailed},
      {"largest", Le32(0x7FFFFFFF) + "abc", eStreamEnd},
      {"2n + 16 wraps", Le32(0x7FFFFFF8) + "abc", eStreamEnd},
      {"a billion", Le32(1000000000) + "abcdef", eStreamEnd},
      {"longer than the data", Le32(70000) + std::string(69999, 'x'), eStreamEnd},
      {"count cut short", "\x05\x00"s, eStreamEnd},
  };
  for (const Case& c : cases) {
    for (bool wide : {false, true}) {
      Reader r(c.bytes);
      // Both targets start with text, and a failed read must leave it whole, even where some
      // characters did arrive, as with 69999 of 70000.
      CNarrowStr n("kept");
      CWideStr w(u"kept");
      if (wide)
        CWideStr::ReadFrom(r.stream, w);
      else
        CNarrowStr::ReadFrom(r.stream, n);
      EXPECT_EQ(r.stream.GetError(), c.error) << c.name << (wide ? " wide" : "");
      EXPECT_EQ(n, "kept") << c.name;
      EXPECT_EQ(w, u"kept") << c.name;
    }
  }
  // A stream that was never opened delivers no count, and the target must keep its text then too.
  CMemoryStream closed;
  CNarrowStr n("kept");
  CNarrowStr::ReadFrom(closed, n);
  EXPECT_EQ(n, "kept");
}

TEST(StreamForms, StringArraysSaveCountStepAndElements) {
  CNarrowStrArray a("one,,three", ',');
  a.SetSize(4, 16);  // a fourth element without a buffer
  std::string bytes = Written([&](CStream& s) { EXPECT_EQ(a.Save(s), 1); });
  // The order is element count, grow step, then each element as length and characters. The fourth
  // element, which has no buffer, is stored as a zero length, just like the empty second one, so
  // the two can't be told apart after loading.
  EXPECT_EQ(bytes, Le32(4) + Le32(16) + Le32(3) + "one" + Le32(0) + Le32(5) + "three" + Le32(0));

  Reader r(bytes);
  // One element is there beforehand, so a size of 4 after Load shows that the list is replaced and
  // not appended to.
  CNarrowStrArray b("old", ',');
  ASSERT_EQ(b.Load(r.stream), 1);
  ASSERT_EQ(b.GetSize(), 4);
  EXPECT_EQ(b[0], "one");
  EXPECT_EQ(b[1], "");
  EXPECT_EQ(b[2], "three");
  EXPECT_EQ(b[3], "");
  EXPECT_EQ(b.GetGrowStep(), 16);

  CWideStrArray wide(u"x|y\u00e9", u'|');
  Reader rw(Written([&](CStream& s) { wide.Save(s); }));
  CWideStrArray back;
  ASSERT_EQ(back.Load(rw.stream), 1);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back[1], u"y\u00e9");
}

TEST(StreamForms, StringArrayLengthStopsAtTheTerminator) {
  CNarrowStrArray a;
  // The string is built with five characters, but Save measures each element up to its first zero.
  // It therefore writes a length of 2 and "ab", and the "cd" is lost.
  a.Add(CNarrowStr("ab\0cd", 5));
  EXPECT_EQ(Written([&](CStream& s) { a.Save(s); }), Le32(1) + Le32(0) + Le32(2) + "ab");
}

TEST(StreamForms, StringArrayLoadKeepsTheOldListOnBadInput) {
  // The grow step must be -1, which means "leave the present one", or a value that Load accepts;
  // -2 and 0x40000000 are refused as eStreamMisuse. Data that runs out gives eStreamEnd instead.
  struct Case {
    const char* name;
    std::string bytes;
    int32_t error;
    int growStep;
  } cases[] = {
      {"grow step -1 keeps the step", Le32(1) + Le32(0xFFFFFFFF) + Le32(1) + "z", eStreamOk, 7},
      {"negative count", Le32(0xFFFFFFFF) + Le32(0), eStreamMisuse, 7},
      {"grow step below -1", Le32(1) + Le32(0xFFFFFFFE) + Le32(1) + "z", eStreamMisuse, 7},
      {"huge grow step", Le32(1) + Le32(0x40000000) + Le32(1) + "z", eStreamMisuse, 7},
      {"count beyond the data", Le32(0x7FFFFFFF) + Le32(0) + Le32(1) + "z", eStreamEnd, 7},
      {"cut inside a string", Le32(2) + Le32(0) + Le32(1) + "z" + Le32(9) + "abc", eStreamEnd, 7},
  };
  for (const Case& c : cases) {
    Reader r(c.bytes);
    CNarrowStrArray a("p,q", ',');
    // The step of 7 occurs in none of the inputs, so finding it afterwards proves that Load left
    // it alone.
    a.SetSize(2, 7);
    EXPECT_EQ(a.Load(r.stream), c.error == eStreamOk ? 1 : 0) << c.name;
    EXPECT_EQ(r.stream.GetError(), c.error) << c.name;
    EXPECT_EQ(a.GetGrowStep(), c.growStep) << c.name;
    if (c.error == eStreamOk) {
      ASSERT_EQ(a.GetSize(), 1) << c.name;
      EXPECT_EQ(a[0], "z");
    } else {
      // In the last case the first element "z" is read completely before the data runs out in the
      // second. The old "p" must still be there, so Load may not change the list until everything
      // has been read.
      ASSERT_EQ(a.GetSize(), 2) << c.name;
      EXPECT_EQ(a[0], "p") << c.name;
      EXPECT_EQ(a[1], "q") << c.name;
    }
  }
}

TEST(StreamForms, PersistentObjectKeepsFlagsAndCount) {
  CPersistentObject saved;
  saved.SetFlags(1);
  saved.AddRef();
  saved.AddRef();
  std::string bytes = Written([&](CStream& s) { EXPECT_EQ(saved.Save(s), 1); });
  // A new object starts with a count of 1, so two AddRef calls make 3. Load takes over the stored
  // count as it is, which is why saving again gives the same eight bytes.
  EXPECT_EQ(bytes, Le32(1) + Le32(3));
  Reader r(bytes);
  CPersistentObject loaded;
  EXPECT_EQ(loaded.Load(r.stream), 1);
  EXPECT_EQ(loaded.GetFlags(), 1u);
  EXPECT_EQ(loaded.GetRefCount(), 3);
  EXPECT_EQ(Written([&](CStream& s) { loaded.Save(s); }), bytes);  // saves again the same
}

TEST(StreamForms, PersistentObjectRefusesACountBelowOne) {
  // The last three counts are 0xFFFFFFFF and 0x80000000, both negative as int32_t, and one of only
  // two bytes. The flags value 5 comes first and is readable in every case.
  struct Case {
    std::string bytes;
    int32_t error;
  } cases[] = {
      {Le32(5) + Le32(0), eStreamMisuse},
      {Le32(5) + Le32(0xFFFFFFFF), eStreamMisuse},
      {Le32(5) + Le32(0x80000000), eStreamMisuse},
      {Le32(5) + "\x02\x00"s, eStreamEnd},
  };
  for (const Case& c : cases) {
    Reader r(c.bytes);
    CPersistentObject object;
    object.SetFlags(8);
    EXPECT_EQ(object.Load(r.stream), 0);
    EXPECT_EQ(r.stream.GetError(), c.error);
    // The 5 was read before the count turned out bad, so seeing 8 here shows that flags and count
    // are taken over together or not at all.
    EXPECT_EQ(object.GetFlags(), 8u);
    EXPECT_EQ(object.GetRefCount(), 1);
  }
}

TEST(StreamForms, FlagObjectKeepsItsFlagsOnly) {
  CFlagObject saved;
  // The highest and lowest bits are set, so a sign or width mistake in the 32-bit transfer would
  // show.
  saved.SetFlags(0x80000001u);
  std::string bytes = Written([&](CStream& s) { EXPECT_EQ(saved.Save(s), 1); });
  EXPECT_EQ(bytes, Le32(0x80000001u));
  Reader r(bytes);
  CFlagObject loaded;
  EXPECT_EQ(loaded.Load(r.stream), 1);
  EXPECT_EQ(loaded.GetFlags(), 0x80000001u);
  EXPECT_EQ(loaded.Load(r.stream), 0);  // nothing left
  EXPECT_EQ(loaded.GetFlags(), 0x80000001u);
}

TEST(StreamForms, ValueRecordsAreLittleEndianInOrder) {
  uint16_t shorts[3] = {0x0102, 0xFFFE, 7};
  uint8_t bytes3[3] = {9, 8, 0xFF};
  uint32_t dwords[4] = {1, 0x11223344, 0xFFFFFFFF, 0};
  std::string bytes = Written([&](CStream& s) {
    EXPECT_EQ(WriteThreeShorts(s, shorts), 1);
    EXPECT_EQ(WriteThreeBytes(s, bytes3), 1);
    EXPECT_EQ(WriteFourDwords(s, dwords), 1);
  });
  // The records follow each other without padding: 6 bytes of shorts, 3 single bytes and 16 bytes
  // of dwords make 25.
  EXPECT_EQ(bytes, "\x02\x01\xFE\xFF\x07\x00"s + "\x09\x08\xFF" + Le32(1) + Le32(0x11223344) +
                       Le32(0xFFFFFFFF) + Le32(0));
  Reader r(bytes + "\x01\x02\x03");
  uint16_t s[3] = {};
  uint8_t b[3] = {};
  uint32_t d[4] = {};
  EXPECT_EQ(ReadThreeShorts(r.stream, s), 1);
  EXPECT_EQ(ReadThreeBytes(r.stream, b), 1);
  EXPECT_EQ(ReadFourDwords(r.stream, d), 1);
  EXPECT_EQ(s[1], 0xFFFE);
  EXPECT_EQ(b[2], 0xFF);
  EXPECT_EQ(d[1], 0x11223344u);
  uint16_t partial[3] = {5, 6, 7};
  EXPECT_EQ(ReadThreeShorts(r.stream, partial), 0);  // three bytes left of six
  // The first short's two bytes were available, yet it keeps its 5: a short record is not
  // delivered in part.
  EXPECT_EQ(partial[0], 5);
  EXPECT_EQ(partial[1], 6);
  EXPECT_EQ(r.stream.GetError(), eStreamEnd);
}

}  // namespace
