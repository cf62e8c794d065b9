// The mesh text reader on small files written here: keywords and lists, vertex merging, double-
// sided faces, material groups and their closes, patch faces, weights, materials looked up in the
// four directories, tangents, the loader's text kind with its post-load steps, hostile files.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "graphics/mesh/mesh_walk.h"
#include "graphics/mesh_object.h"
#include "graphics/model_lines.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "tests/graphics/texture_fixture.h"
#include "tests/support/mesh_text_writer.h"

namespace {

using vt_test::MeshTextFile;
using vt_test::MeshTextList;

// A text held for one read; the next line after the read is what the reader left unread.
class CTextInput {
 public:
  // The stream opens on the bytes of m_text through the addresses of m_bytes and m_count, so all
  // three are members and the text stays in place for as long as the object lives.
  explicit CTextInput(std::string text) : m_text(std::move(text)) {
    m_bytes = reinterpret_cast<uint8_t*>(m_text.data());
    m_count = static_cast<int32_t>(m_text.size());
    stream.Open(&m_bytes, &m_count, eStreamRead);
    // The first line is read ahead because ReadText starts from the line already in
    // CurrentModelLine, not from the stream.
    ReadModelLine(stream);
  }
  CMemoryStream stream;

 private:
  std::string m_text;
  uint8_t* m_bytes;
  int32_t m_count;
};

// The input lives until the read returns. Tests that check what is left in the stream build their
// own CTextInput instead.
int ReadText(CMeshObject& model, const std::string& text) {
  CTextInput input(text);
  return model.ReadText(input.stream);
}

// Made by the model's own allocation, which starts it zero-filled as the loader's are.
std::unique_ptr<CMeshObject> NewMesh() { return std::unique_ptr<CMeshObject>(new CMeshObject); }

// Follows next from the first part, so index 0 is the root and later parts stand in chain order,
// whatever their depth.
std::vector<CMeshPart*> Chain(CMeshObject& model) {
  std::vector<CMeshPart*> parts;
  for (CMeshPart* p = model.Parts(); p; p = p->next) parts.push_back(p);
  return parts;
}

// These four helpers give each row as one keyword line under a counted list. A row holds the
// values as the file has them, so y and v are still unflipped here.
std::string Vertices(const std::vector<std::string>& rows) { return MeshTextList("VertexList", "Vertex", rows); }
std::string UVs(const std::vector<std::string>& rows) { return MeshTextList("UVVertexList", "UVVertex", rows); }
std::string Normals(const std::vector<std::string>& rows) { return MeshTextList("NormalList", "Normal", rows); }
std::string Faces(const std::vector<std::string>& rows) { return MeshTextList("FaceList", "Face", rows); }
// Three positions and one normal are the least a plain face needs. Valid position indices are 0 to
// 2 and the valid normal index is 0, which the failing cases below step just outside.
const std::string kTriangle = Vertices({"0,0,0", "1,0,0", "0,1,0"}) + Normals({"0,0,1"});

// Compares with stored values, so a y taken from the text has to be passed with its sign turned.
void ExpectVector(const float* v, float x, float y, float z, const std::string& what) {
  EXPECT_NEAR(v[0], x, 1e-5) << what;
  EXPECT_NEAR(v[1], y, 1e-5) << what;
  EXPECT_NEAR(v[2], z, 1e-5) << what;
}

class MeshTextTest : public vt_test::TextureFixture {
 protected:
  // With a scale of 1 the tests can compare u and 1 - v directly. The scale is a global that one
  // test changes, so it is set again before each test.
  void SetUp() override {
    TextureFixture::SetUp();
    RendererOps.texCoordScale = 1.0f;
  }
  // The model goes first because it holds references to its textures. Then the references taken by
  // Registered go, and after the cached models are released too the registry must be empty, so a
  // reference leaked by the reader shows up here.
  void TearDown() override {
    model.reset();
    for (CTexture* t : textures) ReleaseTexture(t);
    // The directories are global and would otherwise steer the texture lookups of the next test.
    for (auto set : {SetMeshTexturesDir, SetMainMeshTexturesDir, SetBumpMeshTexturesDir, SetBumpMainMeshTexturesDir})
      set("");
    RendererOps.renderFlags = 0;
    ReleaseAllObjectModels();
    EXPECT_EQ(TextureRegistry.GetSize(), 0);
    TextureFixture::TearDown();
  }
  // Puts a one-pixel texture in the registry under the name a material lookup will ask for, so no
  // texture file is needed. The reference belongs to the fixture, and TearDown releases it.
  CTexture* Registered(const char* name) {
    textures.push_back(CreateBlankTexture(1, 1, 1, 0, name, 0));
    return textures.back();
  }
  // The returned reference is good only until the next Read or model.reset(), since both destroy
  // the model. The result is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  CMeshObject& Read(const std::string& text, int expected = 1) {
    model = NewMesh();
    EXPECT_EQ(ReadText(*model, text), expected) << text;
    return *model;
  }

  std::unique_ptr<CMeshObject> model;
  std::vector<CTexture*> textures;
};

TEST_F(MeshTextTest, ABlockNotStartingWithObjectLoadsEmptyAndNothingAfterTheRootIsRead) {
  CTextInput empty("Materials 0\n{\n}\nMesh\nVertexList 1\n");
  auto a = NewMesh();
  EXPECT_EQ(a->ReadText(empty.stream), 1);
  EXPECT_EQ(a->root.vertexCount, 0);
  EXPECT_EQ(a->root.next, nullptr);
  EXPECT_EQ(a->closeCount, 1);
  // The next line is the one after Mesh, so the reader took the line that should have been Object
  // and went no further.
  ReadModelLine(empty.stream);
  EXPECT_STREQ(CurrentModelLine, "VertexList 1");

  CTextInput rooted(MeshTextFile(1, kTriangle + Faces({"0,1,2,0,0,0,0"})) + "Garbage\n");
  auto b = NewMesh();
  EXPECT_EQ(b->ReadText(rooted.stream), 1);
  EXPECT_EQ(b->root.triangles.GetSize(), 1);
  // The root's closing brace ends the read, and text after it is neither parsed nor refused.
  ReadModelLine(rooted.stream);
  EXPECT_STREQ(CurrentModelLine, "Garbage");
}

TEST_F(MeshTextTest, KeywordsIgnoreCaseAndUVVertexListIsNoVertexList) {
  // The header normallist=1 also shows that an equals sign can stand between a keyword and its
  // value. The face has eleven values: three positions, three texture coordinates, three normals,
  // the material and the flags.
  std::string body = "VERTEXLIST 3\n{\nVERTEX 0,0,0\nvertex 1,0,0\nVertex 0.5,1,2\n}\n" +
                     UVs({"0.25,0.75", "1,1"}) + "normallist=1\n{\nNORMAL 0,1,0\n}\n" +
                     "FACELIST 1\n{\nface 0,1,2,0,1,0,0,0,0,0,16\n}\n";
  CMeshObject& m = Read(MeshTextFile(1, body));
  // Had UVVertexList been taken for a VertexList, its rows would be the wrong kind of line for
  // that list and the read would fail.
  ASSERT_EQ(m.root.vertexCount, 3);
  ExpectVector(m.root[2].position, 0.5f, -1.0f, 2.0f, "y negated");
  ExpectVector(m.root[0].normal, 0.0f, -1.0f, 0.0f, "normal y negated");
  EXPECT_FLOAT_EQ(m.root[0].u, 0.25f);
  EXPECT_FLOAT_EQ(m.root[0].v, 0.25f);  // 1 - v
  EXPECT_FLOAT_EQ(m.root[1].v, 0.0f);
  // With y negated the corners are (0,0,0), (1,0,0) and (0.5,-1,2), so the product named below is
  // (0,2,1). Normalised, its z is about 0.447.
  ASSERT_EQ(m.root.triangles.GetSize(), 1);
  // (C2 - C1) x (C1 - C0) leans too far from up for flag 2: flags 1 and the file's 0x10.
  EXPECT_EQ(m.root.triangles[0].flags, 0x11);
}

TEST_F(MeshTextTest, SevenValueFacesHaveNoTextureAndMergeByPositionAndNormal) {
  // The first face has ten values and takes texture coordinate 1 at each corner. The other two
  // have seven: positions, normals and the material.
  std::string body = Vertices({"0,0,0", "1,0,0", "0,-1,0", "2,2,0"}) + UVs({"0.5,0.5", "1,1"}) +
                     Normals({"0,0,1"}) + Faces({"0,1,2,1,1,1,0,0,0,0", "0,2,1,0,0,0,0", "3,0,1,0,0,0,0"});
  CMeshObject& m = Read(MeshTextFile(1, body));
  // Three vertices come from the first face and one from position 3. The second face adds none,
  // although it names no texture coordinates and the vertices it meets have some.
  ASSERT_EQ(m.root.vertexCount, 4);
  const MeshTriangle* t = m.root.triangles.GetData();
  EXPECT_EQ((std::vector<int>{t[1].index[0], t[1].index[1], t[1].index[2]}), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ((std::vector<int>{t[2].index[0], t[2].index[1], t[2].index[2]}), (std::vector<int>{3, 0, 1}));
  EXPECT_FLOAT_EQ(m.root[0].u, 1.0f);  // the merged vertex keeps its own coordinates
  // A vertex made by a face without texture coordinates gets v = 0, not 1 - 0 = 1, so the flip is
  // not applied to it.
  EXPECT_FLOAT_EQ(m.root[3].u, 0.0f);
  EXPECT_FLOAT_EQ(m.root[3].v, 0.0f);
  // Facing down once y is negated: no flag 2.
  EXPECT_EQ(t[0].flags, 1);
}

TEST_F(MeshTextTest, DoubleSidedFacesReuseANegatedNormalAndLinkTheirVertices) {
  // The flag value 32768 is 0x8000, which asks for the second side. That side needs the negated
  // normal (0,0,-1). The second normal is stored as (0,-0.0005,-0.9995), close enough to be used
  // in its place. Texture indices of -1 are accepted here, while a normal index of -1 makes the
  // read fail.
  std::string body = Vertices({"0,0,0", "1,0,0", "0,-1,0"}) + Normals({"0,0,1", "0,0.0005,-0.9995"}) +
                     Faces({"0,1,2,-1,-1,-1,0,0,0,0,32768"});
  CMeshObject& m = Read(MeshTextFile(1, body));
  // The back has the same three positions but another normal, so its corners do not merge with the
  // front and three more vertices are made.
  ASSERT_EQ(m.root.vertexCount, 6);
  ASSERT_EQ(m.root.triangles.GetSize(), 2);
  const MeshTriangle& back = m.root.triangles[1];
  // The back runs through the corners as 0, 2, 1, which makes vertex 4 the one at position 2 and
  // vertex 5 the one at position 1.
  EXPECT_EQ((std::vector<int>{back.index[0], back.index[1], back.index[2]}), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(m.root.triangles[0].flags, 0x8001);
  EXPECT_EQ(back.flags, 0x8003);  // its own corner order faces up
  for (int i = 3; i < 6; ++i) ExpectVector(m.root[i].normal, 0.0f, -0.0005f, -0.9995f, "the existing normal");
  ExpectVector(m.root[4].position, 0.0f, 1.0f, 0.0f, "corner 2 second");
  struct Links {
    uint16_t master, nextMaster, sameNormal;
  };
  // The first vertex at a position is its own master, and the masters are chained 0, 1, 2 and then
  // kNoMeshVertex. Back vertices 3, 4 and 5 name masters 0, 2 and 1, and their nextMaster stays 0
  // because they are not in that chain. sameNormal names the first vertex with an equal normal, 0
  // for the front and 3 for the back, and those two hold kNoMeshVertex.
  const Links expected[6] = {{0, 1, kNoMeshVertex}, {1, 2, 0}, {2, kNoMeshVertex, 0},
                             {0, 0, kNoMeshVertex}, {2, 0, 3},  {1, 0, 3}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(m.root[i].positionMaster, expected[i].master) << i;
    EXPECT_EQ(m.root[i].nextMaster, expected[i].nextMaster) << i;
    EXPECT_EQ(m.root[i].sameNormal, expected[i].sameNormal) << i;
  }
}

TEST_F(MeshTextTest, ThreeMaterialsGiveThreePartsWhoseClosesReturnToTheBlocksLevel) {
  CTexture* a = Registered("\\T0.tex");
  CTexture* b = Registered("\\T1.tex");
  CTexture* c = Registered("\\T2.tex");
  std::string child = "Object\n{\n" + kTriangle + Faces({"0,1,2,0,0,0,0"}) + "}\n";
  // The last value of each face is its material. The five faces use 2, 1, 0, 7 and 2. There are
  // only three materials, so the face with 7 goes into no part and the read still succeeds.
  std::string body = kTriangle + child +
                     Faces({"0,1,2,0,0,0,2", "0,1,2,0,0,0,1", "0,2,1,0,0,0,0", "0,1,2,0,0,0,7", "1,0,2,0,0,0,2"});
  CMeshObject& m = Read(MeshTextFile(3, body));
  std::vector<CMeshPart*> parts = Chain(m);
  // The root keeps material 0, the child follows it, and materials 1 and 2 get parts of their own
  // after the child.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[1]->flags, kPartOpensLevel);
  // The low bits of flags count the levels closed before a part. The child opened one, so the part
  // for material 1 must close it to stand beside the root again. The part after it is already at
  // that level and closes nothing.
  EXPECT_EQ(parts[2]->flags, 1u);
  EXPECT_EQ(parts[3]->flags, 0u);
  // What is still open at the end of the chain is counted here, and that is only the root's own
  // level.
  EXPECT_EQ(m.closeCount, 1);
  const CTexture* expectedTexture[4] = {a, a, b, c};
  const int expectedTriangles[4] = {1, 1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(parts[i]->texture, expectedTexture[i]) << i;
    EXPECT_EQ(parts[i]->triangles.GetSize(), expectedTriangles[i]) << i;
  }
  // Material 2's faces in file order.
  EXPECT_EQ(parts[3]->triangles[1].index[0], 1);
  std::vector<int> depths;
  // Walks the chain with the flags just checked. A missing close would put the last two parts at
  // depth 1, under the child.
  mesh_walk::ForEachPartDepth(&m, [&](const CMeshPart*, int depth) {
    depths.push_back(depth);
    return true;
  });
  EXPECT_EQ(depths, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(a->refCount, 3);  // ours, the root's and the child's
  // Destroying the model must drop one reference for each part that uses a texture, leaving the
  // one held by the fixture. The reference m is dead from here on.
  model.reset();
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(c->refCount, 1);
}

TEST_F(MeshTextTest, MaterialsAreLookedUpInFourDirectoriesFallingBackOnlyOnTheLast) {
  SetMeshTexturesDir("Mesh");
  SetMainMeshTexturesDir("Main");
  SetBumpMeshTexturesDir("Bump");
  SetBumpMainMeshTexturesDir("BumpMain");
  // The default texture stays registered through each case. If an earlier directory fell back on
  // it, the first case would find it instead of the texture in BumpMain.
  CTexture* fallback = Registered(kDefaultTextureName);
  // With render flag 2 the two bump directories come before the plain ones, which are still tried
  // after them. Without the flag Mesh comes before Main. When no directory has the texture, the
  // material gets the default one and not null.
  struct Case {
    uint32_t renderFlags;
    std::vector<const char*> present;
    const char* found;  // null: the default texture
  } cases[] = {
      {2, {"Mesh\\T0.tex", "BumpMain\\T0.tex"}, "BumpMain\\T0.tex"},
      {2, {"Bump\\T0.tex", "Mesh\\T0.tex"}, "Bump\\T0.tex"},
      {2, {"Main\\T0.tex"}, "Main\\T0.tex"},
      {0, {"Main\\T0.tex", "Mesh\\T0.tex"}, "Mesh\\T0.tex"},
      {0, {}, nullptr},
  };
  for (const Case& c : cases) {
    RendererOps.renderFlags = c.renderFlags;
    std::vector<CTexture*> made;
    for (const char* name : c.present) made.push_back(CreateBlankTexture(1, 1, 1, 0, name, 0));
    CMeshObject& m = Read(MeshTextFile(1, kTriangle + Faces({"0,1,2,0,0,0,0"})));
    ASSERT_NE(m.root.texture, nullptr);
    EXPECT_EQ(m.root.texture->name.c_str(), std::string(c.found ? c.found : kDefaultTextureName));
    if (!c.found) {
      // The very texture registered above is shared, not a second one of the same name.
      EXPECT_EQ(m.root.texture, fallback);
    }
    // The model drops its reference before the textures are released, so they leave the registry.
    // Otherwise a texture of this case could be found by the next one.
    model.reset();
    for (CTexture* t : made) ReleaseTexture(t);
  }
}

TEST_F(MeshTextTest, GlobalsAndPartLines) {
  // Screw is accepted but sets no flag, as the exact flag check below shows.
  std::string child = "Object\n{\nPosition 1,2,3\nBarrel 0.5\nViewerFaced 1\nRotor=1\nScrew 4\n}\n";
  // Barrel 0.01 comes to 0.4074 and is cut to 0, so like ViewerFaced 0 and Rotor 0 it leaves its
  // flag unset.
  std::string quiet = "Object\n{\nBarrel 0.01\nViewerFaced 0\nRotor 0\n}\n";
  CMeshObject& m = Read(MeshTextFile(0, child + quiet, "Globals\n{\nPlugIn 133\n}\n"));
  EXPECT_EQ(m.plugInVersion, 133);
  std::vector<CMeshPart*> parts = Chain(m);
  ASSERT_EQ(parts.size(), 3u);
  ExpectVector(parts[1]->pivot, 1.0f, -2.0f, 3.0f, "pivot");
  EXPECT_EQ(parts[1]->barrelAngle, 20);  // 0.5 x 40.74
  EXPECT_EQ(parts[1]->flags, kPartOpensLevel | kPartBarrel | kPartViewerFaced | kPartRotor);
  // The 1 closes the first child before this one opens its level, which makes the two siblings.
  // Closing this one and the root is left to closeCount, hence 2.
  EXPECT_EQ(parts[2]->flags, kPartOpensLevel | 1);
  EXPECT_EQ(m.closeCount, 2);
}

TEST_F(MeshTextTest, PatchFacesReplaceEarlierPlainFaces) {
  std::vector<std::string> points;
  // Lays the points out in rows of three: point 2 is (2,0,0) and point 6 is (0,2,0).
  for (int i = 0; i < 12; ++i) points.push_back(std::to_string(i % 3) + "," + std::to_string(i / 3) + ",0");
  // A patch line holds three corners, three texture coordinates, nine more points, the material,
  // the flags and the level. Here the corners are 0, 2 and 6, the flags 16 and the level 0.
  std::string body = Vertices(points) + UVs({"0,0", "1,0", "0,1"}) + Normals({"0,0,1"}) +
                     Faces({"0,1,2,0,0,0,0", "1,2,3,0,0,0,0"}) +
                     MeshTextList("PatchFaceList", "TriFace", {"0,2,6,0,1,2,1,3,4,5,7,8,9,10,11,0,16,0"});
  CMeshObject& m = Read(MeshTextFile(1, body));
  ASSERT_EQ(m.root.triangles.GetSize(), 1);
  // The two plain faces alone would have made four vertices, so the patch list clears the vertices
  // as well as the triangles.
  EXPECT_EQ(m.root.vertexCount, 3);
  EXPECT_EQ(m.root.triangles[0].flags & 0x10, 0x10);
  ExpectVector(m.root[1].position, 2.0f, 0.0f, 0.0f, "the patch's second corner");
  // Level 2 of the same patch: n x n triangles.
  std::string level2 = Vertices(points) + UVs({"0,0", "1,0", "0,1"}) +
                       MeshTextList("PatchFaceList", "TriFace", {"0,2,6,0,1,2,1,3,4,5,7,8,9,10,11,0,0,2"});
  // Level 2 cuts each side into three and gives 3 x 3 = 9 triangles, where level 0 above gave one.
  // This Read destroys the model m refers to.
  EXPECT_EQ(Read(MeshTextFile(1, level2)).root.triangles.GetSize(), 9);
}

TEST_F(MeshTextTest, WeightsGoThroughTheRootKeysIntoTheSkin) {
  // The face names its corners backwards, so position 2 becomes vertex 0 and position 0 becomes
  // vertex 2. Weight lines name positions, and the skin must hold the vertices made from them.
  std::string body = kTriangle + Faces({"2,1,0,0,0,0,0"}) + "WeightsList 2\n{\nWeight 0,0.5\nWeight 2,0.25\n}\n" +
                     "BonesList 1\n{\nBone Hip\n}\n";
  CMeshObject& m = Read(MeshTextFile(1, body));
  EXPECT_TRUE(m.root.flags & kPartHasWeights);
  ASSERT_EQ(m.root.weightVertices.GetSize(), 2);
  EXPECT_EQ(m.root.weightVertices[0], 2);  // position 0 became vertex 2
  EXPECT_EQ(m.root.weightVertices[1], 0);
  EXPECT_FLOAT_EQ(m.root.weights[1], 0.25f);
  // The keys that lead from positions to vertices live outside the model, so they must be gone
  // when the read ends.
  EXPECT_EQ(MeshRootVertexKeys.GetSize(), 0);
}

TEST_F(MeshTextTest, TangentBasis) {
  // In the first two cases the binormal follows the file's v, which grows towards negative y once
  // y is negated. The cross vector takes the side of the normal: (1,0,0) x (0,-1,0) is (0,0,-1),
  // yet the first case expects (0,0,1). Faces without texture coordinates get the plain axes.
  struct Case {
    const char* what;
    std::string faces, normal;
    float tangent[3], binormal[3], cross[3];
  } cases[] = {
      {"unit quad", Faces({"0,1,2,0,1,2,0,0,0,0", "0,2,3,0,2,3,0,0,0,0"}), "0,0,1", {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {"normal below", Faces({"0,1,2,0,1,2,0,0,0,0", "0,2,3,0,2,3,0,0,0,0"}), "0,0,-1", {1, 0, 0}, {0, -1, 0},
       {0, 0, -1}},
      {"no texture", Faces({"0,1,2,0,0,0,0", "0,2,3,0,0,0,0"}), "0,0,1", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    std::string body = Vertices({"0,0,0", "1,0,0", "1,1,0", "0,1,0"}) + UVs({"0,0", "1,0", "1,1", "0,1"}) +
                       Normals({c.normal}) + c.faces;
    CMeshObject& m = Read(MeshTextFile(1, body));
    // The two triangles share corners 0 and 2, so six corners merge into four vertices.
    ASSERT_EQ(m.root.vertexCount, 4) << c.what;
    for (int i = 0; i < 4; ++i) {
      ExpectVector(m.root[i].tangent, c.tangent[0], c.tangent[1], c.tangent[2], c.what);
      ExpectVector(m.root[i].binormal, c.binormal[0], c.binormal[1], c.binormal[2], c.what);
      ExpectVector(m.root[i].tangentCrossBinormal, c.cross[0], c.cross[1], c.cross[2], c.what);
    }
  }
}

TEST_F(MeshTextTest, TextureCoordinatesTakeTheRendererScale) {
  // v is flipped before it is scaled: (1 - 0.25) x 256 = 192. A scale of 0 leaves the coordinates
  // as a scale of 1 does.
  const struct {
    float scale, u, v;
  } cases[] = {{1, 0.25f, 0.75f}, {256, 64, 192}, {0, 0.25f, 0.75f}};
  for (const auto& c : cases) {
    RendererOps.texCoordScale = c.scale;
    CMeshObject& m = Read(MeshTextFile(1, kTriangle + UVs({"0.25,0.25"}) + Faces({"0,1,2,0,0,0,0,0,0,0"})));
    EXPECT_FLOAT_EQ(m.root[0].u, c.u) << c.scale;
    EXPECT_FLOAT_EQ(m.root[0].v, c.v) << c.scale;
  }
}

TEST_F(MeshTextTest, TheLoaderReadsTextMeshesAndRunsThePostLoadSteps) {
  std::string box = "Boxes 1\n{\nBox 1.0,-2.0,0.5,1,0,1,0\n}\n";
  const std::string face = Normals({"0,0,1"}) + Faces({"0,1,2,0,0,0,0"});
  std::string child = "Object\n{\n" + Vertices({"0,0,0.5", "1,0,0.5", "0,1,0.5"}) + face + "}\n";
  WriteData("Meshes\\Boxed.aod", MeshTextFile(1, kTriangle + Faces({"0,1,2,0,0,0,0"}) + box));
  WriteData("Meshes\\Tall.aod", MeshTextFile(1, Vertices({"0,0,0", "1,0,2.5", "0,1,0"}) + face));
  WriteData("Meshes\\Sunk.aod", MeshTextFile(1, Vertices({"0,0,-1", "1,0,-2", "0,1,-1"}) + face));
  WriteData("Meshes\\Broken.aod", "Materials 1\n{\n}\n");
  WriteData("Meshes\\Packed.aod", vt_test::GridMeshText(3, 2), true);  // compressed: no length ahead
  Mount();
  // The loader needs the mesh kinds installed before it can make a model. The last line of the
  // test takes them out again.
  InstallMeshModelKinds();
  auto* boxed = static_cast<CMeshObject*>(GetObjectModel("Boxed"));
  ASSERT_NE(boxed, nullptr);
  EXPECT_EQ(boxed->collisionMask, 1u << 6);
  // Vertex 1 was at (1,0,0), so the move is -0.5 in both x and y.
  ExpectVector(boxed->root[1].position, 0.5f, -0.5f, 0.0f, "moved by half a cell");
  auto* tall = static_cast<CMeshObject*>(GetObjectModel("Tall"));
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(tall->collisionMask, kNoBoxesMask);
  // The highest vertex is at 2.5, and 2.5 x 256 = 640.
  EXPECT_EQ(tall->collisionHeights[0], 640);
  EXPECT_EQ(tall->extents[0], 256);  // |min y| of the stored (x, -y) positions
  EXPECT_EQ(tall->extents[2], 256);
  auto* sunk = static_cast<CMeshObject*>(GetObjectModel("Sunk"));
  ASSERT_NE(sunk, nullptr);
  // The highest vertex lies at -1, and the height stops at 0 instead of going negative.
  EXPECT_EQ(sunk->collisionHeights[0], 0);
  EXPECT_EQ(GetObjectModel("Broken"), nullptr);
  auto* packed = static_cast<CMeshObject*>(GetObjectModel("Packed"));
  ASSERT_NE(packed, nullptr);
  // A grid of 3 x 2 cells has 4 x 3 = 12 corners and two triangles to each cell, 12 again.
  EXPECT_EQ(packed->root.vertexCount, 12);
  EXPECT_EQ(packed->root.triangles.GetSize(), 12);
  // A child's height counts with its parent's pivot below it.
  auto high = NewMesh();
  ASSERT_EQ(ReadText(*high, MeshTextFile(1, "Position 0,0,3\n" + child)), 1);
  // This model is read without the loader, so the post-load step is called by hand.
  high->FinishTextRead();
  EXPECT_EQ(high->collisionHeights[0], static_cast<int16_t>(3.5 * 256));
  // Gives back only the references GetObjectModel returned. The loaded-model list keeps its own
  // until TearDown.
  for (CMeshObject* m : {boxed, tall, sunk, packed}) ReleaseObjectModel(m);
  RemoveMeshModelKinds();
}

TEST_F(MeshTextTest, HostileFilesFail) {
  const std::string face = Faces({"0,1,2,0,0,0,0"});
  // Object blocks nested n deep, the root being the first.
  auto deep = [](int n) {
    std::string text = "Materials 0\n{\n}\n";
    for (int i = 0; i < n; ++i) text += "Object\n{\n";
    for (int i = 0; i < n; ++i) text += "}\n";
    return text;
  };
  // One part of n distinct vertices.
  auto wide = [](int n) {
    std::vector<std::string> points, faces;
    for (int i = 0; i < n; ++i) points.push_back(std::to_string(i) + ",0,0");
    for (int i = 0; i < n; i += 3)
      faces.push_back(std::to_string(i) + "," + std::to_string((i + 1) % n) + "," + std::to_string((i + 2) % n) +
                      ",0,0,0,0");
    return MeshTextFile(1, Vertices(points) + Normals({"0,0,1"}) + Faces(faces));
  };
  // Each text has one thing wrong and must give 0. Index cases use the first value outside the
  // list, such as position 3 of three. Count cases name far more rows than the text could hold, so
  // the count cannot be taken at its word.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"position index past the list", MeshTextFile(1, kTriangle + Faces({"0,1,3,0,0,0,0"}))},
      {"negative normal index", MeshTextFile(1, kTriangle + Faces({"0,1,2,-1,0,0,0"}))},
      {"texture index past the list", MeshTextFile(1, kTriangle + UVs({"0,0"}) + Faces({"0,1,2,0,1,0,0,0,0,0"}))},
      {"patch index past the list",
       MeshTextFile(1, kTriangle + UVs({"0,0"}) + MeshTextList("PatchFaceList", "TriFace", {"0,1,2,0,0,0,0,1,2,0,1,2,0,1,12,0,0"}))},
      {"patch line of too few values",
       MeshTextFile(1, kTriangle + UVs({"0,0"}) + MeshTextList("PatchFaceList", "TriFace", {"0,1,2,0,0,0,0,1,2"}))},
      {"weight outside the root's positions", MeshTextFile(1, kTriangle + face + "WeightsList 1\n{\nWeight 3,1\n}\n")},
      {"more weights than counted", MeshTextFile(1, kTriangle + face + "WeightsList 1\n{\nWeight 0,1\nWeight 1,1\n}\n")},
      {"count beyond the file", MeshTextFile(1, "VertexList 2000000000\n{\nVertex 0,0,0\n}\n")},
      {"weights beyond the file", MeshTextFile(1, "WeightsList 2000000000\n{\n}\n")},
      {"materials beyond the file", "Materials 100000\n{\nTexture a\n}\nObject\n{\n}\n"},
      {"negative count", MeshTextFile(1, "NormalList -1\n{\n}\n")},
      {"wrong line in a list", MeshTextFile(1, "VertexList 1\n{\nNormal 0,0,1\n}\n")},
      {"unknown line in a block", MeshTextFile(1, "Colour 1\n")},
      {"no brace after Object", "Materials 0\n{\n}\nObject\nVertexList 0\n"},
      {"the file ends inside a block", "Materials 0\n{\n}\nObject\n{\n" + kTriangle},
      {"a plug-in of 0", MeshTextFile(0, "", "Globals\n{\nPlugIn 0\n}\n")},
      {"a wrong globals line", MeshTextFile(0, "", "Static\n{\nVersion 3\n}\n")},
      {"no materials", "Object\n{\n}\n"},
      {"a bones line that is not one", MeshTextFile(1, "BonesList 1\n{\nBone a\nJoint b\n}\n")},
      {"a bad box", MeshTextFile(1, "Boxes 1\n{\nBox 9,9,0,0,0,0,0\n}\n")},
      {"Object blocks nested too deep", deep(256)},
      {"more vertices than a part holds", wide(50001)},
  };
  for (const auto& c : cases) {
    // The model is destroyed at the end of the statement, so one left half read must still be fit
    // to destroy.
    EXPECT_EQ(ReadText(*NewMesh(), c.text), 0) << c.what;
  }
  // Within the limits the same files read.
  for (const std::string& text : {MeshTextFile(1, kTriangle + face), deep(255), wide(50000)}) {
    EXPECT_EQ(ReadText(*NewMesh(), text), 1);
  }
}

}  // namespace
