// Parameter files for tests: described in parc's text form or built field by field, packed as
// members of a test archive, mounted, and loaded into the database, which is freed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/archive.h"
#include "tests/core/file_system_fixture.h"
#include "tools/parc/par_source.h"
#include "tools/wdpack/wd_pack.h"
#include "world/param_database.h"

namespace vt_test {

class ParamTest : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    Start("", Path("out"));
  }
  void TearDown() override {
    FreeParameterDatabase();
    FileSystemTest::TearDown();
  }

  // A file from the text form, its identity counting up from `id` (Identity).
  static CParFile Par(uint8_t id, const std::string& text) {
    CParFile file;
    std::string error;
    std::string identity = CFileSystem::IdentityToText(Identity(id)).c_str();
    EXPECT_TRUE(ParseParText("identity " + identity + "\n" + text, &file, &error)) << error;
    return file;
  }

  // A member holding the file's .par bytes (deflated when asked) under its identity.
  static CWdMember Member(const std::string& name, const CParFile& file, bool deflate = false) {
    return RawMember(name, file.identity, EncodePar(file), deflate);
  }
  static CWdMember RawMember(const std::string& name, const pal::Guid& identity, const std::string& bytes,
                             bool deflate = false) {
    CWdMember member = MakeMember(name, bytes, deflate);
    member.hasIdentity = true;
    member.identity = identity;
    return member;
  }

  // Writes d/<archive> with the identity of the known archive "Spare<n>.wd" and mounts it.
  void Mount(const std::string& archive, int spare, const std::vector<CWdMember>& members) {
    CWdArchive wd;
    wd.identity = FindKnownArchive(("Spare" + std::to_string(spare) + ".wd").c_str())->identity;
    wd.members = members;
    std::string bytes, error;
    ASSERT_TRUE(BuildArchive(wd, &bytes, &error)) << error;
    dir.WriteFile("d/" + archive, bytes);
    GetFileSystem()->MountFile(Path("d").c_str(), archive.c_str());
    ASSERT_NE(GetFileSystem()->FindName(archive.c_str()), nullptr);
  }

  // Mounts the files as Parameters\<name> members of one archive and loads them in that order.
  int MountAndLoad(const std::vector<std::pair<std::string, CParFile>>& files) {
    std::vector<CWdMember> members;
    std::vector<std::string> names;
    for (const auto& [name, file] : files) {
      members.push_back(Member("Parameters\\" + name, file));
      names.push_back("Parameters\\" + name);
    }
    Mount("p.wd", 1, members);
    return LoadNames(names);
  }

  static int LoadNames(const std::vector<std::string>& names) {
    CPersistentStrArray list;
    for (const std::string& name : names) list.Add(CNarrowStr(name.c_str()));
    return LoadParameterFiles(list);
  }
  static int LoadIdentities(const std::vector<pal::Guid>& identities) {
    CFileIdentityArray list;
    for (const pal::Guid& identity : identities) list.Add(identity);
    return ReadParameterFiles(list);
  }

  // The record of the name, which must exist.
  static const CParamRecord& Record(const char* name) {
    const CParamRecord* record = GetParamRecord(FindParamType(name));
    EXPECT_NE(record, nullptr) << name;
    static const CParamRecord none;
    return record ? *record : none;
  }
};

}  // namespace vt_test
