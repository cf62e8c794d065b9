// meshc: a mesh text file compiled with the engine's reader and writer over a texture archive,
// read back as the binary file it wrote; a material it cannot find fails with the file and name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/archive.h"
#include "core/memory_stream.h"
#include "graphics/mesh_object.h"
#include "graphics/texture.h"
#include "tests/support/mesh_text_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/meshc/mesh_compile.h"
#include "tools/texc/tex_compile.h"
#include "tools/wdpack/wd_pack.h"

namespace {

// A texture archive holding "Textures\T0.tex", a single 1 x 1 image.
std::string TextureArchive(const vt_test::TempFolder& dir) {
  CTexFileSource file;
  CTexImageSource image;
  image.format = 0x8888;
  image.width = image.height = 1;
  image.flags |= 0x3000000;
  image.picture = {0xFF00FF00u};
  file.images.push_back(image);
  CWdArchive archive;
  archive.identity = FindKnownArchive("Textures.wd")->identity;
  archive.members.push_back(MakeMember("Textures\\T0.tex", BuildTexFile(file)));
  std::string bytes, error;
  EXPECT_TRUE(BuildArchive(archive, &bytes, &error)) << error;
  dir.WriteFile("Textures.wd", bytes);
  return dir.Native("Textures.wd");
}

TEST(MeshCompiler, WritesTheBinaryMeshOfATextFileAndRefusesMissingTextures) {
  vt_test::TempFolder dir;
  std::string archive = TextureArchive(dir);
  std::string error;
  ASSERT_TRUE(CompileMeshFile("grid.aod", vt_test::GridMeshText(2, 2), {archive}, "Textures", dir.Native("grid.msh"),
                              &error))
      << error;
  std::string bytes = dir.ReadFile("grid.msh");
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), "MESH");
  EXPECT_NE(bytes.find("T0.tex"), std::string::npos);
  std::unique_ptr<CMeshObject> model(new CMeshObject);
  uint8_t* block = reinterpret_cast<uint8_t*>(bytes.data());
  int32_t count = static_cast<int32_t>(bytes.size());
  CMemoryStream in;
  in.Open(&block, &count, eStreamRead);
  ASSERT_EQ(model->ReadModel(in), 1);
  EXPECT_EQ(model->root.vertexCount, 9);
  EXPECT_EQ(model->root.triangles.GetSize(), 8);
  EXPECT_EQ(model->collisionMask, kNoBoxesMask);  // the post-load steps ran before writing
  model.reset();

  std::string missing = vt_test::MeshTextList("Materials", "Texture", {"Hull.tex"}) + "Object\n{\n}\n";
  EXPECT_FALSE(CompileMeshFile("hull.aod", missing, {archive}, "Textures", dir.Native("hull.msh"), &error));
  EXPECT_EQ(error, "hull.aod: the texture \"Hull.tex\" is not in any texture directory");
  EXPECT_FALSE(dir.Exists("hull.msh"));
  EXPECT_FALSE(CompileMeshFile("bad.aod", "Materials 0\n{\n}\nObject\n{\nColour 1\n}\n", {archive}, "Textures",
                               dir.Native("bad.msh"), &error));
  EXPECT_EQ(error, "bad.aod: does not read as a mesh text file");
  EXPECT_EQ(TextureRegistry.GetSize(), 0);
}

}  // namespace
