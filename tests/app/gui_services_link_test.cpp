// The program's GUI services reach the scene's model preview and the input layer, and the
// removal takes them out.
#include "app/gui_services_link.h"

#include <gtest/gtest.h>

#include "gui/gui_services.h"
#include "media/keyboard_mouse.h"

namespace {

// The globals are set directly and read through the services, then the cursor is set through the
// services and read directly, so both directions must work on the same state and not on a copy.
TEST(GuiServicesLink, PreviewAndInputAreTheProgramsOwn) {
  CObjectModel* none[9] = {};
  const int32_t rect[4] = {0, 0, 10, 10};
  // The services exist only between the install and the removal; the same check closes the test.
  EXPECT_EQ(HasGuiServices(), 0);
  InstallGuiServicesLink();
  EXPECT_EQ(GetGuiServices().DrawModelPreview(none, rect, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), 1)
      << "the scene's preview: no main model reports a hit";
  KeyStateArray[0x41] = 0x80;
  InputCursor.x = 1234, InputCursor.y = 567;
  EXPECT_EQ(GetGuiServices().KeyState(0x41), 0x80);
  EXPECT_EQ(GetGuiServices().KeyState(300), 0) << "no key outside the table";
  float x = 0, y = 0;
  GetGuiServices().InputCursor(&x, &y);
  EXPECT_EQ(x, 1234.0f);
  EXPECT_EQ(y, 567.0f);
  GetGuiServices().SetInputCursor(80, 160);
  EXPECT_EQ(InputCursor.x, 80);
  EXPECT_EQ(InputCursor.y, 160);
  RemoveGuiServicesLink();
  EXPECT_EQ(HasGuiServices(), 0);
  // Key table and cursor are process-wide, so they are put back for later tests.
  KeyStateArray[0x41] = 0;
  InputCursor = {};
}

}  // namespace
