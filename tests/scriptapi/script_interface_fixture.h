// The script interface over a test file system: the native table with the interface's natives,
// the script classes, the mission host's class and factory and the campaign state, set up for a
// test and taken down after it, checking that no program stayed cached.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/debug_screen.h"
#include "core/text_map.h"
#include "script/native_table.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "script/script_program_cache.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/scriptapi_setup.h"
#include "tests/script/script_fixture.h"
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

// Native n called from generated code with the words (the host first where it has one); the
// stack and ebx must come back whole. The answer in eax.
inline int32_t CallRoutineWords(int32_t n, NativeCallback routine, const std::vector<uint32_t>& words) {
  CMachineCaller caller(routine, words);
  MachineCallRecord record = caller.Call();
  EXPECT_EQ(record.espAfter, record.espBefore) << "native " << n;
  EXPECT_EQ(record.ebx, kCalleeSaved[0]) << "native " << n;
  return static_cast<int32_t>(record.eax);
}

inline int32_t CallNativeWords(int32_t n, const std::vector<uint32_t>& words) {
  return CallRoutineWords(n, GetNativeTable()[n], words);
}

// The same with the host put in front of the words.
inline int32_t CallNativeOn(int32_t n, const void* host, std::vector<uint32_t> words = {}) {
  words.insert(words.begin(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host)));
  return CallNativeWords(n, words);
}

// Native n's bound routine called the same way, for tests that bind natives without building
// the table (which only the script library builds).
inline int32_t CallBound(int32_t n, const std::vector<uint32_t>& words) {
  return CallRoutineWords(n, GetNativeRoutine(n), words);
}

inline int32_t CallBoundOn(int32_t n, const void* host, std::vector<uint32_t> words = {}) {
  words.insert(words.begin(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host)));
  return CallBound(n, words);
}

}  // namespace vt_test
