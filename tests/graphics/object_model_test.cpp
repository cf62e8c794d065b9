// Object models: the binary header, the cache and loader over recording model kinds, the line
// reader and collision boxes, the rotations, the fixed textures and the texture directories.
#include "graphics/object_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "core/memory_stream.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "tests/graphics/plain_model.h"
#include "tests/graphics/texture_fixture.h"

namespace {

// A model that records which kind made it and how often its textures were resolved.
class CRecordingModel : public vt_test::CPlainModel {
 public:
  // Counts calls instead of looking up textures, so a test can tell that a refresh reached this
  // model exactly once.
  void ResolveTextures() override { ++resolved; }

  int kind = -1;
  int resolved = 0;
  // The first line Read itself gets, which shows how much of the file the loader used to choose
  // the kind.
  std::string firstBodyLine;
};

// Text kinds read "PlugIn n", "Boxes n" blocks and "Fail" (the read fails); binary kinds the
// header.
class CRecordingKind : public CModelKind {
 public:
  // A kind is installed for as long as the object lives: the constructor registers it and the
  // destructor puts null in its place.
  explicit CRecordingKind(int kind) : kind_(kind) { SetModelKind(kind, this); }
  ~CRecordingKind() override { SetModelKind(kind_, nullptr); }

  CObjectModel* Create() override {
    auto* model = new CRecordingModel;
    model->kind = kind_;
    model->collisionMask = 0x1234;  // the loader clears it for text files
    return model;
  }
  // The loader has already taken the first line when this is called. An empty line ends a text
  // read with success, and so does the limit of 50 lines, which keeps the loop finite.
  int Read(CObjectModel* model, CStream& stream) override {
    if (kind_ == eModelBinaryMesh || kind_ == eModelBinaryEffect) return model->ReadModel(stream);
    for (int lines = 0; lines < 50; ++lines) {
      ReadModelLine(stream);
      std::string line = CurrentModelLine;
      if (line.empty()) return 1;
      if (lines == 0) static_cast<CRecordingModel*>(model)->firstBodyLine = line;
      if (line == "Fail") return 0;
      // rfind at position 0 tests for a prefix, and 7 is the length of "PlugIn ". The version has
      // to come before a Boxes block in the file, because it decides which form of box line is
      // accepted.
      if (line.rfind("PlugIn ", 0) == 0) model->plugInVersion = static_cast<int16_t>(atoi(line.c_str() + 7));
      if (line.rfind("Boxes", 0) == 0 && !ReadCollisionBoxes(model, stream)) return 0;
    }
    return 1;
  }

 private:
  int kind_;
};

class ObjectModelTest : public vt_test::TextureFixture {
 protected:
  // Models and fixed textures are released before the counts are checked, so a reference a test
  // forgot shows up as a count above 0. The kinds are fixture members and are still installed at
  // this point.
  void TearDown() override {
    ReleaseAllObjectModels();
    ReleaseFixedTextures();
    EXPECT_EQ(GetCachedModelCount(), 0);
    EXPECT_EQ(TextureRegistry.GetSize(), 0);
    // Some tests replace the table with one of 503 or let its storage be freed, so a table of 17
    // is made again for the next test.
    CreateModelCacheTable(17);
    RendererOps.renderFlags = 0;
    TextureFixture::TearDown();
  }

  static CRecordingModel* Recording(CObjectModel* model) { return static_cast<CRecordingModel*>(model); }

  // Being members, the four kinds are installed before the test body runs and removed after
  // TearDown.
  CRecordingKind textMesh{eModelTextMesh}, binaryMesh{eModelBinaryMesh};
  CRecordingKind textEffect{eModelTextEffect}, binaryEffect{eModelBinaryEffect};
};

// A model whose every header field holds a value of its own.
void FillHeader(CObjectModel& model) {
  // Fills the bytes from headerWord to the end of extents with (offset x 7 + 3) mod 256, that is
  // 3, 10, 17 and so on. As 7 is odd, the values repeat only after 256 bytes, so a field that is
  // skipped or swapped with a neighbour changes the result.
  auto* bytes = reinterpret_cast<uint8_t*>(&model.headerWord);
  auto* end = reinterpret_cast<uint8_t*>(&model.extents[4]);
  for (uint8_t* p = bytes; p < end; ++p) *p = static_cast<uint8_t>((p - bytes) * 7 + 3);
  model.plugInVersion = 0;
}

// The stream allocates the block and hands it back through block and count. Both are used only
// after Close, and the caller then frees the block.
std::string Written(CObjectModel& model) {
  uint8_t* block = nullptr;
  int32_t count = 0;
  std::string bytes;
  {
    CMemoryStream out;
    EXPECT_EQ(out.Open(&block, &count, eStreamWrite), 1);
    EXPECT_EQ(model.WriteModel(out), 1);
    out.Close();
  }
  bytes.assign(reinterpret_cast<char*>(block), static_cast<size_t>(count));
  free(block);
  return bytes;
}

int ReadFrom(CObjectModel& model, std::string bytes) {
  // The extra byte keeps the request above zero for the empty prefix.
  auto* block = static_cast<uint8_t*>(malloc(bytes.size() + 1));
  memcpy(block, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  int result = 0;
  {
    CMemoryStream in;
    in.Open(&block, &count, eStreamRead);
    result = model.ReadModel(in);
  }
  // Freed only after the stream over it has gone out of scope.
  free(block);
  return result;
}

TEST_F(ObjectModelTest, TheHeaderRoundTripsAndEveryPrefixFails) {
  auto owned = std::make_unique<CRecordingModel>();
  CRecordingModel& model = *owned;
  EXPECT_EQ(model.refCount, 1);
  // A new model has its points marked unused; 49 is the last of the fifty.
  EXPECT_EQ(model.attachPoints[49].z, kUnusedPoint);
  FillHeader(model);
  std::string bytes = Written(model);
  ASSERT_EQ(bytes.size(), 2736u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("MESH\1\0\0\0", 8));
  auto back = std::make_unique<CRecordingModel>();
  ASSERT_EQ(ReadFrom(*back, bytes), 1);
  // Writing the copy again compares the whole header at once, including fields that have no check
  // of their own.
  EXPECT_EQ(Written(*back), bytes);
  EXPECT_EQ(back->attachPoints[2].y, model.attachPoints[2].y);
  EXPECT_EQ(back->footprintSides[3], model.footprintSides[3]);
  // The attachment points at 528, the extents at 2728, little-endian.
  EXPECT_EQ(static_cast<uint8_t>(bytes[528]), static_cast<uint8_t>(model.attachPoints[0].x));
  // The extents are four 16-bit values from 2728 to the end at 2736, so byte 2729 is the high half
  // of the first.
  EXPECT_EQ(static_cast<uint8_t>(bytes[2729]), static_cast<uint8_t>(model.extents[0] >> 8));
  // A read cut off at any length from 0 to 2735 must give 0 and not a partly filled model taken
  // for a good one.
  for (size_t n = 0; n < bytes.size(); ++n) {
    auto cut = std::make_unique<CRecordingModel>();
    ASSERT_EQ(ReadFrom(*cut, bytes.substr(0, n)), 0) << n;
  }
  // Byte 0 is the first letter of MESH and byte 4 is the 1 after it. A change in either must be
  // refused.
  for (size_t at : {0, 4}) {
    std::string bad = bytes;
    bad[at] = 2;
    auto other = std::make_unique<CRecordingModel>();
    EXPECT_EQ(ReadFrom(*other, bad), 0) << at;
  }
}

TEST_F(ObjectModelTest, ANameLoadsOnceInAnyCaseAndMissingOnesFallBack) {
  WriteData("Meshes\\Tank.aod", "Mesh\nPlugIn 133\n");
  WriteData("Meshes\\XXDEFAULT.aod", "Mesh\n");
  WriteData("Meshes\\Broken.aod", "Mesh\nFail\n");
  Mount();
  CObjectModel* a = GetObjectModel("Tank");
  CObjectModel* b = GetObjectModel("TANK");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refCount, 3);  // two callers and the loaded-model list
  EXPECT_EQ(a->plugInVersion, 133);
  EXPECT_EQ(a->collisionMask, 0u) << "cleared before a text read";
  EXPECT_EQ(Recording(a)->kind, eModelTextMesh);

  // The file does not exist, so XXDEFAULT is loaded, but the model carries the name asked for. It
  // is therefore cached as Jeep and is a model apart from Tank.
  CObjectModel* missing = GetObjectModel("Jeep");
  ASSERT_NE(missing, nullptr);
  EXPECT_STREQ(missing->name.c_str(), "Jeep");
  EXPECT_NE(missing, a);
  EXPECT_EQ(GetObjectModel("Broken"), nullptr) << "a file that opens and fails is not replaced";
  // Tank and Jeep are counted. The failed Broken leaves no entry behind.
  EXPECT_EQ(GetCachedModelCount(), 2);
  // a and b are the same model, so it is released twice and falls from 3 to the list's single
  // reference.
  for (CObjectModel* model : {a, b, missing}) ReleaseObjectModel(model);
  EXPECT_EQ(a->refCount, 1);

  // Without the fallback a missing name gives null.
  WriteData("Meshes\\XXDEFAULT.aod", "Mesh\nFail\n");
  // Jeep would otherwise still be found in the cache, and the changed default file would never be
  // read.
  ReleaseAllObjectModels();
  Mount();
  EXPECT_EQ(GetObjectModel("Jeep"), nullptr);
}

TEST_F(ObjectModelTest, TheFirstLineOrTheKindWordChoosesTheKind) {
  // The first line chooses the effect kind only if, without leading blanks and in any case, it is
  // exactly Dynamic. For the two binary files the bytes are equal, so only the kind word can tell
  // them apart: 7 gives the effect and 0 the mesh.
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t kindWord;
    int kind;
  } cases[] = {
      {"Meshes\\A.aod", "  dynamic\r\nBody\n", 0, eModelTextEffect},
      {"Meshes\\B.aod", "\tDYNAMIC\nBody\n", 0, eModelTextEffect},
      {"Meshes\\C.aod", "  Dynamic \r\nBody\n", 0, eModelTextMesh},  // a trailing blank stays
      {"Meshes\\D.aod", "Dynamics\nBody\n", 0, eModelTextMesh},
      {"Meshes\\E.msh", "", 7, eModelBinaryEffect},
      {"Meshes\\F.msh", "", 0, eModelBinaryMesh},
  };
  // The binary kinds read a real header, so these files need a complete one.
  auto header = std::make_unique<CRecordingModel>();
  for (const Case& c : cases) WriteData(c.name, c.bytes.empty() ? Written(*header) : c.bytes, false, c.kindWord);
  Mount();
  for (const Case& c : cases) {
    // Takes the single letter after "Meshes\", which is seven characters long.
    std::string name = std::string(c.name).substr(7, 1);
    CObjectModel* model = GetObjectModel(name.c_str());
    ASSERT_NE(model, nullptr) << c.name;
    EXPECT_EQ(Recording(model)->kind, c.kind) << c.name;
    if (!c.kindWord && c.bytes.size()) EXPECT_EQ(Recording(model)->firstBodyLine, "Body") << c.name;
    ReleaseObjectModel(model);
  }
}

TEST_F(ObjectModelTest, AKindNotInstalledLoadsNothing) {
  WriteData("Meshes\\A.aod", "Mesh\n");
  Mount();
  SetModelKind(eModelTextMesh, nullptr);
  // The file exists and could be read, but without a kind to create the model the result is null.
  EXPECT_EQ(GetObjectModel("A"), nullptr);
  SetModelKind(eModelTextMesh, &textMesh);
}

TEST_F(ObjectModelTest, CollisionBoxesOfBothForms) {
  // The cell is row x 4 + column, with the row counted downwards from y = 0, and its mask bit is
  // 15 - cell. Box 1.0,-2.0 is column 1 of row 2, so cell 9 and bit 6. Box 3.5,0 is cell 3 and bit
  // 12. Heights are stored x 256, so 0.5 gives 128. The four side values 1,0,1,0 of the old form
  // set bits 0 and 2, which is 5.
  struct Case {
    const char* what;
    int version;
    std::string block;
    int result;
    uint32_t mask;
    int cell, height, flags;
  } cases[] = {
      {"old form", 132, "Boxes 1\n{\nBox 1.0,-2.0,0.5,1,0,1,0\n}\n", 1, 1u << 6, 9, 128, 5},
      {"new form", 133, "Boxes 1\n{\nbox 3.5,0,1.0,1,1,0,1,1,1,0,1,1\n}\n", 1, 1u << 12, 3, 256, 0xA},
      {"old line in the new form", 133, "Boxes 1\n{\nBox 1.0,-2.0,0.5,1,0,1,0\n}\n", 0, 0, 0, 0, 0},
      {"below the grid", 132, "Boxes 1\n{\nBox 3.0,-4.0,0.5,1,0,1,0\n}\n", 0, 0, 0, 0, 0},
      {"above the grid", 132, "Boxes 1\n{\nBox 0,1.0,0.5,1,0,1,0\n}\n", 0, 0, 0, 0, 0},
      {"no brace", 132, "Boxes 1\nBox 1.0,-2.0,0.5,1,0,1,0\n}\n", 0, 0, 0, 0, 0},
      {"no closing brace", 132, "Boxes 1\n{\nBox 1.0,-2.0,0.5,1,0,1,0\n", 0, 0, 0, 0, 0},
      {"a huge height", 132, "Boxes 1\n{\nBox 1.0,-2.0,1e30,1,0,1,0\n}\n", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<CRecordingModel>();  // models are made zero-filled
    CRecordingModel& model = *owned;
    model.plugInVersion = static_cast<int16_t>(c.version);
    std::string text = c.block;
    uint8_t* block = reinterpret_cast<uint8_t*>(text.data());
    int32_t count = static_cast<int32_t>(text.size());
    CMemoryStream in;
    in.Open(&block, &count, eStreamRead);
    // ReadCollisionBoxes starts with the Boxes line already in CurrentModelLine.
    ReadModelLine(in);
    EXPECT_EQ(ReadCollisionBoxes(&model, in), c.result) << c.what;
    // After a failure the model's contents are not checked, so nothing should rely on them.
    if (!c.result) continue;
    EXPECT_EQ(model.collisionMask, c.mask) << c.what;
    EXPECT_EQ(model.collisionHeights[c.cell], c.height) << c.what;
    EXPECT_EQ(model.collisionFlags[c.cell], c.flags) << c.what;
  }
}

TEST_F(ObjectModelTest, LinesKeepTheirTerminatorAndTrailingBlanks) {
  std::string text = std::string(300, 'x') + "\n \t Key value \r\n";
  uint8_t* block = reinterpret_cast<uint8_t*>(text.data());
  int32_t count = static_cast<int32_t>(text.size());
  CMemoryStream in;
  in.Open(&block, &count, eStreamRead);
  ReadModelLine(in);
  // A line is cut at 256 characters and the remaining 44 come back as the next line, so a long
  // line is split without losing text.
  EXPECT_EQ(strlen(CurrentModelLine), 256u);
  ReadModelLine(in);
  EXPECT_EQ(std::string(CurrentModelLine), std::string(44, 'x')) << "the rest of the long line";
  ReadModelLine(in);
  // Leading blanks and the line end are removed, but the blank before the line end stays.
  EXPECT_EQ(std::string(CurrentModelLine), "Key value ");
}

TEST_F(ObjectModelTest, AttachmentPointsTurnByHeading) {
  // The tables are built before the first rotation is asked for.
  BuildMathTables();
  auto owned = std::make_unique<CRecordingModel>();
  CRecordingModel& model = *owned;
  model.attachPoints[4].x = 256, model.attachPoints[4].y = 0, model.attachPoints[4].z = 10;
  // Heading 64 leaves a point as it is, and each step of 64 is a quarter turn, so at heading 0 the
  // point (256,0) goes to (0,-256). The height does not change. At these four headings both
  // functions must agree.
  struct Case {
    int heading;
    int16_t full[3], quarter[3];
  } cases[] = {
      {64, {256, 0, 10}, {256, 0, 10}},
      {0, {0, -256, 10}, {0, -256, 10}},
      {128, {0, 256, 10}, {0, 256, 10}},
      {192, {-256, 0, 10}, {-256, 0, 10}},
  };
  for (const Case& c : cases) {
    int16_t out[3] = {};
    EXPECT_EQ(RotateAttachPoint(&model, 4, c.heading, out), 1);
    EXPECT_EQ(std::vector<int16_t>(out, out + 3), std::vector<int16_t>(c.full, c.full + 3)) << c.heading;
    EXPECT_EQ(RotateAttachPointQuarter(&model, 4, c.heading, out), 1);
    EXPECT_EQ(std::vector<int16_t>(out, out + 3), std::vector<int16_t>(c.quarter, c.quarter + 3)) << c.heading;
  }
  int16_t out[3] = {1, 2, 3};
  EXPECT_EQ(RotateAttachPoint(&model, 5, 64, out), 0);
  EXPECT_EQ(out[0], kUnusedPoint) << "an unused point is copied";
  // The valid indices are 0 to 49, and 50 is refused.
  EXPECT_EQ(RotateAttachPoint(&model, 50, 64, out), 0);
}

TEST_F(ObjectModelTest, MatrixRotationsUseTheOldRows) {
  // Each function mixes two rows, and both results must come from the rows as they were. In
  // RotateMatrixX the second row becomes 9,10,11,12. If the third were then worked out from that
  // new row it would be -9,-10,-11,-12 instead of -5,-6,-7,-8.
  const float half = static_cast<float>(M_PI / 2);
  struct Case {
    void (*rotate)(float[3][4], float);
    float expected[3][4];
  } cases[] = {
      {RotateMatrixX, {{1, 2, 3, 4}, {9, 10, 11, 12}, {-5, -6, -7, -8}}},
      {RotateMatrixY, {{-9, -10, -11, -12}, {5, 6, 7, 8}, {1, 2, 3, 4}}},
      {RotateMatrixZ, {{5, 6, 7, 8}, {-1, -2, -3, -4}, {9, 10, 11, 12}}},
  };
  for (const Case& c : cases) {
    float m[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    c.rotate(m, half);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(m[r][k], c.expected[r][k], 1e-5) << r << " " << k;
  }
}

TEST_F(ObjectModelTest, TheLastReleaseFreesTheTableAndRefreshReachesEveryModel) {
  WriteData("Meshes\\A.aod", "Mesh\n");
  WriteData("Meshes\\B.aod", "Mesh\n");
  Mount();
  CreateModelCacheTable(503);
  CObjectModel* a = GetObjectModel("A");
  CObjectModel* b = GetObjectModel("B");
  RefreshModelTextures();
  // Exactly 1 also shows that loading a model does not resolve its textures through this call.
  EXPECT_EQ(Recording(a)->resolved, 1);
  EXPECT_EQ(Recording(b)->resolved, 1);
  ReleaseObjectModel(a);
  ReleaseObjectModel(b);
  // The callers' references are already gone, so this drops the last ones. The table frees its
  // storage with its last model, and the next load has to make it again.
  ReleaseAllObjectModels();
  EXPECT_FALSE(ModelCacheHasStorage());
  CObjectModel* again = GetObjectModel("a");
  EXPECT_TRUE(ModelCacheHasStorage());
  EXPECT_EQ(GetCachedModelCount(), 1);
  ReleaseObjectModel(again);
}

// A model that outlived the table's replacement leaves the new model of its name cached.
TEST_F(ObjectModelTest, AnOldModelUncachesOnlyItself) {
  WriteData("Meshes\\A.aod", "Mesh\n");
  Mount();
  CObjectModel* old = GetObjectModel("A");
  // Drops only the list's reference. The test still holds old, which therefore outlives the table
  // it was cached in.
  ReleaseAllObjectModels();
  CreateModelCacheTable(503);
  CObjectModel* fresh = GetObjectModel("A");
  ASSERT_NE(fresh, old);
  // This destroys old. Removing its entry by name alone would take out fresh, which is cached
  // under the same name.
  ReleaseObjectModel(old);
  EXPECT_EQ(GetCachedModelCount(), 1);
  CObjectModel* hit = GetObjectModel("A");
  EXPECT_EQ(hit, fresh);
  ReleaseObjectModel(hit);
  ReleaseObjectModel(fresh);
}

TEST_F(ObjectModelTest, FixedTexturesFallBackAndTheDirectoriesFollowTheBumpBit) {
  WriteTex("Textures\\Default.tex", vt_test::SingleImage(1, 1, {0xFF0000FF}));
  WriteTex("Textures\\HeadLightAlpha.tex", vt_test::SingleImage(1, 1, {0x800000FF}));
  Mount();
  LoadFixedTextures();
  EXPECT_STREQ(GetMainModelTextureDir().c_str(), "Textures");
  ASSERT_NE(FixedTextures[eHeadLightAlphaTexture], nullptr);
  EXPECT_STREQ(FixedTextures[eHeadLightAlphaTexture]->name.c_str(), "Textures\\HeadLightAlpha.tex");
  EXPECT_EQ(FixedTextures[eHeadLightAlphaTexture]->images[0]->flags & 0x40, 0x40u);
  // These four have no file of their own, so they share Default.tex.
  for (int i : {eHeadLightTexture, eLightTexture, eLight2Texture, eSnowTexture}) {
    ASSERT_NE(FixedTextures[i], nullptr) << i;
    EXPECT_STREQ(FixedTextures[i]->name.c_str(), "Textures\\Default.tex") << i;
  }
  LoadFixedTextures();  // again: the old references are released
  // Four slots share the texture. A second load that kept the old references would give 8.
  EXPECT_EQ(FixedTextures[eSnowTexture]->refCount, 4);
  ReleaseFixedTextures();
  EXPECT_EQ(TextureRegistry.GetSize(), 0);

  SetMeshTexturesDir("Plain");
  SetBumpMeshTexturesDir("Bump");
  SetBumpMainMeshTexturesDir("BumpMain");
  EXPECT_STREQ(GetModelTextureDir().c_str(), "Plain");
  // With this bit set both getters switch to the bump directories. TearDown clears it.
  RendererOps.renderFlags = 2;
  EXPECT_STREQ(GetModelTextureDir().c_str(), "Bump");
  EXPECT_STREQ(GetMainModelTextureDir().c_str(), "BumpMain");
}

}  // namespace
