// The mesh text blocks "Slots", "Lights" and "Animation" read from small texts in both line
// formats, the hostile lines that fail them, and the line conventions with the C-locale parse.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/memory_stream.h"
#include "graphics/mesh_object.h"
#include "graphics/model_lines.h"
#include "graphics/object_model.h"

namespace {

enum Block { eSlots, eLights, eAnimation };

// The version selects the line format the block readers expect: the tests use 133 for the newer
// one and 100 for the older one.
std::unique_ptr<CMeshObject> NewMesh(int version) {
  std::unique_ptr<CMeshObject> model(new CMeshObject);  // made zero-filled
  model->plugInVersion = static_cast<int16_t>(version);
  return model;
}

// Reads the block whose keyword line starts the text, into the model's root part.
int ReadBlock(CMeshObject& model, Block block, std::string text) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(text.data());
  int32_t count = static_cast<int32_t>(text.size());
  CMemoryStream in;
  in.Open(&bytes, &count, eStreamRead);
  // The block readers expect their keyword line to be the current line already, since it carries
  // the count, so it is read here before the dispatch.
  ReadModelLine(in);
  switch (block) {
    case eSlots: return model.ReadSlots(in, &model.root);
    case eLights: return model.ReadLights(in);
    default: return model.ReadAnimation(in, &model.root);
  }
}

std::string Slots(const std::string& line) { return "Slots 1\n{\n" + line + "\n}\n"; }

// Positions are stored as integers in 1/256 units with y negated, so 1,2,3 in the text becomes
// 256, -512, 768.
void ExpectPosition(const AttachPoint& p, int x, int y, int z, const std::string& what) {
  EXPECT_EQ(p.x, x) << what;
  EXPECT_EQ(p.y, y) << what;
  EXPECT_EQ(p.z, z) << what;
}

// atan2(4, 3) x -40.7437 = -37.78: heading 219; 0.5 x 40.7437 = 20.37: angle 20.
constexpr uint8_t kHeading43 = 219;

// The digit after the two letters picks the entry within that code's row, and a comma in its place
// means the first: MI is point 4 and MI3 is point 6, SC3 is point 2 and WT4 is point 35.
TEST(MeshSlots, NewerFormatRows) {
  struct Case {
    const char* line;
    int point;
    // The bits tell what the line supplied: 1 for a position, 3 with a second point as well, 7
    // with an angle on top.
    uint32_t kind;
    int extras;
    // Missile slot n sets the bit 0x1000 shifted left by n - 1 in the part's flags, so MI gives
    // 0x1000 and MI3 gives 0x4000; the other codes leave the flags at 0.
    uint32_t missileFlags;
  };
  const Case cases[] = {
      {"Slot BC, 1,2,3,4,6,3,0.5", 0, 7, 0, 0},   {"Slot SC3,1,2,3,4,6,3,0.5", 2, 7, 0, 0},
      {"Slot MI3,1,2,3,4,6,3", 6, 3, 0, 0x4000},   {"Slot MI, 1,2,3,4,6,3", 4, 3, 0, 0x1000},
      {"Slot SS2,1,2,3,4,6,3", 9, 3, 0, 0},        {"Slot PR, 1,2,3,4,6,3", 46, 3, 0, 0},
      {"Slot WT4,1,2,3", 35, 1, 0, 0},             {"Slot HT1,1,2,3,0.75", 24, 1, 1, 0},
      {"Slot CH2,1,2,3", 37, 1, 0, 0},             {"Slot IN, 1,2,3", 44, 1, 0, 0},
      {"Slot SL, 1,2,3,0.5,-0.25", 49, 1, 2, 0},
  };
  for (const Case& c : cases) {
    auto model = NewMesh(133);
    ASSERT_EQ(ReadBlock(*model, eSlots, Slots(c.line)), 1) << c.line;
    const AttachPoint& p = model->attachPoints[c.point];
    ExpectPosition(p, 256, -512, 768, c.line);
    EXPECT_EQ(p.kindBits, c.kind) << c.line;
    EXPECT_EQ(p.extraCount, c.extras) << c.line;
    EXPECT_EQ(model->root.flags, c.missileFlags) << c.line;
    // Kind 1 lines have no second point, so there is nothing to derive a heading from.
    if (c.kind != 1) {
      EXPECT_EQ(p.second[0], 1024) << c.line;
      EXPECT_EQ(p.second[1], -1536) << c.line;
      EXPECT_EQ(p.heading, kHeading43) << c.line;
    }
    // Without an angle on the line the newer format stores 180; the older format below uses 128
    // instead.
    EXPECT_EQ(p.angle, c.kind == 7 ? 20 : 180) << c.line;
  }
  auto model = NewMesh(133);
  ASSERT_EQ(ReadBlock(*model, eSlots, Slots("Slot BC, 1,2,3,4,6,3,0.5")), 1);
  // The point tables keep the floats of the text, with y negated but no factor of 256.
  EXPECT_EQ(model->pointTable1[0][1], -2.0f);
  ASSERT_EQ(ReadBlock(*model, eSlots, Slots("Slot SS4,5,6,7,0,0,0")), 1);
  EXPECT_EQ(model->pointTable2[3][0], 5.0f);
  EXPECT_EQ(model->pointTable2[3][1], -6.0f);
  // SL: trunc(0.5 x 256) - trunc(-0.25 x -256) x 65536.
  ASSERT_EQ(ReadBlock(*model, eSlots, Slots("Slot SL, 1,2,3,0.5,-0.25")), 1);
  EXPECT_EQ(model->attachPoints[49].packedPair, 128 - 64 * 65536);
  // The extras keep their own sign and scale; only packedPair holds the converted values.
  EXPECT_FLOAT_EQ(model->attachPoints[49].extra[1], -0.25f);
}

TEST(MeshSlots, NumbersThatDoNotParseKeepThePreviousLinesValues) {
  auto model = NewMesh(133);
  ASSERT_EQ(ReadBlock(*model, eSlots, "Slots 2\n{\nSlot TR1, 1,2,3,4,6,3\nSlot TR2, 9,x,5\n}\n"), 1);
  ExpectPosition(model->attachPoints[21], 9 * 256, -512, 768, "TR2");
  EXPECT_EQ(model->attachPoints[21].second[0], 1024);
}

TEST(MeshSlots, OlderFormatFallbacks) {
  struct Case {
    const char* line;
    int point;
    uint8_t angle;
    int32_t packed;
  };
  // Here the slot number is a field of its own. One number after the second point is an angle (0.5
  // gives 20), but two are taken as the packed pair, and the angle then stays at 128.
  const Case cases[] = {
      {"Slot BC,1,1,2,3,4,6,3", 0, 128, 0},
      {"Slot BC,2,1,2,3,4,6,3,0.5", 1, 20, 0},
      {"Slot BC,4,1,2,3,4,6,3,0.5,-0.25", 3, 128, 128 - 64 * 65536},
      {"Slot PR,0,1,2,3,4,6,3", 46, 128, 0},  // 0 is slot 1 of a one-entry row
      {"Slot MI,2,1,2,3,4,6,3", 5, 128, 0},
  };
  for (const Case& c : cases) {
    auto model = NewMesh(100);
    // Starts at 7 and must end at 6: an older line leaves bit 0 clear while bits 1 and 2 stay set.
    model->attachPoints[c.point].kindBits = 7;
    ASSERT_EQ(ReadBlock(*model, eSlots, Slots(c.line)), 1) << c.line;
    const AttachPoint& p = model->attachPoints[c.point];
    ExpectPosition(p, 256, -512, 768, c.line);
    EXPECT_EQ(p.heading, kHeading43) << c.line;
    EXPECT_EQ(p.angle, c.angle) << c.line;
    EXPECT_EQ(p.packedPair, c.packed) << c.line;
    EXPECT_EQ(p.kindBits, 6u) << c.line;
  }
  auto model = NewMesh(100);
  ASSERT_EQ(ReadBlock(*model, eSlots, Slots("Slot MI,2,1,2,3,4,6,3")), 1);
  // Slot 2 sets the second missile bit, as MI2 would by the newer format's rule.
  EXPECT_EQ(model->root.flags, 0x2000u);
  ASSERT_EQ(ReadBlock(*model, eSlots, Slots("Slot SC,3,1,2,3,4,6,3")), 1);
  EXPECT_EQ(model->pointTable1[2][2], 3.0f);
}

TEST(MeshSlots, LinesNoRowTakesFailTheBlock) {
  struct Case {
    int version;
    const char* text;
  };
  // The lines fail through a number past the end of the row, an unknown or absent code, or a wrong
  // keyword. Slot 0 fails for BC although the one-entry PR row accepts it.
  const Case cases[] = {
      {133, "Slot BC5,1,2,3,4,6,3,0.5"}, {133, "Slot PR2,1,2,3,4,6,3"}, {133, "Slot ZZ, 1,2,3"},
      {133, "Slot"},                     {100, "Slot BC,0,1,2,3,4,6,3"}, {100, "Slot MI,5,1,2,3,4,6,3"},
      {100, "Slot ZZ,1,1,2,3,4,6,3"},    {133, "Mount BC, 1,2,3,4,6,3,0.5"},
  };
  for (const Case& c : cases) {
    auto model = NewMesh(c.version);
    EXPECT_EQ(ReadBlock(*model, eSlots, Slots(c.text)), 0) << c.text;
  }
  // The slot line itself is a valid one here, so only the faulty frame around it can make the
  // block fail.
  auto model = NewMesh(133);
  EXPECT_EQ(ReadBlock(*model, eSlots, "Slots 1\nSlot IN, 1,2,3\n}\n"), 0) << "no brace";
  EXPECT_EQ(ReadBlock(*model, eSlots, "Slots 2\n{\nSlot IN, 1,2,3\n}\n"), 0) << "fewer lines than counted";
  EXPECT_EQ(ReadBlock(*model, eSlots, "Slots 1\n{\nSlot IN, 1,2,3\n"), 0) << "no closing brace";
}

TEST(MeshLights, NewerFormatNumbersAfreshPerBlock) {
  auto model = NewMesh(133);
  // Newer lines carry names instead of numbers, so lights are numbered in the order they appear.
  // Omnis count separately from spots: Lamp is the third line but omni 0.
  ASSERT_EQ(ReadBlock(*model, eLights,
                      "Lights 3\n{\nLight Head, 0,0,0,4,2,-1,1,1,1,1.0,2\nLight Tail, 9,9,9,9,9,8,1,1,1,1,1\n"
                      "Omni Lamp, 1,2,3,0.5,0.5,0.5,4\n}\n"),
            1);
  EXPECT_FLOAT_EQ(model->spotLights[1].position[0], 9.0f);
  ASSERT_EQ(ReadBlock(*model, eLights, "Lights 2\n{\nLight Bad, 1,2\nLight Only, 1,2,3,5,6,2,0,1,0,1,3\n}\n"), 1);
  // The second block's first light is light 1 again; the unparsable line took no number.
  const SpotLight& first = model->spotLights[0];
  EXPECT_FLOAT_EQ(first.position[0], 1.0f);
  EXPECT_FLOAT_EQ(first.position[1], -2.0f);
  EXPECT_FLOAT_EQ(first.colour[1], 1.0f);
  EXPECT_FLOAT_EQ(first.strength, 3.0f);
  EXPECT_FLOAT_EQ(first.width, 0.0f);
  // Each light also fills an attach point in 1/256 units: spots start at point 12 and omnis at 16.
  EXPECT_EQ(model->attachPoints[12].x, 256);
  EXPECT_EQ(model->attachPoints[12].y, -512);
  const OmniLight& omni = model->omniLights[0];
  EXPECT_FLOAT_EQ(omni.position[1], -2.0f);
  EXPECT_FLOAT_EQ(omni.strength, 4.0f);
  EXPECT_EQ(model->attachPoints[16].z, 768);
}

TEST(MeshLights, ReachConeHeadingAndSlope) {
  struct Case {
    const char* line;
    // Reach adds the largest difference, half the middle one and a quarter of the smallest. Slope
    // divides dz by the larger horizontal difference plus half the smaller: -1 / (4 + 2/2) = -0.2.
    // Cone is the tangent of half the given angle, and width is half the width number times the
    // reach: 0.5 x 5.25 / 2 = 1.3125.
    float reach, cone, slope, width;
    int heading;
  };
  // dx 4, dy 2, dz -1: reach 4 + 2/2 + 1/4, heading trunc(atan2(2, 4) x 40.74) = 18.
  const Case cases[] = {
      {"Light 1,0,0,0,4,2,-1,1.0,0.5,3,1,1,1", 5.25f, tanf(0.5f), -1.0f / 5.0f, 0.5f * 5.25f / 2, 18},
      // Near vertical: dx^2 + dy^2 below 0.001 gives dy x 10000.
      {"Light 2,0,0,0,0.01,0.02,-3,0.5,0,3,1,1,1", 3.0f + 0.01f + 0.0025f, tanf(0.25f), 200.0f, 0.0f, 45},
  };
  for (const Case& c : cases) {
    auto model = NewMesh(100);
    ASSERT_EQ(ReadBlock(*model, eLights, std::string("Lights 1\n{\n") + c.line + "\n}\n"), 1) << c.line;
    // Takes the digit that follows "Light ", so the light written as 2 is checked at index 1 and
    // at attach point 13.
    int k = c.line[6] - '1';
    const SpotLight& light = model->spotLights[k];
    EXPECT_NEAR(light.reach, c.reach, 1e-4f) << c.line;
    EXPECT_NEAR(light.cone, c.cone, 1e-5f) << c.line;
    // The tolerance is wider than for the other fields because the near-vertical case reaches 200,
    // where a float carries less absolute precision.
    EXPECT_NEAR(light.slope, c.slope, 1e-2f) << c.line;
    EXPECT_NEAR(light.width, c.width, 1e-4f) << c.line;
    EXPECT_EQ(light.heading, c.heading) << c.line;
    EXPECT_EQ(model->attachPoints[12 + k].x, 0) << c.line;
  }
  auto model = NewMesh(100);
  // In the older format the strength stands before the colour, while the newer one puts it last.
  // The number 3 selects omni index 2 and so attach point 18.
  ASSERT_EQ(ReadBlock(*model, eLights, "Lights 1\n{\nOmni 3,1,2,3,5,1,0.5,0.25\n}\n"), 1);
  EXPECT_FLOAT_EQ(model->omniLights[2].strength, 5.0f);
  EXPECT_FLOAT_EQ(model->omniLights[2].colour[2], 0.25f);
  EXPECT_EQ(model->attachPoints[18].y, -512);
}

TEST(MeshLights, HostileLinesFailTheBlock) {
  struct Case {
    int version;
    const char* text;
  };
  // Covers explicit numbers outside the range, a fifth omni where only four are accepted, an
  // unknown keyword and a missing closing brace.
  const Case cases[] = {
      {100, "Lights 1\n{\nLight 5,0,0,0,4,2,-1,1.0,0.5,3,1,1,1\n}\n"},
      {100, "Lights 1\n{\nOmni 0,1,2,3,5,1,1,1\n}\n"},
      {133, "Lights 5\n{\nOmni Lmpa, 1,2,3,1,1,1,1\nOmni Lmpb, 1,2,3,1,1,1,1\nOmni Lmpc, 1,2,3,1,1,1,1\n"
            "Omni Lmpd, 1,2,3,1,1,1,1\nOmni Lmpe, 1,2,3,1,1,1,1\n}\n"},
      {133, "Lights 1\n{\nLamp Lmpa, 1,2,3,1,1,1,1\n}\n"},
      {133, "Lights 1\n{\nOmni Lmpa, 1,2,3,1,1,1,1\n"},
  };
  for (const Case& c : cases) {
    auto model = NewMesh(c.version);
    EXPECT_EQ(ReadBlock(*model, eLights, c.text), 0) << c.text;
  }
}

// Y x A x Y of the key the reader would store for a turn about x by `angle` (axis (1, 0, 0):
// h = e = 0, so the step is X(-angle) alone).
MeshKeyMatrix MirroredXTurn(float angle) {
  // Starts from the identity with three rows of four, the layout RotateMatrixX works on; the
  // fourth column stays zero and is not copied into the key.
  float rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  RotateMatrixX(rows, -angle);
  MeshKeyMatrix key{};
  // Multiplying by y[r] and y[c] negates just the entries with exactly one index equal to 1. For a
  // turn about x these are the two sines, so the mirrored -angle turn comes out as a turn by
  // +angle.
  const float y[4] = {1, -1, 1, 1};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) key.m[r][c] = y[r] * rows[r][c] * y[c];
  key.m[3][3] = 1.0f;
  return key;
}

void ExpectKey(const MeshKeyMatrix& actual, const MeshKeyMatrix& expected, const std::string& what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << what << " " << r << c;
}

TEST(MeshAnimation, RotationKeysFillTheFramesBetweenInEqualSteps) {
  auto model = NewMesh(133);
  // Each angle is relative to the key before it, so frame 10 stands at 0.4 + 0.6 = 1.0. The steps
  // are 0.4 / 4 and 0.6 / 6, both 0.1, which is why one formula fits the whole range. The Texture
  // line is passed over without failing the block.
  ASSERT_EQ(ReadBlock(*model, eAnimation,
                      "Animation 2,11\n{\nTexture x\nTcbRotation 0,1,0,0,0\nTcbRotation 4,1,0,0,0.4\n"
                      "TcbRotation 10,1,0,0,0.6\n}\n"),
            1);
  EXPECT_EQ(model->root.animation, 2);
  EXPECT_EQ(model->frameCounts[2], 11);
  ASSERT_EQ(model->root.rotationKeys.GetSize(), 11);
  for (int frame = 0; frame <= 10; ++frame)
    ExpectKey(model->root.rotationKeys[frame], MirroredXTurn(0.1f * frame), "frame " + std::to_string(frame));
}

TEST(MeshAnimation, RotationKeyAtFrameZeroResetsTheOrientation) {
  auto model = NewMesh(133);
  // The first key turns about y, the next returns to frame 0. If that did not reset the
  // orientation, frame 2 would still contain the turn by 1.2 about y instead of only 0.2 about x.
  ASSERT_EQ(ReadBlock(*model, eAnimation,
                      "Animation 0,5\n{\nTcbRotation 4,0,1,0,1.2\nTcbRotation 0,0,0,1,0\nTcbRotation 2,1,0,0,0.2\n}\n"),
            1);
  ExpectKey(model->root.rotationKeys[0], MirroredXTurn(0.0f), "frame 0");
  ExpectKey(model->root.rotationKeys[2], MirroredXTurn(0.2f), "frame 2");
}

TEST(MeshAnimation, TranslationAndScaleKeysAreInterpolatedAndAppended) {
  auto model = NewMesh(133);
  ASSERT_EQ(ReadBlock(*model, eAnimation,
                      "Animation 0,10\n{\nTranslation 0,1,2,3\nTranslation 3,4,8,6\n"
                      "TcbScale 0,1,2,-1\nTcbScale 2,4,0,1\nTcbScale 4,8,0,2\n}\n"),
            1);
  const CGrowableArray<MeshKeyTriple>& moves = model->root.translationKeys;
  ASSERT_EQ(moves.GetSize(), 4);
  // The gap of three frames adds three entries in equal steps of (1, -2, 1), ending on the key
  // itself. The y values are negated as for positions.
  const float expectedMoves[4][3] = {{1, -2, 3}, {2, -4, 4}, {3, -6, 5}, {4, -8, 6}};
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(moves[k].value[c], expectedMoves[k][c]) << k << c;
  // x geometric (1, 2, 4, then 4 to 8), y to 0 stays 0, z from -1 to 1 linear, then 1 to 2.
  const CGrowableArray<MeshKeyTriple>& scales = model->root.scaleKeys;
  ASSERT_EQ(scales.GetSize(), 5);
  // Unlike translations, scales keep the sign of y. From 1 to 4 in two frames the factor is the
  // square root of 4, giving 2 in the middle; from 4 to 8 it is the square root of 2. An end value
  // of 0 already makes the frame between 0.
  const float expectedScales[5][3] = {{1, 2, -1}, {2, 0, 0}, {4, 0, 1}, {4 * sqrtf(2.0f), 0, sqrtf(2.0f)}, {8, 0, 2}};
  for (int k = 0; k < 5; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(scales[k].value[c], expectedScales[k][c], 1e-5f) << k << c;
}

TEST(MeshAnimation, ScaleFromZeroIsLinear) {
  auto model = NewMesh(133);
  // A ratio cannot be formed from a start of 0, so the middle frame is the plain average of 0 and
  // 2.
  ASSERT_EQ(ReadBlock(*model, eAnimation, "Animation 0,10\n{\nTcbScale 0,0,1,1\nTcbScale 2,2,1,1\n}\n"), 1);
  ASSERT_EQ(model->root.scaleKeys.GetSize(), 3);
  EXPECT_FLOAT_EQ(model->root.scaleKeys[1].value[0], 1.0f);
  EXPECT_FLOAT_EQ(model->root.scaleKeys[2].value[0], 2.0f);
}

TEST(MeshAnimation, HostileBlocksFailWithoutWritingOutsideTheModel) {
  // With 5 frames the valid rotation frames are 0 to 4, so 5 and -1 fail, and with 0 frames even
  // key 0 does. Translation and scale keys append one entry per frame of the gap, so a huge or
  // strongly negative frame number would otherwise ask for a huge array.
  const char* cases[] = {
      "Animation 4,10\n{\n}\n",
      "Animation -1,10\n{\n}\n",
      "Animation 0,70000\n{\n}\n",
      "Animation 0,-1\n{\n}\n",
      "Animation 0,5\n{\nTcbRotation 5,1,0,0,1\n}\n",
      "Animation 0,5\n{\nTcbRotation -1,1,0,0,1\n}\n",
      "Animation 0,0\n{\nTcbRotation 0,1,0,0,1\n}\n",
      "Animation 0,5\n{\nTranslation 0,1,2,3\nTranslation 70000,1,2,3\n}\n",
      "Animation 0,5\n{\nTranslation -100000,1,2,3\nTranslation 60000,1,2,3\n}\n",
      "Animation 0,5\n{\nTcbScale 2000000000,1,2,3\n}\n",
      "Animation 0,5\n{\nRotation 0,1,0,0,1\n}\n",
      "Animation 0,5\nTranslation 0,1,2,3\n}\n",
      "Animation 0,5\n{\nTranslation 0,1,2,3\n",
  };
  for (const char* text : cases) {
    auto model = NewMesh(133);
    EXPECT_EQ(ReadBlock(*model, eAnimation, text), 0) << text;
    // A refused block may already have appended some keys; the bound holds for what is left in the
    // model as well.
    EXPECT_LE(model->root.translationKeys.GetSize(), 65536) << text;
  }
}

// Sets the current model line to the text.
void SetLine(const std::string& text) {
  std::string copy = text + "\n";
  uint8_t* bytes = reinterpret_cast<uint8_t*>(copy.data());
  int32_t count = static_cast<int32_t>(copy.size());
  CMemoryStream in;
  in.Open(&bytes, &count, eStreamRead);
  ReadModelLine(in);
}

TEST(ModelLines, KeywordsWithoutCaseAndValuesAtFixedPositions) {
  SetLine("VERTEXLIST=3");
  EXPECT_TRUE(ModelLineStartsWith("VertexList"));
  // Position 11 is the ten letters of the keyword plus one separator, which is skipped without
  // being looked at, so an equals sign works like a blank.
  EXPECT_EQ(ParseModelInt(ModelLineFrom(11)), 3);
  // This one needs the whole line to match, whereas ModelLineStartsWith accepts anything after the
  // keyword.
  EXPECT_FALSE(ModelLineIs("VertexList"));
  SetLine("UVVertexList 3");
  // The keyword must stand at the start of the line; finding it after "UV" does not count.
  EXPECT_FALSE(ModelLineStartsWith("VertexList"));
  SetLine("} ");
  EXPECT_FALSE(ModelLineIs("}")) << "trailing blanks are kept";
  SetLine("}");
  EXPECT_TRUE(ModelLineIs("}"));
  // A position beyond the end of the line yields an empty string, which then parses as 0, so a
  // short line needs no length check by the caller.
  EXPECT_STREQ(ModelLineFrom(40), "");
  EXPECT_EQ(ParseModelInt(ModelLineFrom(40)), 0);
}

TEST(ModelLines, ScanStopsAtTheFirstValueThatDoesNotParse) {
  int n = 7;
  float a = 9, b = 9;
  char c = 0;
  // Three of the four values parse and z does not, so the count is 3 and b keeps the 9 it was
  // given beforehand.
  EXPECT_EQ(ScanModelText("x, 3 , 1.5e1,z", "%c, %d ,%f,%f", &c, &n, &a, &b), 3);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(n, 3);
  EXPECT_FLOAT_EQ(a, 15.0f);
  EXPECT_FLOAT_EQ(b, 9.0f);
  // Empty text gives 0 and not a negative end-of-file value as sscanf would, so the result can be
  // used directly as a count.
  EXPECT_EQ(ScanModelText("", "%c", &c), 0);
  EXPECT_FLOAT_EQ(ParseModelFloat("  -.25xyz"), -0.25f);
  EXPECT_FLOAT_EQ(ParseModelFloat("+2"), 2.0f);
  EXPECT_TRUE(std::isinf(ParseModelFloat("1e999")));
  // Values outside the int range are clamped to its limit, fractions are cut towards zero, and NaN
  // becomes 0, so no undefined float conversion takes place.
  EXPECT_EQ(TruncModelValue(1e30), 2147483647);
  EXPECT_EQ(TruncModelValue(-2.9), -2);
  EXPECT_EQ(TruncModelValue(NAN), 0);
}

TEST(ModelLines, NumbersParseInTheCLocaleWhateverTheUsersLocale) {
  const char* previous = setlocale(LC_ALL, nullptr);
  // Copied at once, because the string setlocale returns may be overwritten by the later calls.
  std::string saved = previous ? previous : "C";
  bool set = false;
  // Spellings of locale names differ between systems, so the first one that can be set is used.
  // All of them write decimals with a comma, where a locale-dependent parse of "1.5" would stop at
  // the point and give 1.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (setlocale(LC_ALL, name)) {
      set = true;
      break;
    }
  if (!set) GTEST_SKIP() << "no comma-decimal locale on this machine";
  float value = 0;
  EXPECT_EQ(ScanModelText("1.5", "%f", &value), 1);
  EXPECT_FLOAT_EQ(value, 1.5f);
  EXPECT_FLOAT_EQ(ParseModelFloat("2.25"), 2.25f);
  // The locale belongs to the whole process, so it is put back for later tests; the checks above
  // are EXPECTs, which do not return early and skip this.
  setlocale(LC_ALL, saved.c_str());
}

}  // namespace
