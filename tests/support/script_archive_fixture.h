// A file system over a test folder with one archive of script programs and other members, each
// under an identity of its own and named in its header by its file name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/archive.h"
#include "tests/core/file_system_fixture.h"
#include "tools/wdpack/wd_pack.h"

namespace vt_test {

class ScriptArchiveTest : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    Start("", Path("out"));
  }

  static CWdMember Member(const std::string& name, uint8_t id, const std::string& bytes) {
    CWdMember member = MakeMember(name, bytes);
    member.hasIdentity = true;
    member.identity = Identity(id);
    member.headerName = name.substr(name.rfind('\\') + 1);
    return member;
  }
  // Writes the members into an archive with the identity of the known "Spare1.wd" and mounts it.
  void Mount(const std::vector<CWdMember>& members) {
    CWdArchive wd;
    wd.identity = FindKnownArchive("Spare1.wd")->identity;
    wd.members = members;
    std::string bytes, error;
    ASSERT_TRUE(BuildArchive(wd, &bytes, &error)) << error;
    dir.WriteFile("d/s.wd", bytes);
    GetFileSystem()->MountFile(Path("d").c_str(), "s.wd");
  }
};

}  // namespace vt_test
