// The common file header: what the writer puts in front of a file, and what the mount probe reads.
#include "core/file_header.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "core/file_stream.h"
#include "tests/core/file_system_fixture.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/hex.h"

namespace {

using vt_test::FileSystemTest;

std::string Hex(const std::string& bytes) {
  // The length is passed along, so zero bytes inside the string are shown too.
  return vt_test::HexBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Inflates the zlib stream at `from`; `used` receives the compressed bytes it took.
std::string Inflate(const std::string& bytes, size_t from, size_t* used) {
  // The zeroed structure makes zlib use its own allocation functions and start without input.
  z_stream z = {};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + from));
  z.avail_in = static_cast<uInt>(bytes.size() - from);
  std::string out(4096, '\0');
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH expects the whole output to fit in the 4096 bytes; a longer stream leaves `used` at
  // 0. Bytes after the stream's end are not consumed, so total_in tells where a following stream
  // starts.
  int result = inflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  *used = result == Z_STREAM_END ? z.total_in : 0;
  inflateEnd(&z);
  return out;
}

std::string Deflate(const std::string& bytes) {
  // compressBound gives the worst-case size. compress2 replaces it with the real one, to which the
  // string is then cut.
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            bytes.size(), 6);
  out.resize(size);
  return out;
}

class FileHeader : public FileSystemTest {};

TEST_F(FileHeader, WriterLaysOutThePresentFields) {
  pal::Guid id = Identity(0xA0);
  struct Case {
    const char* what;
    const pal::Guid* identity;
    const char* name;
    uint32_t kind;
    uint32_t flags;
    std::string bytes;  // header and the body "XY"
  } cases[] = {
      {"nothing", nullptr, nullptr, 0, eStreamWrite, "58 59"},
      {"empty name is none", nullptr, "", 0, eStreamWrite, "58 59"},
      {"name", nullptr, "abc", 0, eStreamWrite, "FF A1 D0 08 03 61 62 63 58 59"},
      {"kind", nullptr, nullptr, kLevelFileKind, eStreamWrite, "FF A1 D0 10 4C 44 00 04 58 59"},
      {"identity", &id, nullptr, 0, eStreamWrite,
       "FF A1 D0 20 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF 58 59"},
      {"all in text mode", &id, "n", kMissionFileKind, eStreamWrite | eStreamText,
       "FF A1 D0 3C 01 6E 4D 44 00 07 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF 58 59"},
  };
  // A header is three mark bytes, a flag byte, then the fields that are present: the name behind a
  // length byte, four bytes of kind, sixteen of identity. The flags add up: 0x08 name, 0x10 kind,
  // 0x20 identity and 0x04 text mode make 0x3C. With no field there is no header at all, not even
  // the mark.
  for (const Case& c : cases) {
    WriteWithHeader("f", c.identity, c.name, c.kind, "XY", c.flags);
    EXPECT_EQ(Hex(dir.ReadFile("f")), c.bytes) << c.what;
  }
}

TEST_F(FileHeader, WriterRefusesWhatItCannotPutFirst) {
  // The name's length is stored in one byte, so 255 is the longest that can be written.
  std::string longName(256, 'n');
  std::string early(600, 'e');  // more than the buffer: bytes reach the file before the header
  struct Case {
    const char* what;
    std::string before;
    const char* name;
    bool failFirst;
  } cases[] = {
      {"a name over 255 bytes", "", longName.c_str(), false},
      {"data already passed on", early, "n", false},
      {"a failed stream", "", "n", true},
  };
  for (const Case& c : cases) {
    CFileStream out(Path("f").c_str(), eStreamWrite);
    out.Write(c.before.data(), static_cast<int32_t>(c.before.size()));
    if (c.failFirst) out.SetError(eStreamMisuse);
    // The base is taken before the call, to show that a refused header does not move it.
    int32_t base = out.GetBase();
    out.WriteFileHeader(nullptr, c.name, kLevelFileKind, 1);
    EXPECT_EQ(out.GetError(), eStreamFailed) << c.what;
    EXPECT_EQ(out.GetBase(), base) << c.what;
    out.Close();
    // The data written before is empty or all "e", so a 0xFF could come only from the header's
    // mark. The file is read after Close, when buffered bytes have been written out.
    EXPECT_EQ(dir.ReadFile("f").find('\xFF'), std::string::npos) << c.what;
  }
  // A stream that was not opened refuses the header in the same way.
  CFileStream closed;
  closed.WriteFileHeader(nullptr, "n", 0, 0);
  EXPECT_EQ(closed.GetError(), eStreamFailed);
}

TEST_F(FileHeader, CompressedFileIsTwoZlibStreamsAndMountsAtTheSecond) {
  pal::Guid id = Identity(1);
  std::string level = "level data, level data, level data";
  WriteWithHeader("a.lnd", &id, "Mission", kLevelFileKind, level, eStreamWrite | 0x6000);
  std::string file = dir.ReadFile("a.lnd");

  size_t headerStream = 0, bodyStream = 0;
  // The first call finds the length of the header's stream, which is where the second call has to
  // start.
  std::string head = Inflate(file, 0, &headerStream);
  EXPECT_EQ(
      Hex(head),
      "FF A1 D0 39 07 4D 69 73 73 69 6F 6E 4C 44 00 04 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10");
  ASSERT_GT(headerStream, 0u);
  EXPECT_EQ(Inflate(file, headerStream, &bodyStream), level);
  // The two streams fill the file completely, with nothing between or behind them.
  EXPECT_EQ(headerStream + bodyStream, file.size());

  CFileHeader header;
  ASSERT_EQ(ProbeFileHeader(Path("a.lnd").c_str(), &header), 1);
  // 0x38 for name, kind and identity, plus 0x01 for compressed.
  EXPECT_EQ(header.flags, 0x39);
  // The offset counts bytes in the file, so it is the header's compressed length, not the 32 bytes
  // it inflates to.
  EXPECT_EQ(header.bodyOffset, static_cast<int32_t>(headerStream));
  EXPECT_EQ(header.name, "Mission");
  EXPECT_EQ(header.kind, kLevelFileKind);
  EXPECT_TRUE(header.hasIdentity);
  EXPECT_EQ(header.identity.bytes, id.bytes);
}

// The body offset comes from where the header's zlib stream ends, so any level finds it.
TEST_F(FileHeader, CompressedBodyIsFoundWhateverTheLevel) {
  pal::Guid id = Identity(7);
  std::string body = "the body " + std::string(2000, 'b');
  std::string name = vt_test::PatternBytes(255);  // barely compressible: the header stream is long
  // Maps each byte to one of the 90 characters from "!" to "z". That leaves no zero byte, which
  // would end the name early when it is passed as a C string.
  for (char& c : name) c = static_cast<char>('!' + static_cast<uint8_t>(c) % 90);
  for (uint32_t level : {1u, 6u, 9u}) {
    WriteWithHeader("c", &id, name.c_str(), kMissionFileKind, body,
                    eStreamWrite | (level << kStreamLevelShift));
    CFileHeader header;
    ASSERT_EQ(ProbeFileHeader(Path("c").c_str(), &header), 1) << level;
    EXPECT_EQ(header.name, name.c_str()) << level;
    // The file is opened at the probed offset, so reading starts directly with the body's zlib
    // stream. The level in the read flags need not match the one used for writing, since inflating
    // does not depend on it.
    CFileStream in(Path("c").c_str(), eStreamRead | 0x6000, header.bodyOffset);
    EXPECT_EQ(vt_test::ReadAll(in), body) << level;
  }
}

TEST_F(FileHeader, PlainBodyOffsetIsTheHeaderSize) {
  pal::Guid id = Identity(3);
  std::string longName(255, 'L');
  struct Case {
    const char* what;
    const char* name;
    uint32_t kind;
    bool identity;
    int32_t offset;
    uint8_t flags;
  } cases[] = {
      {"five-byte name, kind, identity", "abcde", kLevelFileKind, true, 30, 0x38},
      {"255-byte name, kind, identity", longName.c_str(), kLevelFileKind, true, 280, 0x38},
      {"kind only", nullptr, kLevelFileKind, false, 8, 0x10},
      {"no header", nullptr, 0, false, 0, 0},
  };
  // The offset is 4 bytes for mark and flags plus the fields: with a five-byte name 4 + (1 + 5) +
  // 4 + 16 = 30, with 255 bytes 4 + 256 + 4 + 16 = 280. A file without a header is accepted too,
  // with offset 0 and no flags.
  for (const Case& c : cases) {
    WriteWithHeader("p", c.identity ? &id : nullptr, c.name, c.kind, "BODY");
    CFileHeader header;
    ASSERT_EQ(ProbeFileHeader(Path("p").c_str(), &header), 1) << c.what;
    EXPECT_EQ(header.bodyOffset, c.offset) << c.what;
    EXPECT_EQ(header.flags, c.flags) << c.what;
    EXPECT_EQ(header.hasIdentity, c.identity) << c.what;
    EXPECT_EQ(dir.ReadFile("p").substr(header.bodyOffset), "BODY") << c.what;
  }
}

TEST_F(FileHeader, LinkTargetFollowsTheFieldsAndDoesNotCountInTheOffset) {
  // Flags 0x50 are the kind, 0x10, and a link target, 0x40, stored as a length byte 6 and six
  // characters. The explicit size 15 is needed because the kind contains a zero byte.
  dir.WriteFile("l", std::string("\xFF\xA1\xD0\x50\x4C\x44\x00\x04\x06Temp\\x", 15));
  CFileHeader header;
  ASSERT_EQ(ProbeFileHeader(Path("l").c_str(), &header), 1);
  EXPECT_EQ(header.linkTarget, "Temp\\x");
  EXPECT_EQ(header.kind, kLevelFileKind);
  // Mark, flags and kind take 8 bytes; the 7 bytes of the link target are left out of the offset.
  EXPECT_EQ(header.bodyOffset, 8);
}

TEST_F(FileHeader, ProbeRefusesFilesThatCannotBeMounted) {
  // The literals are split after \x03 because the letters a, b and c would otherwise be read as
  // more hex digits.
  std::string flaggedPlain =
      "\xFF\xA1\xD0\x09\x03"
      "abcBODY";  // says compressed, is not
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"three bytes", "abc"},
      {"plain file flagged compressed", flaggedPlain},
      {"compressed header without the flag", Deflate("\xFF\xA1\xD0\x08\x03"
                                                     "abc")},
      {"header stream running on past the header", Deflate("\xFF\xA1\xD0\x09\x03"
                                                           "abcJUNK")},
      {"header cut short",
       "\xFF\xA1\xD0\x38\x05"
       "ab"},
      {"identity cut short", std::string("\xFF\xA1\xD0\x20\x01\x02", 6)},
  };
  // The compressed flag and the actual storage must agree in both directions, the header's zlib
  // stream must end exactly with the header, and each announced field must be complete. Three
  // bytes are too few even for a file without a header, while the four of "BODY" would pass.
  for (const Case& c : cases) {
    dir.WriteFile("r", c.bytes);
    CFileHeader header;
    EXPECT_EQ(ProbeFileHeader(Path("r").c_str(), &header), 0) << c.what;
  }
  CFileHeader header;
  EXPECT_EQ(ProbeFileHeader(Path("missing").c_str(), &header), 0);
}

}  // namespace
