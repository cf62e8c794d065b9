// guicheck: an interface archive read back through the game's reader, and each fault of the skin
// table, the slide table and the name file it reports.
#include <gtest/gtest.h>

#include <string>

#include "core/archive.h"
#include "graphics/texture.h"
#include "tests/support/temp_folder.h"
#include "tools/guicheck/interface_check.h"
#include "tools/guidef/gui_definition.h"
#include "tools/texc/tex_compile.h"
#include "tools/wdpack/wd_pack.h"

namespace {

// Every default skin with a frame part; the window skin with a slide table, the check box with
// its label skin 24.
std::string CompleteDefinition() {
  std::string text =
      "design 640 480\ntexture Atlas\nfont \"DejaVu Sans\" 12 400 0 1 1 0xFFFFFFFF 0xFF000000\n"
      "skin 0\npart 0 0 -1\nchunk 3 2 0 50 100\nskin 4\npart 0 0 -1\nchunk 2 24\nskin 24\npart 0 0 -1\n";
  for (int index : {2, 3, 5, 6, 10, 12, 13, 15, 17, 19, 47, 54, 99})
    text += "skin " + std::to_string(index) + "\npart 0 0 -1\n";
  return text;
}

std::string Without(std::string text, const std::string& lines) {
  text.erase(text.find(lines), lines.size());
  return text;
}

// Interface.wd with the name file, the definition of the text and its 1 x 1 texture.
std::string InterfaceArchive(const vt_test::TempFolder& dir, const std::string& nameFile, const std::string& text) {
  CGuiDefinition definition;
  std::string error;
  EXPECT_TRUE(ParseGuiDefinition(text, &definition, &error)) << error;
  CTexFileSource atlas;
  CTexImageSource image;
  image.picture = {0xFF808080u};
  atlas.images.push_back(image);
  CWdArchive archive;
  archive.identity = FindKnownArchive("Interface.wd")->identity;
  // The definition as guidef writes it, its header giving the member's kind.
  dir.WriteFile("Default.dat", BuildGuiDefinitionFile(definition));
  CWdMember compiled;
  EXPECT_TRUE(MemberFromFile(dir.Native("Default.dat"), "Interface\\Default.dat", false, &compiled, &error)) << error;
  archive.members = {MakeMember("Interface\\Default.int", nameFile), compiled,
                     MakeMember("Interface\\Atlas.tex", BuildTexFile(atlas))};
  std::string bytes;
  EXPECT_TRUE(BuildArchive(archive, &bytes, &error)) << error;
  dir.WriteFile("Interface.wd", bytes);
  return dir.Native("Interface.wd");
}

TEST(GuiCheck, PassesACompleteInterfaceAndNamesEachFault) {
  const std::string complete = CompleteDefinition();
  struct Case {
    std::string nameFile, text, fault;  // no fault: the check passes
  } cases[] = {
      {"Default\n// the demo's\n", complete, ""},
      {"Default // the demo's\n", complete, ""},  // the first word names it, as the front end reads it
      {"Default\n", Without(complete, "skin 24\npart 0 0 -1\n"), "skin 4 names skin 24 in chunk 2, which is missing"},
      {"Default\n", Without(complete, "skin 19\npart 0 0 -1\n"), "default skin 19 is missing or has no frame part"},
      {"Default\n", Without(complete, "chunk 3 2 0 50 100\n"), "the window skin 0 has no slide table (chunk 3)"},
      {"Default\n", Without(complete, "font \"DejaVu Sans\" 12 400 0 1 1 0xFFFFFFFF 0xFF000000\n"),
       "Interface\\Default.dat has no fonts or no textures"},
      {"Other\n", complete, "Interface\\Other.dat does not load"},
      {"\n", complete, "Interface\\Default.int names no interface definition"},
  };
  for (const Case& c : cases) {
    vt_test::TempFolder dir;
    std::string error;
    const bool passed = CheckInterfaceArchives({InterfaceArchive(dir, c.nameFile, c.text)}, "Interface\\Default.int",
                                               &error);
    EXPECT_EQ(passed, c.fault.empty()) << c.fault;
    EXPECT_EQ(error, c.fault);
    EXPECT_EQ(TextureRegistry.GetSize(), 0);  // nothing kept loaded after the check
  }
}

}  // namespace
