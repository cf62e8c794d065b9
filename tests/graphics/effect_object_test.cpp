// Effect objects: the text file's keys, types, layers and nesting, the texture lookup, the binary
// body written and read back, hostile binary records, the box masks and the loader's effect kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "graphics/effect_object.h"
#include "graphics/mesh_object.h"
#include "graphics/model_lines.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "tests/graphics/model_bytes.h"
#include "tests/graphics/texture_fixture.h"
#include "tests/support/mesh_text_writer.h"
#include "tools/meshc/mesh_compile.h"

namespace {

// "Dynamic", an empty header, and one Object block around the lines.
std::string EffectText(const std::string& lines) { return "Dynamic\n{\n}\nObject\n{\n" + lines + "}\n"; }

using vt_test::ReadBinary;
using vt_test::Written;

// The four numbers follow the order in which the Size key lists them; a centred rectangle of half
// width h is therefore -h, h, h, -h.
void ExpectRectangle(const float* r, float a, float b, float c, float d, const char* what) {
  EXPECT_FLOAT_EQ(r[0], a) << what;
  EXPECT_FLOAT_EQ(r[1], b) << what;
  EXPECT_FLOAT_EQ(r[2], c) << what;
  EXPECT_FLOAT_EQ(r[3], d) << what;
}

void ExpectTriple(const float* v, float a, float b, float c, const char* what) {
  EXPECT_FLOAT_EQ(v[0], a) << what;
  EXPECT_FLOAT_EQ(v[1], b) << what;
  EXPECT_FLOAT_EQ(v[2], c) << what;
}

// The body fields the binary record carries, byte for byte.
std::vector<uint8_t> FixedFields(const CEffectObject& e) {
  // Takes the memory from type up to the end of position2 in one piece, so it relies on the
  // declaration order in CEffectObject. A field declared outside that span is not covered and
  // needs its own line in ExpectSameEffect.
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&e.type),
                             reinterpret_cast<const uint8_t*>(&e.position2[3]));
  return bytes;
}

// Compares two trees part by part. Textures are compared by pointer, so both sides must have
// resolved to the same registered texture, not just to one with an equal name.
void ExpectSameEffect(const CEffectObject& a, const CEffectObject& b, const std::string& where) {
  EXPECT_EQ(FixedFields(a), FixedFields(b)) << where;
  EXPECT_STREQ(a.meshName.c_str(), b.meshName.c_str()) << where;
  EXPECT_EQ(a.texture, b.texture) << where;
  EXPECT_EQ(a.layer, b.layer) << where;
  EXPECT_EQ(a.headerWord, b.headerWord) << where;
  EXPECT_EQ(a.collisionMask, b.collisionMask) << where;
  EXPECT_EQ(memcmp(a.footprintWords, b.footprintWords, sizeof a.footprintWords), 0) << where;
  // This has to stop the function: the loop below indexes b.parts with the size of a.parts.
  ASSERT_EQ(a.parts.GetSize(), b.parts.GetSize()) << where;
  // The path grows with the depth, so a failure in the first part of the second part is reported
  // as "root/1/0".
  for (int i = 0; i < a.parts.GetSize(); ++i) ExpectSameEffect(*a.parts[i], *b.parts[i], where + "/" + std::to_string(i));
}

// Owns the textures made through Registered and resets the global directories, flags and model
// kinds after a test. Effects held by local variables are already destroyed when TearDown runs.
class EffectObjectTest : public vt_test::TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    // With no mesh directory and "Main" as the main one, the line "Texture Fire.tex" finds a
    // texture registered as "Main\Fire.tex".
    SetDirectories("", "Main");
  }
  void TearDown() override {
    for (CTexture* t : textures) ReleaseTexture(t);
    SetDirectories("", "");
    SetBumpMeshTexturesDir("");
    SetBumpMainMeshTexturesDir("");
    RendererOps.renderFlags = 0;
    RemoveEffectModelKinds();
    RemoveMeshModelKinds();
    // Loaded models may hold textures, so they have to go before the registry is checked.
    ReleaseAllObjectModels();
    // Catches a reference leaked by an effect, a part or a loader, since by now the fixture has
    // given up its own.
    EXPECT_EQ(TextureRegistry.GetSize(), 0);
    TextureFixture::TearDown();
  }
  static void SetDirectories(const char* mesh, const char* main) {
    SetMeshTexturesDir(mesh);
    SetMainMeshTexturesDir(main);
  }
  // Puts a 1 by 1 blank texture in the registry under the full name, directory included, so a
  // lookup succeeds without a file. TearDown releases the reference taken here.
  CTexture* Registered(const char* name) {
    textures.push_back(CreateBlankTexture(1, 1, 1, 0, name, 0));
    return textures.back();
  }
  std::unique_ptr<CEffectObject> Read(const std::string& text) { return ReadEffectText(text); }

  std::vector<CTexture*> textures;
};

TEST_F(EffectObjectTest, TheThreeLineFileIsAnEmptyEffectWithTheDefaults) {
  auto e = Read("Dynamic\n{\n}\n");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, 0);
  EXPECT_EQ(e->layer, 10);
  EXPECT_EQ(e->headerWord, 1u);
  ExpectRectangle(e->size, -0.25f, 0.25f, 0.25f, -0.25f, "size");
  ExpectRectangle(e->size2, -0.25f, 0.25f, 0.25f, -0.25f, "size2");
  EXPECT_FLOAT_EQ(e->depth, 0.25f);
  EXPECT_FLOAT_EQ(e->halfWidth, 0.25f);
  ExpectTriple(e->color, 1, 1, 1, "color");
  EXPECT_FLOAT_EQ(e->alphaStart, 1);
  EXPECT_FLOAT_EQ(e->alphaEnd, 1);
  EXPECT_EQ(e->texture, nullptr);
  EXPECT_EQ(e->parts.GetSize(), 0);
}

// Runs one small Object block per row. Some rows hold two keys in both orders: an explicit Layer
// wins over the layer that Type implies, whether it stands before or after it.
TEST_F(EffectObjectTest, KeysSetTheirFields) {
  using Check = std::function<void(const CEffectObject&)>;
  // Some values are converted on reading. "Time 0.25,0.75" becomes 250 and 1000 - 750 = 250, the
  // fourth Light value multiplies the other three, and the y of a Position changes sign.
  struct Case {
    const char* lines;
    Check check;
  } cases[] = {
      {"Type Shockwave\n", [](auto& e) { EXPECT_EQ(e.type, 8); EXPECT_EQ(e.layer, 10); }},
      {"Type Track\n", [](auto& e) { EXPECT_EQ(e.layer, 2); }},
      {"Type MappedExplosion\n", [](auto& e) { EXPECT_EQ(e.layer, 6); }},
      {"Type Kilwater\n", [](auto& e) { EXPECT_EQ(e.type, 13); EXPECT_EQ(e.layer, 8); }},
      {"Type Track\nLayer 3\n", [](auto& e) { EXPECT_EQ(e.layer, 3); }},
      {"Layer 3\nType Kilwater\n", [](auto& e) { EXPECT_EQ(e.layer, 3); }},
      {"Type lighting\n", [](auto& e) { EXPECT_EQ(e.type, 11); }},
      {"Type LINE\n", [](auto& e) { EXPECT_EQ(e.type, 9); }},
      {"Width 2\n",
       [](auto& e) {
         // Width 2 is a full width, so the sides lie at 1 on either side of the centre. It also
         // sets size2, depth and halfWidth.
         ExpectRectangle(e.size, -1, 1, 1, -1, "size");
         ExpectRectangle(e.size2, -1, 1, 1, -1, "size2");
         EXPECT_FLOAT_EQ(e.depth, 1); EXPECT_FLOAT_EQ(e.halfWidth, 1);
       }},
      {"Width 2\nWidth2 4\n",
       [](auto& e) {
         // Width2 touches the second rectangle alone; size and halfWidth keep what Width gave
         // them.
         ExpectRectangle(e.size, -1, 1, 1, -1, "size");
         ExpectRectangle(e.size2, -2, 2, 2, -2, "size2");
         EXPECT_FLOAT_EQ(e.halfWidth, 1);
       }},
      {"Size -1,2,3,-4,5\n",
       [](auto& e) {
         // The first four values are the sides and the fifth is the depth. Without a Size2 key the
         // second rectangle copies the first.
         ExpectRectangle(e.size, -1, 2, 3, -4, "size");
         ExpectRectangle(e.size2, -1, 2, 3, -4, "size2");
         EXPECT_FLOAT_EQ(e.halfWidth, 2); EXPECT_FLOAT_EQ(e.depth, 5);
       }},
      {"Size2 1,2,3,4\n",
       [](auto& e) {
         ExpectRectangle(e.size, -0.25f, 0.25f, 0.25f, -0.25f, "size");
         ExpectRectangle(e.size2, 1, 2, 3, 4, "size2");
       }},
      {"Frames 4,11,0,4,2\n",
       [](auto& e) {
         // The first two values are the first and last frame, both included: 11 - 4 + 1 = 8
         // frames. The last two are the grid, so one cell is 1/4 wide and 1/2 high.
         EXPECT_EQ(e.frameFirst, 4); EXPECT_EQ(e.frameCount, 8); EXPECT_EQ(e.framePeriod, 0);
         EXPECT_EQ(e.framesAcross, 4); EXPECT_EQ(e.framesDown, 2);
         EXPECT_FLOAT_EQ(e.cellU, 0.25f); EXPECT_FLOAT_EQ(e.cellV, 0.5f);
       }},
      // No frame grid has a count below 1: no infinite cell.
      {"Frames 0,3,2,0,-1\n", [](auto& e) { EXPECT_EQ(e.cellU, 0.0f); EXPECT_EQ(e.cellV, 0.0f); }},
      {"Time 0.25,0.75\n", [](auto& e) { EXPECT_EQ(e.timeStart, 250); EXPECT_EQ(e.timeEndMargin, 250); }},
      {"Alpha 0.5,0.25\n",
       [](auto& e) {
         EXPECT_FLOAT_EQ(e.alphaStart, 0.5f); EXPECT_FLOAT_EQ(e.alphaEnd, 0.25f);
         EXPECT_EQ(e.alphaByLifetime, 0);
       }},
      {"Alpha 0.5,0.25,1\n", [](auto& e) { EXPECT_EQ(e.alphaByLifetime, 1); }},
      {"Light 1,0.5,0,2\n", [](auto& e) { ExpectTriple(e.light, 2, 1, 0, "light"); }},
      {"Color 0.5,0.25,0,0.75\n",
       [](auto& e) { ExpectTriple(e.color, 0.5f, 0.25f, 0, "color"); EXPECT_FLOAT_EQ(e.colorAlpha, 0.75f); }},
      {"Position 1,2,3\n",
       [](auto& e) { ExpectTriple(e.position, 1, -2, 3, "position"); ExpectTriple(e.position2, 1, -2, 3, "2"); }},
      {"Position 1,2,3\nPosition2 4,5,6\n",
       [](auto& e) { ExpectTriple(e.position, 1, -2, 3, "position"); ExpectTriple(e.position2, 4, -5, 6, "2"); }},
      {"Position 7\n", [](auto& e) { ExpectTriple(e.position, 7, 0, 0, "missing values are 0"); }},
      {"LightType Pyramid\n", [](auto& e) { EXPECT_EQ(e.lightType, 2); }},
      {"LightType random\n", [](auto& e) { EXPECT_EQ(e.lightType, 4); }},
      {"LightType Spiral\n", [](auto& e) { EXPECT_EQ(e.lightType, 0); ExpectTriple(e.light, 0, 0, 0, "light"); }},
      {"Scale 0.5,3\nAdditive 1\nMesh Rock\n",
       [](auto& e) {
         EXPECT_FLOAT_EQ(e.scaleStart, 0.5f); EXPECT_FLOAT_EQ(e.scaleEnd, 3);
         EXPECT_EQ(e.additive, 1); EXPECT_STREQ(e.meshName.c_str(), "Rock");
       }},
      // Any line beginning with a key's letters is that key.
      {"Width=6\n", [](auto& e) { EXPECT_FLOAT_EQ(e.halfWidth, 3); }},
  };
  for (const Case& c : cases) {
    auto e = Read(EffectText(c.lines));
    ASSERT_NE(e, nullptr) << c.lines;
    // The checks sit in lambdas shared by no other row, but the trace is what prints the key lines
    // of the failing row.
    SCOPED_TRACE(c.lines);
    c.check(*e);
  }
}

// Covers a wrong first line, missing braces, unknown keys and types, too few or non-numeric
// values, and a box count without its boxes. Unlike Position, the keys Alpha, Frames and Size do
// not fill in missing values.
TEST_F(EffectObjectTest, MalformedFilesFail) {
  const char* cases[] = {
      "Static\n{\n}\n",
      "Dynamic\nObject\n",
      "Dynamic\n{\nheader lines that never close\n",
      "Dynamic\n{\n}\nMaterials 1\n",
      "Dynamic\n{\n}\nObject\nType Smoke\n}\n",
      "Dynamic\n{\n}\nObject\n{\nType Smoke\n",
      "Dynamic\n{\n}\nObject\n{\nType Fireworks\n}\n",
      "Dynamic\n{\n}\nObject\n{\nSparkle 1\n}\n",
      "Dynamic\n{\n}\nObject\n{\nAlpha 0.5\n}\n",
      "Dynamic\n{\n}\nObject\n{\nLayer top\n}\n",
      "Dynamic\n{\n}\nObject\n{\nFrames 1,2,3,4\n}\n",
      "Dynamic\n{\n}\nObject\n{\nSize 1,2,3,4\n}\n",
      "Dynamic\n{\n}\nObject\n{\n}\nBoxes 1\n{\n}\n",
  };
  for (const char* text : cases) EXPECT_EQ(Read(text), nullptr) << text;
  // The counterpart: lines inside the header block are skipped whatever they say, as long as the
  // block closes.
  auto e = Read("Dynamic\n{\nAnything 1\nat all\n}\nObject\n{\nType Smoke\n}\n");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, 12);
}

// An error at the top level makes the whole file fail, but one inside a nested part only cuts that
// part short.
TEST_F(EffectObjectTest, NestedPartsAndAFailingPartEndsOnlyItsOwnReading) {
  auto e = Read(EffectText("Type Laser\nObject\n{\nType Smoke\nPosition 1,1,1\n}\nObject\n{\nType Track\n}\n"));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->parts.GetSize(), 2);
  EXPECT_EQ(e->type, 6);
  EXPECT_EQ(e->parts[0]->type, 12);
  EXPECT_EQ(e->parts[0]->layer, 10);
  ExpectTriple(e->parts[0]->position, 1, -1, 1, "part position");
  EXPECT_EQ(e->parts[1]->layer, 2);

  // The bad line ends the part; its "}" is then the parent's, whose reading goes on to the end.
  e = Read(EffectText("Type Laser\nObject\n{\nType Smoke\nSparkle\n}\n"));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->parts.GetSize(), 1);
  EXPECT_EQ(e->type, 6);
  // The part stays in the tree with what it had read before the bad line, here its type.
  EXPECT_EQ(e->parts[0]->type, 12);
}

// Counts the levels below the given effect: 0 for one without parts, 1 for one whose parts have
// none themselves.
int TreeDepth(const CEffectObject& e) {
  int deepest = 0;
  for (int i = 0; i < e.parts.GetSize(); ++i) deepest = std::max(deepest, 1 + TreeDepth(*e.parts[i]));
  return deepest;
}

// Reading recurses once per nesting level, so the depth needs a limit to keep a deep file from
// exhausting the stack.
TEST_F(EffectObjectTest, NestingIsBoundedInTextAndBinary) {
  std::string deep = "Dynamic\n{\n}\n";
  for (int i = 0; i < 5000; ++i) deep += "Object\n{\n";
  // The object is made here because ReadEffectText returns null for a failed file, and the partly
  // read tree is needed to measure its depth.
  auto e = std::make_unique<CEffectObject>();
  {
    std::string text = deep;
    // The stream is opened on the addresses of these two locals, so they and the text are declared
    // before it and outlive it.
    uint8_t* block = reinterpret_cast<uint8_t*>(text.data());
    int32_t count = static_cast<int32_t>(text.size());
    CMemoryStream in;
    in.Open(&block, &count, eStreamRead);
    // Consumes the "Dynamic" line, so ReadEffectFile starts at the header block.
    ReadModelLine(in);
    EXPECT_EQ(e->ReadEffectFile(in), 0);  // never closed
  }
  EXPECT_LE(TreeDepth(*e), kMaxEffectDepth + 1);

  // A chain of parts as deep as allowed reads back; one level more fails.
  for (int levels : {kMaxEffectDepth, kMaxEffectDepth + 1}) {
    CEffectObject root;
    CEffectObject* at = &root;
    for (int i = 0; i < levels; ++i) {
      // Add takes the bare pointer and the test does not delete it: the part belongs to its parent
      // from here on.
      auto* part = new CEffectObject;
      part->type = i;
      at->parts.Add(part);
      at = part;
    }
    CEffectObject back;
    // The root counts as level 0, so a chain of exactly kMaxEffectDepth parts under it must still
    // read.
    EXPECT_EQ(ReadBinary(back, Written(root)), levels <= kMaxEffectDepth ? 1 : 0) << levels;
    if (levels <= kMaxEffectDepth) EXPECT_EQ(TreeDepth(back), levels);
  }
}

TEST_F(EffectObjectTest, TexturesComeFromMeshTexturesThenMainNeverTheBumpDirectories) {
  // The fallback must be registered under the default name before the rows run, as two of them
  // expect the lookup to end there.
  CTexture* fallback = Registered(kDefaultTextureName);
  SetBumpMeshTexturesDir("Bump");
  SetBumpMainMeshTexturesDir("BumpMain");
  // The flag and both bump directories are set on purpose, so that a lookup which did consult them
  // would find the textures of the last row and fail the test.
  RendererOps.renderFlags = 2;
  struct Case {
    const char* meshDir;
    std::vector<const char*> present;
    const char* found;  // null: the default texture
  } cases[] = {
      {"", {"Main\\Fire.tex"}, "Main\\Fire.tex"},
      {"", {}, nullptr},
      {"Level", {"Level\\Fire.tex", "Main\\Fire.tex"}, "Level\\Fire.tex"},
      {"Level", {"Main\\Fire.tex"}, "Main\\Fire.tex"},
      {"Level", {"Bump\\Fire.tex", "BumpMain\\Fire.tex"}, nullptr},
  };
  for (const Case& c : cases) {
    SetDirectories(c.meshDir, "Main");
    std::vector<CTexture*> made;
    for (const char* name : c.present) made.push_back(CreateBlankTexture(1, 1, 1, 0, name, 0));
    auto e = Read(EffectText("Texture Fire.tex\n"));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->texture, nullptr);
    EXPECT_STREQ(e->texture->name.c_str(), c.found ? c.found : kDefaultTextureName) << c.meshDir;
    if (!c.found) EXPECT_EQ(e->texture, fallback);
    // The effect goes first and then the row's textures, which clears the name from the registry.
    // Otherwise the "Main\Fire.tex" of the first row would still be found in the second, which
    // expects the default texture.
    e.reset();
    for (CTexture* t : made) ReleaseTexture(t);
  }
}

TEST_F(EffectObjectTest, TheBinaryRecordRestoresEveryFieldThePartTreeAndTheTexture) {
  CTexture* fire = Registered("Main\\Fire.tex");
  CTexture* smoke = Registered("Main\\Smoke.tex");
  // The values differ from the defaults and mostly from each other, so a field that is dropped or
  // swapped shows up. The parts are nested two deep to exercise the recursion.
  auto e = Read(EffectText(
      "Type Explosion\nMesh Debris\nAlpha 0.5,0.25,1\nLayer 7\nScale 1,2\nLightType Trapezium\nFrames 2,9,3,4,2\n"
      "Time 0.1,0.8\nSize -1,2,3,-4,5\nSize2 6,7,8,9\nLight 1,0.5,0.25,2\nColor 0.1,0.2,0.3,0.4\nAdditive 1\n"
      "Position 1,2,3\nPosition2 4,5,6\nTexture Fire.tex\n"
      "Object\n{\nType Smoke\nTexture Smoke.tex\nObject\n{\nType Track\n}\n}\nObject\n{\nType Laser\n}\n"));
  ASSERT_NE(e, nullptr);
  // No key in the text sets this field, so it gets a value by hand.
  e->spare = 77;
  ASSERT_EQ(e->texture, fire);
  ASSERT_EQ(e->parts[0]->texture, smoke);
  std::string bytes = Written(*e);
  CEffectObject back;
  ASSERT_EQ(ReadBinary(back, bytes), 1);
  ExpectSameEffect(*e, back, "root");
  // Writing the copy again must give the same bytes, which also covers anything in the record that
  // ExpectSameEffect does not look at.
  EXPECT_EQ(Written(back), bytes);

  // Without names: no texture, no mesh name.
  CEffectObject bare;
  bare.layer = 4;
  CEffectObject bareBack;
  ASSERT_EQ(ReadBinary(bareBack, Written(bare)), 1);
  EXPECT_EQ(bareBack.texture, nullptr);
  EXPECT_STREQ(bareBack.meshName.c_str(), "");
  EXPECT_EQ(bareBack.layer, 4);
}

// Overwrites four bytes with the lowest first: 0x10000000 is stored as 00 00 00 10. The offset
// must leave four bytes inside the string, which does not grow.
void PutWord(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

TEST_F(EffectObjectTest, TruncatedAndHostileRecordsFailCleanly) {
  CEffectObject e;
  e.meshName = "Rock";
  e.parts.Add(new CEffectObject);
  std::string bytes = Written(e);
  // Tries each proper prefix, from empty to one byte short, so a record that ends in the middle of
  // any field has to be refused.
  for (size_t n = 0; n < bytes.size(); ++n) {
    CEffectObject back;
    EXPECT_EQ(ReadBinary(back, bytes.substr(0, n)), 0) << n;
  }
  // The offsets follow the record written above: the model header, 164 bytes of body, then the
  // length word of the mesh name. They must be adjusted when the body changes size.
  const size_t meshLength = kModelHeaderSize + 164;
  // Skips the length word and the four letters of "Rock", which are stored without a terminator.
  // The texture name is empty, so the part count follows its length word directly.
  const size_t textureLength = meshLength + 4 + 4;
  const size_t partCount = textureLength + 4;
  struct Case {
    size_t offset;
    uint32_t value;
    const char* what;
  } cases[] = {
      {meshLength, 0xFFFFFFFF, "negative mesh name length"},
      {meshLength, 0x7FFFFFFF, "mesh name past the end"},
      {textureLength, 0x80000000, "negative texture name length"},
      {textureLength, 0x10000000, "texture name past the end"},
      {partCount, 0xFFFFFFFF, "part count past the end"},
      {partCount, 2, "a part more than the data holds"},
      {partCount + 4, 0x5453454D, "a part without the model header"},
  };
  for (const Case& c : cases) {
    // Each row damages a fresh copy, so just one word is wrong at a time.
    std::string hostile = bytes;
    PutWord(hostile, c.offset, c.value);
    CEffectObject back;
    EXPECT_EQ(ReadBinary(back, hostile), 0) << c.what;
  }
}

// Gives the same Boxes text to an effect and to a mesh and loads both through the model loader, so
// the mesh serves as the expected result and no mask values are spelled out here.
TEST_F(EffectObjectTest, BoxMasksFollowTheMeshRuleForTheSameBoxes) {
  const std::string boxes = "Boxes 3\n{\nBox 1.5,-0.5,1,1,0,1,0\nBox 2.5,-0.5,1,0,1,1,0\nBox 1.5,-1.5,2,1,1,1,1\n}\n";
  WriteData("Meshes\\Wall.aod", "Dynamic\n{\n}\nObject\n{\nType LaserWall\n}\n" + boxes);
  WriteData("Meshes\\Block.aod", vt_test::MeshTextFile(0, boxes));
  Mount();
  InstallMeshModelKinds();
  InstallEffectModelKinds();
  CObjectModel* effect = GetObjectModel("Wall");
  CObjectModel* mesh = GetObjectModel("Block");
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(mesh, nullptr);
  EXPECT_NE(dynamic_cast<CEffectObject*>(effect), nullptr);
  EXPECT_EQ(effect->collisionMask, mesh->collisionMask);
  // Without this the comparison would also pass if both models had ended up with empty footprints.
  EXPECT_NE(effect->footprintWords[0], 0);
  EXPECT_EQ(memcmp(effect->footprintWords, mesh->footprintWords, sizeof mesh->footprintWords), 0);
  EXPECT_EQ(memcmp(effect->footprintSides, mesh->footprintSides, sizeof mesh->footprintSides), 0);
  ReleaseObjectModel(effect);
  ReleaseObjectModel(mesh);
}

// Checks the three ways in, which are text, a binary record and a packed binary record, and that
// the kind word decides how a .msh member is read.
TEST_F(EffectObjectTest, TheLoaderReadsTextEffectsAndBinaryOnesByTheirKindWord) {
  CTexture* fire = Registered("Main\\Fire.tex");
  auto source = Read(EffectText("Type Smoke\nTexture Fire.tex\nObject\n{\nType Track\n}\n"));
  ASSERT_NE(source, nullptr);
  std::string binary = Written(*source);
  WriteData("Meshes\\Smoke.aod", EffectText("Type Smoke\n"));
  WriteData("Meshes\\Puff.msh", binary, false, 0x4546);
  WriteData("Meshes\\Packed.msh", binary, true, 0x4546);
  WriteData("Meshes\\Plain.msh", binary);  // kind 0: read as a mesh, which it is not
  Mount();
  InstallMeshModelKinds();
  InstallEffectModelKinds();
  for (const char* name : {"Smoke", "Puff", "Packed"}) {
    auto* e = dynamic_cast<CEffectObject*>(GetObjectModel(name));
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->type, 12) << name;
    // The text file called Smoke names no texture and has no part; just the two binary members
    // come from the richer source.
    if (strcmp(name, "Smoke") != 0) {
      EXPECT_EQ(e->texture, fire) << name;
      EXPECT_EQ(e->parts.GetSize(), 1) << name;
    }
    ReleaseObjectModel(e);
  }
  EXPECT_EQ(GetObjectModel("Plain"), nullptr);
}

TEST_F(EffectObjectTest, ResolveTexturesReloadsFromMeshTexturesThenMainForEveryPart) {
  WriteTex("Level\\Fire.tex", vt_test::SingleImage(2, 2, {1, 2, 3, 4}));
  WriteTex("Main\\Smoke.tex", vt_test::SingleImage(2, 1, {5, 6}));
  // Blank textures stand under the Main names while the text is read, so both parts of the tree
  // start out with a Main texture. The files above come into play only when ResolveTextures runs.
  Registered("Main\\Fire.tex");
  Registered("Main\\Smoke.tex");
  Mount();
  auto e = Read(EffectText("Texture Fire.tex\nObject\n{\nTexture Smoke.tex\n}\n"));
  ASSERT_NE(e, nullptr);
  // Changing the mesh directory after reading makes the new lookup differ from the old: Fire now
  // exists under Level, while Smoke can still be found only under Main.
  SetDirectories("Level", "Main");
  e->ResolveTextures();
  EXPECT_STREQ(e->texture->name.c_str(), "Level\\Fire.tex");
  ASSERT_EQ(e->parts.GetSize(), 1);
  EXPECT_STREQ(e->parts[0]->texture->name.c_str(), "Main\\Smoke.tex");
  ASSERT_GT(e->parts[0]->texture->images.GetSize(), 0);
  // The blank texture was 1 pixel wide and the file's image is 2, so the width proves that the
  // texture was loaded from the file although its name did not change.
  EXPECT_EQ(e->parts[0]->texture->images[0]->width, 2u);
}

}  // namespace

namespace {

// Follows an effect through the whole tool chain: compile the text, wrap the result as an archive
// member, mount it and load it as a model. A plain mesh takes the same path for contrast.
TEST_F(EffectObjectTest, CompiledEffectsArePackedWithTheEffectKindAndLoadAsEffects) {
  Registered("Main\\Fire.tex");
  Registered("\\T0.tex");
  std::string effect, mesh, error;
  ASSERT_TRUE(CompileMeshText(EffectText("Type Explosion\nTexture Fire.tex\n"), "fire.aod", &effect, &error)) << error;
  ASSERT_TRUE(CompileMeshText(vt_test::GridMeshText(1, 1), "grid.aod", &mesh, &error)) << error;
  // The compiler reports a texture it cannot find as an error, whereas reading a text effect falls
  // back to the default texture.
  EXPECT_FALSE(CompileMeshText(EffectText("Texture Ash.tex\n"), "ash.aod", &effect, &error));
  EXPECT_EQ(error, "ash.aod: the texture \"Ash.tex\" is not in any texture directory");
  EXPECT_FALSE(CompileMeshText("Dynamic\n{\n}\nObject\n{\nType Comet\n}\n", "comet.aod", &effect, &error));
  EXPECT_EQ(error, "comet.aod: does not read as an effect text file");

  // The failed calls above were given the same output string, so the effect is compiled again
  // before it is used.
  ASSERT_TRUE(CompileMeshText(EffectText("Type Explosion\nTexture Fire.tex\n"), "fire.aod", &effect, &error));
  dir.WriteFile("Fire.msh", effect);
  dir.WriteFile("Grid.msh", mesh);
  CWdMember fire, grid;
  ASSERT_TRUE(MemberFromFile(dir.Native("Fire.msh"), "Meshes\\Fire.msh", false, &fire, &error)) << error;
  ASSERT_TRUE(MemberFromFile(dir.Native("Grid.msh"), "Meshes\\Grid.msh", false, &grid, &error)) << error;
  // Both files end in .msh and neither call is told the kind, so it has to be worked out from the
  // contents.
  EXPECT_EQ(fire.kind, kEffectModelKind);
  EXPECT_EQ(grid.kind, 0u);
  // Name and kind are taken from the member, so the loader sees what MemberFromFile produced and
  // not values chosen by the test.
  WriteData(fire.name, effect, false, fire.kind);
  WriteData(grid.name, mesh, false, grid.kind);
  Mount();
  InstallMeshModelKinds();
  InstallEffectModelKinds();
  auto* loaded = dynamic_cast<CEffectObject*>(GetObjectModel("Fire"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->type, eEffectExplosion);
  ASSERT_NE(loaded->texture, nullptr);
  EXPECT_STREQ(loaded->texture->name.c_str(), "Main\\Fire.tex");
  ReleaseObjectModel(loaded);
  auto* square = dynamic_cast<CMeshObject*>(GetObjectModel("Grid"));
  ASSERT_NE(square, nullptr);
  ReleaseObjectModel(square);
}

}  // namespace
