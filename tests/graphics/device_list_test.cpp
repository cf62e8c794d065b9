// The device list and its modes, the monitor list, and the readers of "Graphics\Default".
#include "graphics/device_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/back_end.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/recording_renderer.h"

namespace {

using vt_test::MakeDeviceEntry;

// The stored mode of a configured device.
struct Stored {
  const char* renderer;
  // The order matters to the brace lists below: {"GL", 640, 480, 32, 0, 1} ends with the refresh
  // rate and then the renderer type.
  uint32_t width, height, bitDepth, refreshRate, rendererType;
};

// The tests write a configuration under the user's root, the machine's root or both, fill the
// global DeviceList by hand, and then call the readers. ReadRendererType returns the stored type,
// and ReadGraphicsSettings returns the index of the matching entry, each giving -1 when it finds
// nothing. The readers may also write defaults back, so several tests look at the key again
// afterwards.
class DeviceListTest : public vt_test::GraphicsFixture {
 protected:
  // Writes the six values that make up a configuration and leaves out "FullScreen", so that tests
  // can watch how its absence is handled.
  static void Store(pal::RegKey key, const Stored& s) {
    key.SetString("Renderer", s.renderer);
    key.SetDword("Width", s.width);
    key.SetDword("Height", s.height);
    key.SetDword("BitDepth", s.bitDepth);
    key.SetDword("RefreshRate", s.refreshRate);
    key.SetDword("RendererType", s.rendererType);
  }
  static pal::RegKey UserDefault() { return UserKey("Graphics\\Default"); }

  // Appends an entry and gives the list's reference its only one.
  static CDeviceEntry* Append(CDeviceEntry* entry) {
    AppendDeviceEntry(entry);
    entry->Release();
    // The returned pointer is borrowed, since the caller's own reference is already gone. It must
    // not be released again or used once the list has let the entry go.
    return entry;
  }
};

TEST_F(DeviceListTest, RendererTypeNeedsAllSixValues) {
  const char* names[] = {"Renderer", "Width", "Height", "BitDepth", "RefreshRate", "RendererType"};
  for (const char* missing : names) {
    // Every round stores all six again, so exactly one value is missing each time.
    Store(UserDefault(), {"GL", 640, 480, 32, 0, 1});
    UserDefault().DeleteValue(missing);
    EXPECT_EQ(ReadRendererType(), -1) << missing;
  }
  Store(UserDefault(), {"GL", 640, 480, 32, 0, 2});
  EXPECT_EQ(ReadRendererType(), 2);
  // "FullScreen" is not one of them.
  uint32_t value = 0;
  EXPECT_FALSE(UserDefault().QueryDword("FullScreen", &value));
}

TEST_F(DeviceListTest, AnUnreadableRendererTypeIsRewrittenAsMinusOne) {
  Store(UserDefault(), {"GL", 640, 480, 32, 0, 1});
  UserDefault().SetString("RendererType", "1");  // exists, but not a DWORD
  EXPECT_EQ(ReadRendererType(), -1);
  uint32_t value = 0;
  ASSERT_TRUE(UserDefault().QueryDword("RendererType", &value));
  // The default of -1 is stored as an unsigned DWORD and replaces the string, whose text "1" was
  // not converted.
  EXPECT_EQ(value, 0xFFFFFFFFu);
}

// A value is listed by index: the write root's name at an index hides the read root's there.
TEST_F(DeviceListTest, ValueExistenceWalksBothRootsByIndex) {
  pal::RegKey user = UserDefault();
  pal::RegKey machine = MachineKey("Graphics\\Default");
  user.SetDword("Alpha", 1);
  user.SetDword("Beta", 1);
  machine.SetDword("Hidden", 1);   // index 0, under the user's "Alpha"
  machine.SetDword("Hidden2", 1);  // index 1, under "Beta"
  machine.SetDword("Seen", 1);     // index 2: the user's key has nothing there
  CSettingsKey key(kGraphicsDefaultKey);
  struct Case {
    const char* name;
    int listed;
  } cases[] = {
      {"Alpha", 1}, {"beta", 1}, {"SEEN", 1}, {"Hidden", 0}, {"Hidden2", 0}, {"Absent", 0},
  };
  // "beta" and "SEEN" show that names match without regard to case. "Hidden" does exist in the
  // machine's key, yet it counts as absent because the user's "Alpha" takes index 0.
  for (const Case& c : cases) EXPECT_EQ(SettingsValueListed(key, c.name), c.listed) << c.name;

  CSettingsKey empty("Graphics\\Nothing");
  EXPECT_EQ(SettingsValueListed(empty, "Alpha"), 0);
}

TEST_F(DeviceListTest, ConfigurationInTheReadRootAlone) {
  // The user's key has no values here, so at every index the walk falls through to the machine's.
  Store(MachineKey("Graphics\\Default"), {"GL", 640, 480, 32, 0, 1});
  EXPECT_EQ(ReadRendererType(), 1);
  Append(MakeDeviceEntry("GL", 1, {{640, 480, 32, 0}}));
  EXPECT_EQ(ReadGraphicsSettings(), 0);
}

TEST_F(DeviceListTest, SettingsPickTheFirstEntryWithTheStoredMode) {
  Store(UserDefault(), {"Software GL", 800, 600, 32, 0, 1});
  // Each entry rules out one shortcut: index 0 has the mode but another name, index 1 has the name
  // but not the mode, and index 3 matches fully but comes too late. Index 2 matches on the second
  // mode of its chain, and its name differs only in case.
  Append(MakeDeviceEntry("Other", 1, {{800, 600, 32, 0}}));
  CDeviceEntry* first = Append(MakeDeviceEntry("software gl", 1, {{640, 480, 32, 0}}));
  CDeviceEntry* second = Append(MakeDeviceEntry("SOFTWARE GL", 1, {{640, 480, 16, 0}, {800, 600, 32, 0}}));
  Append(MakeDeviceEntry("Software GL", 1, {{800, 600, 32, 0}}));

  EXPECT_EQ(ReadGraphicsSettings(), 2);
  CDisplayMode* stored = second->modes->next.GetHeldObject();
  EXPECT_EQ(second->chosenMode.GetHeldObject(), stored);
  EXPECT_EQ(stored->GetRefCount(), 2);         // the chain's and the chosen one's
  EXPECT_EQ(second->modes->GetRefCount(), 1);  // the old chosen mode lost its second
  EXPECT_EQ(first->chosenMode.GetHeldObject(), first->modes.GetHeldObject());  // untouched
  // Without "FullScreen" the entry opens windowed, and 0 is written.
  EXPECT_EQ(second->fullScreen, 0);
  uint32_t value = 1;
  ASSERT_TRUE(UserDefault().QueryDword("FullScreen", &value));
  EXPECT_EQ(value, 0u);

  // The stored value is now taken over instead of the default. The same entry is found again
  // although its chosen mode has already been moved.
  UserDefault().SetDword("FullScreen", 1);
  EXPECT_EQ(ReadGraphicsSettings(), 2);
  EXPECT_EQ(second->fullScreen, 1);
}

TEST_F(DeviceListTest, SettingsThatMatchNoEntryAndMode) {
  struct Case {
    const char* what;
    Stored stored;
    int want;
  } cases[] = {
      {"refresh rate nobody has", {"GL", 640, 480, 32, 75, 1}, -1},
      {"depth nobody has", {"GL", 640, 480, 24, 0, 1}, -1},
      {"unknown renderer", {"Glide", 640, 480, 32, 0, 1}, -1},
      {"matching", {"GL", 640, 480, 32, 0, 1}, 0},
  };
  // One entry serves all the cases. The last case matches it, which shows that the earlier ones
  // fail only because of the field they change.
  Append(MakeDeviceEntry("GL", 1, {{640, 480, 32, 0}, {1024, 768, 32, 0}}));
  for (const Case& c : cases) {
    Store(UserDefault(), c.stored);
    EXPECT_EQ(ReadGraphicsSettings(), c.want) << c.what;
  }
  // An entry without modes matches no stored mode.
  DeviceList.SetSize(0);
  // The name still matches here, but with an empty chain there is no mode to compare, so the entry
  // is passed over.
  Append(MakeDeviceEntry("GL", 1, {}));
  EXPECT_EQ(ReadGraphicsSettings(), -1);
}

TEST_F(DeviceListTest, SettingsNeedFiveValuesButNotTheType) {
  Append(MakeDeviceEntry("GL", 1, {{640, 480, 32, 0}}));
  Store(UserDefault(), {"GL", 640, 480, 32, 0, 1});
  UserDefault().DeleteValue("RendererType");
  EXPECT_EQ(ReadGraphicsSettings(), 0);
  // A missing value ends the read with -1 and no default is stored for it. Only a value that
  // exists but cannot be read is replaced.
  UserDefault().DeleteValue("BitDepth");
  EXPECT_EQ(ReadGraphicsSettings(), -1);
  uint32_t value = 0;
  EXPECT_FALSE(UserDefault().QueryDword("BitDepth", &value));  // the test writes nothing
}

// Values that exist but cannot be read fall to their defaults, which are written.
TEST_F(DeviceListTest, UnreadableModeValuesAreRewrittenWithTheirDefaults) {
  // The entry's mode is exactly the set of defaults, so index 0 can be returned only if all four
  // values fell back to them.
  Append(MakeDeviceEntry("GL", 1, {{640, 480, 16, 0}}));
  pal::RegKey user = UserDefault();
  Store(user, {"GL", 1, 1, 1, 1, 1});
  // The text holds a plausible number on purpose: if it were parsed as 1024, no mode would match
  // and the read would return -1.
  user.SetString("Width", "1024");
  user.SetString("Height", "768");
  user.SetBinary("BitDepth", "xx");
  user.SetString("RefreshRate", "60");
  EXPECT_EQ(ReadGraphicsSettings(), 0);
  struct Case {
    const char* name;
    uint32_t value;
  } cases[] = {{"Width", 640}, {"Height", 480}, {"BitDepth", 16}, {"RefreshRate", 0}};
  for (const Case& c : cases) {
    // Starts at 1, which is none of the expected defaults, so a failed query cannot pass for a
    // correct value.
    uint32_t value = 1;
    EXPECT_TRUE(user.QueryDword(c.name, &value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

TEST_F(DeviceListTest, AnUnreadableRendererNameMatchesNothing) {
  std::string longName(260, 'G');
  // The entry carries the same 260-character name, so the -1 comes from reading the name and not
  // from a mismatch. With its terminator, a name of 259 characters takes up 260, and that is the
  // longest that works.
  Append(MakeDeviceEntry(longName.c_str(), 1, {{640, 480, 32, 0}}));
  Store(UserDefault(), {longName.c_str(), 640, 480, 32, 0, 1});
  EXPECT_EQ(ReadGraphicsSettings(), -1);
  UserDefault().SetDword("Renderer", 7);
  EXPECT_EQ(ReadGraphicsSettings(), -1);
  // A name of 259 characters still reads.
  DeviceList.SetSize(0);
  longName.resize(259);
  Append(MakeDeviceEntry(longName.c_str(), 1, {{640, 480, 32, 0}}));
  UserDefault().SetString("Renderer", longName);
  EXPECT_EQ(ReadGraphicsSettings(), 0);
}

TEST_F(DeviceListTest, ANullElementEndsTheWalk) {
  Store(UserDefault(), {"GL", 640, 480, 32, 0, 1});
  // The matching entry added next lands at index 1, behind the null. The search stops at the null
  // instead of stepping over it, so that entry is never reached.
  DeviceList.SetSize(1);  // a null element
  Append(MakeDeviceEntry("GL", 1, {{640, 480, 32, 0}}));
  EXPECT_EQ(ReadGraphicsSettings(), -1);
}

// Counts the destruction of its modes.
int g_modesDestroyed = 0;
class CountedMode : public CDisplayMode {
 public:
  // Runs through the base class's virtual destructor when the last reference to a mode goes.
  ~CountedMode() override { ++g_modesDestroyed; }
};

TEST_F(DeviceListTest, ReleasingAnEntryReleasesItsChainUnlessAModeIsHeld) {
  auto build = [] {
    auto* entry = new CDeviceEntry;
    // AppendMode takes over the reference each new mode is created with. Nothing is released here,
    // and still all four are destroyed with the entry.
    for (int i = 0; i < 4; ++i) entry->AppendMode(new CountedMode);
    // The first mode now has two references, the chain's and this one, and both have to be dropped
    // before it can be destroyed.
    entry->chosenMode = entry->modes;
    return entry;
  };
  g_modesDestroyed = 0;
  CDeviceEntry* entry = build();
  EXPECT_EQ(entry->GetModeCount(), 4);
  entry->Release();
  EXPECT_EQ(g_modesDestroyed, 4);

  // A mode held elsewhere keeps itself and the rest of the chain after it.
  g_modesDestroyed = 0;
  entry = build();
  // This is the third of the four modes. Releasing the entry destroys the two before it, while the
  // held mode keeps the fourth alive through its own next reference. Letting it go brings the
  // count from 2 to 4.
  CRefPtr<CDisplayMode> held = entry->modes->next->next;
  entry->Release();
  EXPECT_EQ(g_modesDestroyed, 2);
  EXPECT_EQ(held->GetRefCount(), 1);
  ReleaseRefHolder(held);
  EXPECT_EQ(g_modesDestroyed, 4);
}

TEST_F(DeviceListTest, TheListHoldsAReferenceOfItsOwn) {
  CDeviceEntry* entry = MakeDeviceEntry("GL", 1, {});
  AppendDeviceEntry(entry);
  EXPECT_EQ(entry->GetRefCount(), 2);
  entry->Release();
  // The caller's release takes the count from 2 to 1, so the entry lives on through the list
  // alone.
  EXPECT_EQ(DeviceList[0], entry);
  EXPECT_EQ(entry->GetRefCount(), 1);
}

TEST_F(DeviceListTest, MonitorRecordsComeFromTheDisplays) {
  std::vector<pal::DisplayInfo> displays(2);
  displays[0].handle = 1;
  displays[0].bounds = {0, 0, 1920, 1080};
  displays[0].workArea = {0, 30, 1920, 1080};
  displays[0].primary = true;
  displays[0].name = "Main";
  displays[1].handle = 2;
  // The second display lies to the right of the first and starts above it, so its top is negative.
  // The rectangles run left, top, right, bottom and have to keep their signs.
  displays[1].bounds = {1920, -200, 3200, 824};
  displays[1].workArea = displays[1].bounds;
  displays[1].name = std::string(40, 'n');

  FillMonitorList(displays);
  ASSERT_EQ(MonitorList.GetSize(), 2);
  const MonitorRecord& main = MonitorList[0];
  EXPECT_EQ(main.handle, 1u);
  EXPECT_EQ(std::vector<int>(main.workRect, main.workRect + 4), (std::vector<int>{0, 30, 1920, 1080}));
  EXPECT_EQ(main.flags, kMonitorPrimary);
  EXPECT_STREQ(main.deviceName, "Main");
  const MonitorRecord& side = MonitorList[1];
  EXPECT_EQ(std::vector<int>(side.monitorRect, side.monitorRect + 4),
            (std::vector<int>{1920, -200, 3200, 824}));
  EXPECT_EQ(side.flags, 0u);
  EXPECT_EQ(std::string(side.deviceName), std::string(31, 'n'));  // cut to fit its terminator

  struct Case {
    pal::DisplayHandle handle;
    int index;
  } cases[] = {{1, 0}, {2, 1}, {3, -1}, {0, -1}};
  // Handle 0 is not found either, so -1 covers both an unknown display and no display.
  for (const Case& c : cases) EXPECT_EQ(FindMonitor(c.handle), c.index) << c.handle;

  FillMonitorList({});  // refilling empties the list first
  EXPECT_EQ(MonitorList.GetSize(), 0);
  EXPECT_EQ(FindMonitor(1), -1);
}

TEST_F(DeviceListTest, EnumeratedMonitorsFollowTheDesktop) {
  std::vector<pal::DisplayInfo> displays = pal::ListDisplays();
  EnumerateMonitors();
  // The count depends on the machine that runs the test, so everything is compared with what the
  // platform layer reports rather than with fixed numbers.
  ASSERT_EQ(MonitorList.GetSize(), static_cast<int>(displays.size()));
  for (size_t i = 0; i < displays.size(); ++i) {
    EXPECT_EQ(FindMonitor(displays[i].handle), static_cast<int>(i));
    EXPECT_EQ(MonitorList[i].monitorRect[2], displays[i].bounds.right);
  }
}

// The start-up lists only the back end that "RendererType" names.
TEST_F(DeviceListTest, StartUpEnumeratesTheConfiguredBackEndOnly) {
  pal::CallLog log;
  // The back ends are passed to no one: constructing them is enough for the enumeration to find
  // them. Both write to the same log, so a call to the wrong one would show.
  vt_test::RecordingRenderer gl(eDeviceOpenGL, &log);
  vt_test::RecordingRenderer glide(eDeviceGlide, &log);
  glide.enumeration.emplace_back(MakeDeviceEntry("Board", eDeviceGlide, {{640, 480, 16, 0}}));

  // Without the type nothing is listed and the settings find nothing.
  Store(UserDefault(), {"Board", 640, 480, 16, 0, 2});
  UserDefault().DeleteValue("RendererType");
  // With no readable type, no back end is asked, which leaves the list empty for the settings read
  // below, even though the other five values are still stored.
  EXPECT_EQ(EnumerateConfiguredDevices(nullptr), -1);
  EXPECT_TRUE(log.Calls().empty());
  EXPECT_EQ(ReadGraphicsSettings(), -1);
  // "Graphics\Enumeration" exists now in the user's root.
  pal::RegKey enumeration = pal::RegKey::Open(
      pal::RegRoot::kUser, std::string(kSettingsKeyPath) + "\\Graphics\\Enumeration", false);
  EXPECT_TRUE(enumeration.IsOpen());

  UserDefault().SetDword("RendererType", 2);
  EXPECT_EQ(EnumerateConfiguredDevices(nullptr), 2);
  // Of the two back ends only the one whose type is 2 was called, and its "Board" entry is what
  // the settings then find at index 0.
  EXPECT_EQ(log.Calls(), std::vector<std::string>{"EnumerateDevices"});
  EXPECT_EQ(ReadGraphicsSettings(), 0);

  UserDefault().SetDword("RendererType", 3);  // no back end of that type
  // The stored type is returned even though no back end has it, so a result other than -1 does not
  // mean that something was enumerated. The log still holds just the one earlier call.
  EXPECT_EQ(EnumerateConfiguredDevices(nullptr), 3);
  EXPECT_EQ(log.Calls().size(), 1u);
}

}  // namespace
