// The binary mesh file: a mesh read from text written, read back and written again byte for byte,
// every truncated prefix and a dangling last link refused, texture names and directories, the
// texture-coordinate scale, hostile counts, lengths, indices and closes, and the loader's kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "graphics/mesh_object.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "tests/graphics/texture_fixture.h"
#include "tests/support/mesh_builder.h"
#include "tests/support/mesh_text_writer.h"
#include "tools/meshc/mesh_compile.h"

namespace {

using vt_test::MeshTextList;

std::unique_ptr<CMeshObject> NewMesh() { return std::unique_ptr<CMeshObject>(new CMeshObject); }

// A failed write is only recorded, and whatever bytes were produced are still returned, so the
// caller carries on.
std::string Written(CMeshObject& model) {
  std::string bytes;
  EXPECT_TRUE(WriteMeshBinary(model, &bytes));
  return bytes;
}

// The bytes are taken by value because the stream needs a writable pointer; the copy stays alive
// until ReadModel returns. The result is 1 for a good file and 0 for a refused one.
int ReadBinary(CMeshObject& model, std::string bytes) {
  uint8_t* block = reinterpret_cast<uint8_t*>(bytes.data());
  int32_t count = static_cast<int32_t>(bytes.size());
  CMemoryStream in;
  in.Open(&block, &count, eStreamRead);
  return model.ReadModel(in);
}

// On a parse failure the test is marked failed but gets an empty mesh, so the callers can
// dereference the result without a null check.
std::unique_ptr<CMeshObject> FromText(const std::string& text) {
  std::unique_ptr<CMeshObject> model = ReadMeshText(text);
  EXPECT_NE(model, nullptr);
  return model ? std::move(model) : NewMesh();
}

// Two materials, a double-sided face, slots, lights, boxes, and a child with a pivot, a barrel and
// animation keys of all three kinds.
std::string RichText() {
  // The child's keys sit at different frames (rotation 4, translation 3, scale 2), so the three
  // arrays differ in length and a mix-up between them would show.
  std::string child = "Object\n{\nPosition 1,2,3\nBarrel 0.5\n" +
                      MeshTextList("VertexList", "Vertex", {"0,0,1", "1,0,1", "0,1,1"}) +
                      MeshTextList("NormalList", "Normal", {"0,0,1"}) + MeshTextList("FaceList", "Face", {"0,1,2,0,0,0,1"}) +
                      "Animation 1,11\n{\nTcbRotation 4,0,0,1,0.4\nTranslation 3,1,2,3\nTcbScale 2,2,0,-1\n}\n}\n";
  std::string body = MeshTextList("VertexList", "Vertex", {"0,0,0", "1,0,0", "1,1,0.5", "0,1,0"}) +
                     MeshTextList("UVVertexList", "UVVertex", {"0,0", "1,0", "1,1", "0,1"}) +
                     MeshTextList("NormalList", "Normal", {"0,0,1", "0.6,0,0.8"}) +
                     MeshTextList("FaceList", "Face", {"0,1,2,0,1,2,0,0,1,0", "0,2,3,0,2,3,0,1,0,1,32768"}) +
                     "Slots 1\n{\nSlot MI, 1,2,3,4,6,3\n}\nLights 1\n{\nOmni Lamp, 1,2,3,1,1,1,4\n}\n" +
                     "Boxes 1\n{\nbox 3.5,0,1.0,1,1,0,1,1,1,0,1,1\n}\n" + child;
  return vt_test::MeshTextFile(2, body, "Globals\n{\nPlugIn 133\n}\n");
}

template <class T>
bool SameArray(const CGrowableArray<T>& a, const CGrowableArray<T>& b) {
  // Elements are compared bit for bit, so even a rounding difference in a float counts. The size
  // test comes first so that memcmp is not handed the data pointers of empty arrays.
  return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || memcmp(a.GetData(), b.GetData(), a.GetSize() * sizeof(T)) == 0);
}

void ExpectSameParts(CMeshObject& a, CMeshObject& b) {
  EXPECT_EQ(a.closeCount, b.closeCount);
  const CMeshPart* p = a.Parts();
  const CMeshPart* q = b.Parts();
  // Runs while either chain still has a part, so a shorter chain hits the ASSERT below instead of
  // ending the comparison unnoticed.
  for (int i = 0; p || q; ++i, p = p->next, q = q->next) {
    ASSERT_TRUE(p && q) << "part " << i;
    EXPECT_EQ(p->vertexCount, q->vertexCount) << i;
    // The part itself serves as its vertex array, which is why it is passed whole here while the
    // triangles and keys are members.
    EXPECT_TRUE(SameArray<MeshVertex>(*p, *q)) << i;
    EXPECT_TRUE(SameArray(p->triangles, q->triangles)) << i;
    EXPECT_TRUE(SameArray(p->scaleKeys, q->scaleKeys)) << i;
    EXPECT_TRUE(SameArray(p->translationKeys, q->translationKeys)) << i;
    EXPECT_TRUE(SameArray(p->rotationKeys, q->rotationKeys)) << i;
    EXPECT_EQ(p->flags, q->flags) << i;
    // Compares pointers, not names: both models must have resolved to the same registered texture
    // object.
    EXPECT_EQ(p->texture, q->texture) << i;
    EXPECT_EQ(p->animation, q->animation) << i;
    EXPECT_EQ(memcmp(p->pivot, q->pivot, sizeof p->pivot), 0) << i;
    EXPECT_EQ(p->barrelAngle, q->barrelAngle) << i;
  }
}

class MeshBinaryTest : public vt_test::TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    RendererOps.texCoordScale = 1.0f;
    SetDirectories("", "");
  }
  void TearDown() override {
    // The meshes of the test body are already destroyed here, so once these references are
    // dropped, the zero check on the registry below proves that no reader or model kept a texture.
    for (CTexture* t : textures) ReleaseTexture(t);
    SetDirectories("", "");
    RemoveMeshModelKinds();
    ReleaseAllObjectModels();
    EXPECT_EQ(TextureRegistry.GetSize(), 0);
    TextureFixture::TearDown();
  }
  static void SetDirectories(const char* mesh, const char* main) {
    SetMeshTexturesDir(mesh);
    SetMainMeshTexturesDir(main);
    SetBumpMeshTexturesDir("");
    SetBumpMainMeshTexturesDir("");
  }
  // The texture is remembered so that TearDown can release it. It must be registered before a mesh
  // naming it is read, or the lookup cannot find it.
  CTexture* Registered(const char* name) {
    textures.push_back(CreateBlankTexture(1, 1, 1, 0, name, 0));
    return textures.back();
  }
  // A unit square in the root, no texture: 4 vertices, 2 triangles, no keys; the record's fields at
  // the offsets below.
  static std::string SquareFile() {
    auto model = NewMesh();
    vt_test::SetUnitSquare(&model->root);
    model->closeCount = 1;
    return Written(*model);
  }
  std::vector<CTexture*> textures;
};

// Offsets in SquareFile().
constexpr int kCloseCount = 2736, kVertexCount = 2740, kArrayLength = 2744, kFlags = 2748 + 4 * 80;
// The four vertices take 320 bytes, which puts the flags at 3068 and the name length at 3072. The
// texture name is empty, so the triangle count follows at once at 3076 and the first corner is at
// 3080.
constexpr int kNameLength = kFlags + 4, kTriangleCount = kNameLength + 4, kFirstCorner = kTriangleCount + 4;
// The two triangles take 16 bytes, so the scale key count is at 3096. With no keys stored, the
// rotation count comes only 8 bytes later at 3104, and the link is at 3125, the last four bytes of
// a 3129-byte file.
constexpr int kScaleKeys = kFirstCorner + 16, kRotationKeys = kScaleKeys + 8, kLink = kRotationKeys + 4 + 4 + 12 + 1;

// Writes the low byte first: 50001 is 0xC351 and becomes 51 C3 00 00. A size of 2 patches a 16-bit
// corner without touching its neighbour. The offset must lie inside the string, since indexing
// does not grow it.
void Put(std::string& bytes, int offset, uint32_t value, int size = 4) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

TEST_F(MeshBinaryTest, TextThroughBinaryAndBackIsByteIdenticalInEveryField) {
  Registered("\\T0.tex");
  Registered("\\T1.tex");
  auto text = FromText(RichText());
  ASSERT_NE(text->root.next, nullptr);
  std::string first = Written(*text);
  // Shows that writing leaves the model unchanged, so that the comparison with the reread model
  // below is a fair one.
  EXPECT_EQ(Written(*text), first);  // the same model saved twice
  auto binary = NewMesh();
  ASSERT_EQ(ReadBinary(*binary, first), 1);
  EXPECT_EQ(Written(*binary), first);
  ExpectSameParts(*text, *binary);
  // The fields from here on belong to the model and not to a part, so ExpectSameParts does not
  // cover them.
  EXPECT_EQ(binary->collisionMask, text->collisionMask);
  EXPECT_EQ(memcmp(binary->footprintWords, text->footprintWords, sizeof text->footprintWords), 0);
  EXPECT_EQ(memcmp(binary->attachPoints, text->attachPoints, sizeof text->attachPoints), 0);
  EXPECT_EQ(memcmp(binary->omniLights, text->omniLights, sizeof text->omniLights), 0);
  EXPECT_EQ(memcmp(binary->extents, text->extents, sizeof text->extents), 0);
  EXPECT_EQ(binary->root.texture->name.c_str(), std::string("\\T0.tex"));
}

TEST_F(MeshBinaryTest, EveryTruncatedPrefixAndADanglingLastLinkFail) {
  Registered("\\T0.tex");
  Registered("\\T1.tex");
  std::string file = Written(*FromText(RichText()));
  // Stops one byte short of the full file, so even a cut inside the final link must be refused.
  for (size_t length = 0; length < file.size(); ++length)
    EXPECT_EQ(ReadBinary(*NewMesh(), file.substr(0, length)), 0) << length;
  std::string dangling = file;
  // The last four bytes are the link of the last part. Setting it to 1 announces a further part
  // for which no data follows.
  Put(dangling, static_cast<int>(dangling.size()) - 4, 1);
  EXPECT_EQ(ReadBinary(*NewMesh(), dangling), 0);
}

TEST_F(MeshBinaryTest, NamesAndDirectoriesOfTheTextures) {
  CTexture* fallback = Registered(kDefaultTextureName);
  // No texture: written with an empty name, read back as the default texture.
  auto read = NewMesh();
  ASSERT_EQ(ReadBinary(*read, SquareFile()), 1);
  EXPECT_EQ(read->root.texture, fallback);
  // An empty model directory is skipped here and tried by the text reader.
  CTexture* rooted = Registered("\\T0.tex");
  // Both textures end in the same file name, so the pointer each reader returns tells which
  // directory it used: the text reader takes the root one, the binary reader the one under Main.
  CTexture* main = Registered("Main\\T0.tex");
  SetDirectories("", "Main");
  auto text = FromText(vt_test::GridMeshText(1, 1));
  EXPECT_EQ(text->root.texture, rooted);
  std::string file = Written(*text);
  EXPECT_NE(file.find("T0.tex"), std::string::npos);
  // Because the directory is dropped on writing, the reader has to build the path again from the
  // directories set at load time.
  EXPECT_EQ(file.find("\\T0.tex"), std::string::npos);  // the file name only
  auto binary = NewMesh();
  ASSERT_EQ(ReadBinary(*binary, file), 1);
  EXPECT_EQ(binary->root.texture, main);
}

TEST_F(MeshBinaryTest, TextureCoordinatesAreScaledAgainOnReading) {
  auto model = NewMesh();
  vt_test::SetUnitSquare(&model->root);
  model->root[1].u = 0.5f;
  model->root[1].v = 0.25f;
  // Written while the scale is 1, so the file holds 0.5 and 0.25; reading at scale 256 must then
  // give 128 and 64.
  std::string file = Written(*model);
  for (float scale : {1.0f, 256.0f}) {
    RendererOps.texCoordScale = scale;
    auto read = NewMesh();
    ASSERT_EQ(ReadBinary(*read, file), 1);
    EXPECT_FLOAT_EQ(read->root[1].u, 0.5f * scale) << scale;
    EXPECT_FLOAT_EQ(read->root[1].v, 0.25f * scale) << scale;
  }
}

TEST_F(MeshBinaryTest, HostileCountsLengthsIndicesAndClosesFail) {
  // Each case damages one field of a good file. The square has 4 vertices, so a count of 5
  // overruns its array and corner 4 is the first index outside 0 to 3.
  const struct {
    const char* what;
    int offset;
    uint32_t value;
    int size;
  } cases[] = {
      {"negative vertex count", kVertexCount, 0xFFFFFFFFu, 4},
      {"vertex count past the array", kVertexCount, 5, 4},
      {"array past the vertex limit", kArrayLength, 50001, 4},
      {"array past the data", kArrayLength, 0x7FFFFFFF, 4},
      {"negative name length", kNameLength, 0xFFFFFFFFu, 4},
      {"name past the data", kNameLength, 0x7FFFFFFF, 4},
      {"triangles past the data", kTriangleCount, 0x10000000, 4},
      {"a corner past the vertices", kFirstCorner, 4, 2},
      {"negative scale keys", kScaleKeys, 0xFFFFFFFFu, 4},
      {"rotation keys past the data", kRotationKeys, 0x7FFFFFFF, 4},
      {"a close before any level opened", kFlags, 1, 4},
      {"more closes at the end than levels", kCloseCount, 2, 4},
      {"negative closes at the end", kCloseCount, 0xFFFFFFFFu, 4},
  };
  std::string file = SquareFile();
  // Ties the offsets to the real layout: if the record grows or shrinks, this stops the test
  // before the cases patch the wrong bytes.
  ASSERT_EQ(static_cast<int>(file.size()), kLink + 4);
  // The undamaged file must load, or the refusals below would prove nothing about the patched
  // field.
  ASSERT_EQ(ReadBinary(*NewMesh(), file), 1);
  for (const auto& c : cases) {
    std::string bytes = file;
    Put(bytes, c.offset, c.value, c.size);
    EXPECT_EQ(ReadBinary(*NewMesh(), bytes), 0) << c.what;
  }
}

TEST_F(MeshBinaryTest, TheLoaderReadsTheBinaryFileFirst) {
  auto square = NewMesh();
  vt_test::SetUnitSquare(&square->root);
  square->closeCount = 1;
  WriteData("Meshes\\Hull.msh", Written(*square));
  // The text twin holds a 3 by 3 grid with more than four vertices, so the vertex count of 4 below
  // shows that the binary file won. Packed has no text twin at all.
  WriteData("Meshes\\Hull.aod", vt_test::GridMeshText(3, 3));
  WriteData("Meshes\\Packed.msh", Written(*square), true);
  Mount();
  // Undone by RemoveMeshModelKinds in TearDown, so the kinds do not stay installed for other
  // tests.
  InstallMeshModelKinds();
  for (const char* name : {"Hull", "Packed"}) {
    auto* model = static_cast<CMeshObject*>(GetObjectModel(name));
    ASSERT_NE(model, nullptr) << name;
    EXPECT_EQ(model->root.vertexCount, 4) << name;
    ReleaseObjectModel(model);
  }
}

}  // namespace
