// The input layer's neighbour: the recording form's answers, its messages and its log.
#include "media/media_neighbours.h"

#include <gtest/gtest.h>

#include "tests/support/neighbour_recorders.h"

namespace {

// The recorder has to exist before the neighbours are asked for, so that the calls reach it. Only
// the mouse call is kept as a message, while the log takes all four calls in order, including the
// request for record 2, which was never set and answers 0.
TEST(MediaNeighbours, TheRecordingFormKeepsMessagesAndAnswersAsSet) {
  vt_test::CRecordingNeighbours fakes;
  fakes.media.cursorScale = 2.0f;
  fakes.media.hasRecords = true;
  fakes.media.records[1].type = 20;
  fakes.media.records[1].firePrimary = 3;
  CMediaGameFlow& flow = *GetMediaNeighbours().gameFlow;

  const int32_t move[3] = {80, 40, 0};
  flow.MouseMessageToInterface(0x200, move, 0x01);
  EXPECT_EQ(flow.GetCursorScale(), 2.0f);
  CInputDeviceRecord record;
  EXPECT_EQ(flow.GetProfileDeviceRecord(1, &record), 1);
  EXPECT_EQ(record.type, 20);
  EXPECT_EQ(record.firePrimary, 3);
  EXPECT_EQ(flow.GetProfileDeviceRecord(2, &record), 0);

  ASSERT_EQ(fakes.media.messages.size(), 1u);
  EXPECT_EQ(fakes.media.messages[0].record[1], 40);
  const vt_test::NeighbourLog expected = {"MouseMessageToInterface 0x200 80 40 0 0x1", "GetCursorScale",
                                          "GetProfileDeviceRecord 1", "GetProfileDeviceRecord 2"};
  EXPECT_EQ(fakes.log, expected);
}

// A record that nobody has filled must already be usable, so the checks read it straight after
// construction: type 19, an all-zero guid and no key code.
TEST(MediaNeighbours, ARecordBeforeAnyProfileIsAKeyboardWithNoCodes) {
  CInputDeviceRecord record;
  EXPECT_EQ(record.type, 19);
  for (uint8_t b : record.guid) EXPECT_EQ(b, 0);
  EXPECT_EQ(record.nextWeapon, 0);
}

}  // namespace
