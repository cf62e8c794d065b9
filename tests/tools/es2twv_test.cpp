// es2twv: the short headers it writes, the bits it moves, and the streams it refuses.
#include "tools/es2twv/es2twv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/twv_writer.h"

namespace {

using vt_test::TwvWriter;

// Builds small MPEG-1 video streams bit by bit and compares what ConvertElementaryStream makes of
// them with a movie written by hand, or with the reason it must give for refusing. The header
// helpers append to one TwvWriter in stream order, sequence, picture, then slices, and SliceHeader
// returns the writer so the macroblock bits can follow directly. Stream describes a good
// two-picture stream whose fields can each be changed to break one thing; the refusal table, the
// cut test and the program test start from it.
void SequenceHeader(TwvWriter& w, int width, int height, int rateCode = 3, bool intraMatrix = false,
                    bool nonIntraMatrix = false) {
  // Width and height take 12 bits each, then come 4 bits for the pixel shape and 4 for the picture
  // rate code.
  w.StartCode(0xB3)
      .Bits(uint32_t(width), 12)
      .Bits(uint32_t(height), 12)
      .Bits(1, 4)
      .Bits(uint32_t(rateCode), 4);
  w.Bits(0x3FFFF, 18).Bits(1, 1).Bits(20, 10).Bits(0, 1).Bits(intraMatrix, 1);
  if (intraMatrix)
    for (int i = 0; i < 64; ++i) w.Bits(16, 8);
  w.Bits(nonIntraMatrix, 1);
  if (nonIntraMatrix)
    for (int i = 0; i < 64; ++i) w.Bits(16, 8);
}

// temporal reference, coding type, buffer delay, the vector fields, then `extraBytes` bytes of
// extra information.
void PictureHeader(TwvWriter& w, int type, int fCode = 1, int extraBytes = 0) {
  w.StartCode(0x00).Bits(5, 10).Bits(uint32_t(type), 3).Bits(0xFFFF, 16);
  // P pictures (2) carry one group of vector fields and B pictures (3) two; the other types carry
  // none, so fCode has no effect on them.
  if (type == 2 || type == 3) w.Bits(0, 1).Bits(uint32_t(fCode), 3);
  if (type == 3) w.Bits(0, 1).Bits(uint32_t(fCode), 3);
  // Each extra byte has a 1 bit in front and the closing 0 bit ends the list, so two bytes add 18
  // bits.
  for (int i = 0; i < extraBytes; ++i) w.Bits(1, 1).Bits(0xA5, 8);
  w.Bits(0, 1);
}

TwvWriter& SliceHeader(TwvWriter& w, int code, int quantizer, int extraBytes = 0) {
  w.StartCode(uint8_t(code)).Bits(uint32_t(quantizer), 5);
  for (int i = 0; i < extraBytes; ++i) w.Bits(1, 1).Bits(0x5A, 8);
  return w.Bits(0, 1);
}

// Macroblock bits of odd lengths, so moving them by one bit shows.
constexpr const char* kRowBits[] = {"1011 0111 0010 1101 1", "0110 1110 1", "1110 0101 1010 0111 0110 11"};

std::vector<uint8_t> Convert(const TwvWriter& w, std::string* error) {
  std::vector<uint8_t> movie;
  EXPECT_TRUE(ConvertElementaryStream(w.Bytes(), &movie, error)) << *error;
  return movie;
}

TEST(Es2Twv, HeadersAreCutAndSliceDataMovesUpOneBit) {
  TwvWriter es;
  SequenceHeader(es, 40, 40, 5);
  // The user data, the group header and the extension below have no counterpart in the expected
  // movie: they must be dropped, as must the repeated sequence header before the second picture.
  es.StartCode(0xB2).Bits(0x4C617663, 32);  // user data
  es.StartCode(0xB8).Bits(0x12345, 27);     // group of pictures
  PictureHeader(es, 1, 1, 2);
  es.StartCode(0xB5).Bits(0x1F, 8);  // extension
  // Row 0 has no extra bytes, row 1 has one and row 2 two, so the macroblock bits start 6, 15 and
  // 24 bits after the start code and each row has to be moved by a different distance.
  for (int row = 0; row < 3; ++row) SliceHeader(es, row + 1, 8 + row, row).Bits(kRowBits[row]);
  SequenceHeader(es, 40, 40, 5);
  PictureHeader(es, 2, 5);
  for (int row = 0; row < 3; ++row) SliceHeader(es, row + 1, 20).Bits(kRowBits[2 - row]);
  es.SequenceEnd();

  TwvWriter twv;
  // The movie header is five 32-bit words: two zeros, width, height and the picture rate with 16
  // fraction bits, so rate code 5 becomes 30 x 65536.
  twv.Bits(0, 32).Bits(0, 32).Bits(40, 32).Bits(40, 32).Bits(30u << 16, 32);
  twv.Picture(1);
  for (int row = 0; row < 3; ++row) twv.Slice(8 + row, uint8_t(row + 1)).Bits(kRowBits[row]);
  twv.Picture(2, false, 5);
  for (int row = 0; row < 3; ++row) twv.Slice(20, uint8_t(row + 1)).Bits(kRowBits[2 - row]);
  twv.SequenceEnd();

  std::string error;
  EXPECT_EQ(Convert(es, &error), twv.Bytes());
}

TEST(Es2Twv, SequenceEndIsAddedWhenTheStreamHasNone) {
  TwvWriter es;
  SequenceHeader(es, 16, 16);
  PictureHeader(es, 1);
  SliceHeader(es, 1, 3).Bits(kRowBits[1]);
  TwvWriter twv;
  twv.Bits(0, 32).Bits(0, 32).Bits(16, 32).Bits(16, 32).Bits(25u << 16, 32);
  twv.Picture(1).Slice(3).Bits(kRowBits[1]).SequenceEnd();
  std::string error;
  EXPECT_EQ(Convert(es, &error), twv.Bytes());
}

TEST(Es2Twv, FrameRatesInSixteenSixteen) {
  const struct {
    int code;
    uint32_t rate;
  } kRates[] = {
      // 24000 / 1001 x 65536 = 1571292.7 and so on{1, 1571293}, {2, 24 << 16}, {3, 25 << 16}, {4, 1964116},
      {5, 30 << 16},
      {6, 50 << 16},
      {7, 3928232},
      {8, 60 << 16}};
  for (const auto& r : kRates) {
    TwvWriter es;
    SequenceHeader(es, 16, 16, r.code);
    PictureHeader(es, 1);
    SliceHeader(es, 1, 3).Bits(kRowBits[0]);
    std::string error;
    std::vector<uint8_t> movie = Convert(es, &error);
    ASSERT_GE(movie.size(), 20u);
    // The fifth header word, stored high byte first: 30 << 16 is 00 1E 00 00. The first byte is
    // made unsigned before the shift, as 24 places would push a byte of 128 or more into the sign
    // bit of an int.
    uint32_t stored = uint32_t(movie[16]) << 24 | movie[17] << 16 | movie[18] << 8 | movie[19];
    EXPECT_EQ(stored, r.rate) << "code " << r.code;
  }
}

// A stream of two 32 x 32 pictures with one thing changed.
struct Stream {
  int width = 32, height = 32, rateCode = 3;
  bool intraMatrix = false, nonIntraMatrix = false;
  int secondType = 2, secondFCode = 2;
  // The slice start codes of the second picture in stream order. A height of 32 has two macroblock
  // rows of 16, so 1, 2 is the complete set.
  std::vector<int> secondSlices = {1, 2};
  int laterWidth = 32;  // in the sequence header before the second picture
  bool startWithPicture = false, junkFirst = false, noPictures = false, sliceFirst = false;
  bool dataAfterEnd = false, systemCode = false, cutHeader = false;

  std::vector<uint8_t> Bytes() const {
    TwvWriter w;
    if (junkFirst) w.Bits(0x47, 8);
    // Returns early: only the 24 bits of the two sizes follow the start code, and the rest of the
    // header is missing.
    if (cutHeader) {
      w.StartCode(0xB3).Bits(0x02002, 24);
      return w.Bytes();
    }
    if (!startWithPicture) SequenceHeader(w, width, height, rateCode, intraMatrix, nonIntraMatrix);
    if (systemCode) w.StartCode(0xBA).Bits(0x44, 8);
    if (sliceFirst) SliceHeader(w, 1, 3).Bits(kRowBits[0]);
    if (!noPictures) {
      PictureHeader(w, 1);
      for (int row = 1; row <= 2; ++row) SliceHeader(w, row, 3).Bits(kRowBits[0]);
      // Repeats the header without the matrix flags, so those settings touch only the first one.
      // With startWithPicture this is the first sequence header in the stream and comes too late.
      SequenceHeader(w, laterWidth, height, rateCode);
      PictureHeader(w, secondType, secondFCode);
      for (int code : secondSlices) SliceHeader(w, code, 3).Bits(kRowBits[1]);
    }
    w.SequenceEnd();
    if (dataAfterEnd) w.Bits(0x01, 8);
    return w.Bytes();
  }
};

struct Refusal {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores only.
  const char* name;
  Stream stream;
  const char* message;  // a part of it
};

// Applies one change to a fresh Stream, so a table row shows just what differs from the good one.
// The lambdas capture nothing and therefore convert to the plain function pointer.
Stream With(void (*change)(Stream&)) {
  Stream s;
  change(s);
  return s;
}

const Refusal kRefusals[] = {
    {"BPicture", With([](Stream& s) { s.secondType = 3; }), "picture 2 is a B picture"},
    {"DPicture", With([](Stream& s) { s.secondType = 4; }), "picture 2 is a D picture"},
    {"CodingType0", With([](Stream& s) { s.secondType = 0; }), "coding type 0"},
    {"FCode0", With([](Stream& s) { s.secondFCode = 0; }), "f_code 0"},
    {"IntraMatrix", With([](Stream& s) { s.intraMatrix = true; }), "quantiser matrices"},
    {"NonIntraMatrix", With([](Stream& s) { s.nonIntraMatrix = true; }), "quantiser matrices"},
    {"Width15", With([](Stream& s) { s.width = 15; }), "15 x 32 pixels"},
    {"Height8", With([](Stream& s) { s.height = 8; }), "32 x 8 pixels"},
    {"RateCode0", With([](Stream& s) { s.rateCode = 0; }), "picture rate code 0"},
    {"RateCode9", With([](Stream& s) { s.rateCode = 9; }), "picture rate code 9"},
    {"RowWithoutSlice", With([](Stream& s) { s.secondSlices = {1}; }), "1 slices for 2 macroblock rows"},
    {"SliceBelowThePicture", With([](Stream& s) {
       s.secondSlices = {1, 2, 3};
     }),
     "3 slices for 2"},
    {"TwoSlicesInARow", With([](Stream& s) {
       // Slice 2 has code 1 where row 2 is due. The row order is reported ahead of the count,
       // since three slices for two rows would be wrong as well; in the case above, codes 1, 2, 3
       // are in order and only the count fails.
       s.secondSlices = {1, 1, 2};
     }),
     "slice 2 starts in macroblock row 1"},
    {"SlicesOutOfOrder", With([](Stream& s) {
       s.secondSlices = {2, 1};
     }),
     "slice 1 starts in macroblock row 2"},
    {"SizeChanges", With([](Stream& s) { s.laterWidth = 48; }), "changes the picture size"},
    {"NoSequenceHeader", With([](Stream& s) { s.startWithPicture = true; }),
     "does not start with a sequence"},
    {"JunkBeforeTheHeader", With([](Stream& s) { s.junkFirst = true; }), "does not start with a sequence"},
    {"CutHeader", With([](Stream& s) { s.cutHeader = true; }), "sequence header is cut short"},
    {"NoPicture", With([](Stream& s) { s.noPictures = true; }), "holds no picture"},
    {"SliceOutsideAPicture", With([](Stream& s) { s.sliceFirst = true; }), "slice outside a picture"},
    {"SystemStream", With([](Stream& s) { s.systemCode = true; }), "not a video elementary stream"},
    {"DataAfterTheEnd", With([](Stream& s) { s.dataAfterEnd = true; }), "data follows the sequence end"},
};

std::ostream& operator<<(std::ostream& out, const Refusal& r) { return out << r.name; }

class Es2TwvRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(Es2TwvRefusal, SaysWhyAndLeavesTheMovieAlone) {
  // Filled beforehand so that a refusal which clears or partly writes the output shows.
  std::vector<uint8_t> movie = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(ConvertElementaryStream(GetParam().stream.Bytes(), &movie, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_EQ(movie, (std::vector<uint8_t>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Streams, Es2TwvRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The control for the refusals: as the base stream converts, each refusal comes from its one
// change.
TEST(Es2Twv, TheUnchangedStreamConverts) {
  std::vector<uint8_t> movie;
  std::string error;
  EXPECT_TRUE(ConvertElementaryStream(Stream().Bytes(), &movie, &error)) << error;
}

TEST(Es2Twv, EveryCutOfAStreamConvertsOrSaysWhy) {
  const std::vector<uint8_t> whole = Stream().Bytes();
  // Starts at 0 bytes and stops one short of the whole. A cut may still convert, so only a refusal
  // without a message is a failure.
  for (size_t size = 0; size < whole.size(); ++size) {
    std::vector<uint8_t> movie;
    std::string error;
    std::span<const uint8_t> cut(whole.data(), size);
    bool converted = ConvertElementaryStream(cut, &movie, &error);
    EXPECT_TRUE(converted || !error.empty()) << size;
  }
}

// The program writes the movie only for a stream it can convert, and says why it refuses one.
TEST(Es2Twv, ProgramWritesOnlyWhatConverts) {
  vt_test::TempFolder folder;
  Stream b;
  b.secondType = 3;
  std::vector<uint8_t> good = Stream().Bytes(), bad = b.Bytes();
  folder.WriteFile("good.m1v", std::string(good.begin(), good.end()));
  folder.WriteFile("bad.m1v", std::string(bad.begin(), bad.end()));
  auto run = [&](const std::string& input, const std::string& output) {
    // Standard error goes to one file that each run overwrites, so the messages read below belong
    // to the latest run.
    std::string command = std::string(ES2TWV_PROGRAM) + " " + folder.Native(input) + " " +
                          folder.Native(output) + " 2> " + folder.Native("messages.txt");
    return std::system(command.c_str());
  };
  EXPECT_EQ(run("good.m1v", "good.twv"), 0);
  std::vector<uint8_t> expected;
  std::string error;
  ASSERT_TRUE(ConvertElementaryStream(good, &expected, &error));
  EXPECT_EQ(folder.ReadFile("good.twv"), std::string(expected.begin(), expected.end()));

  EXPECT_NE(run("bad.m1v", "bad.twv"), 0);
  EXPECT_FALSE(folder.Exists("bad.twv"));
  EXPECT_NE(folder.ReadFile("messages.txt").find("B picture"), std::string::npos);
  EXPECT_NE(run("missing.m1v", "missing.twv"), 0);
  EXPECT_NE(folder.ReadFile("messages.txt").find("cannot read"), std::string::npos);
}

}  // namespace
