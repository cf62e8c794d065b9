// The refusal line: once per logical name, on stderr and on the debug text screen.
#include "core/refused_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/debug_screen.h"

namespace {

std::string DebugRow(int row) {
  std::string text;
  for (int column = 0; column < kDebugColumns; ++column) {
    uint8_t code = GetDebugCell(column, row);
    if (!code) break;
    text += static_cast<char>(code);
  }
  return text;
}

class RefusedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRefusedFiles();
    ClearDebugScreen();
    while (GetDebugCursor() % kDebugColumns) DebugPrintf("\n");
  }
  int Row() const { return GetDebugCursor() / kDebugColumns; }
};

TEST_F(RefusedFileTest, PrintsNameAndReasonOnStderrAndTheDebugScreen) {
  int row = Row();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReportRefusedFilef("Parameters\\brannock.par", "record %d runs past the end of the file", 12), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Parameters\\brannock.par: record 12 runs past the end of the file\n");
  EXPECT_EQ(DebugRow(row), "Parameters\\brannock.par: record 12 runs past the end of the file");
}

TEST_F(RefusedFileTest, SameNameInAnotherCaseIsReportedOnce) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReportRefusedFile("Levels\\One.lnd", "cut short"), 1);
  EXPECT_EQ(ReportRefusedFile("levels/one.LND", "cut short again"), 0);
  EXPECT_EQ(ReportRefusedFile("Levels\\Two.lnd", "cut short"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Levels\\One.lnd: cut short\nLevels\\Two.lnd: cut short\n");
}

TEST_F(RefusedFileTest, ResetReportsAgainAndEmptyArgumentsStillSayWhat) {
  testing::internal::CaptureStderr();
  ReportRefusedFile("a.dat", "bad");
  ResetRefusedFiles();
  EXPECT_EQ(ReportRefusedFile("a.dat", "bad"), 1);
  EXPECT_EQ(ReportRefusedFile(nullptr, nullptr), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "a.dat: bad\na.dat: bad\n<unnamed>: refused\n");
}

}  // namespace
