// The script interface over a test file system: the native table with the interface's natives,
// the script classes, the mission host's class and factory and the campaign state, set up for a
// test and taken down after it, checking that no program stayed cached.
#pragma once

#include <gtest/gtest.h>

#include "core/debug_screen.h"
#include "core/text_map.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "script/script_program_cache.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/scriptapi_setup.h"
#include "tests/support/script_archive_fixture.h"
#include "world/class_registry.h"

namespace vt_test {

class ScriptInterfaceTest : public ScriptArchiveTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    ResetNativeTable();
    BindScriptInterfaceNatives();
    RegisterScriptLibrary();
    ASSERT_EQ(RegisterScriptProgramClass(), 1);
    ASSERT_EQ(RegisterScriptInterfaceClasses(), 1);
    CreateCampaignState();
    ClearDebugScreen();
  }
  void TearDown() override {
    ResetCampaign();
    ClearCampaign();
    DestroyCampaignState();
    EXPECT_EQ(GetScriptProgramCache().GetCount(), 0) << "a test left a program cached";
    RemoveScriptInterfaceHooks();
    ClearClassRegistry();
    DestroyTextMap();
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
    ClearDebugScreen();
    ScriptArchiveTest::TearDown();
  }
};

}  // namespace vt_test
