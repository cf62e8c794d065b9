// The shared terrain overlay on the in-memory test terrain with a recording encoder and storage.
#include "graphics/backends/terrain_overlay.h"

#include "tests/graphics/backends/terrain_pass_fixture.h"

namespace {

using namespace terrain_pass_test;
using vt_test::TestTerrain;

// Runs the terrain overlay over a small test terrain and checks the quads it records per texture,
// the screen vertices and flags it leaves, and the cell it picks. A test sets the world inputs,
// calls Run, then reads the results through Quads and compares them with positions projected
// separately or with fixed tables. Batches, vertex flags, screen vertices and the pick are global
// state that lasts from one Run to the next. A test that runs the overlay again and then counts
// quads therefore calls ResetBatchCount first, or the earlier run's quads would be counted too.
TEST_F(TerrainOverlayTest, WithoutViewingPlayerOrWorldNothingIsTouched) {
  for (int noWorld = 0; noWorld < 2; ++noWorld) {
    // Each pass takes away one condition only: first the viewing side is 0 with the world current,
    // then the side is set but the world is not current. Either must stop the overlay by itself.
    terrain.world.viewingSide = noWorld ? TestTerrain::kViewingSide : 0;
    terrain.world.worldCurrent = !noWorld;
    ProjectedTerrainVertex before = TerrainScreenVertices[0];
    Run();
    EXPECT_EQ(wrapCalls, 0);
    EXPECT_EQ(TerrainBatches().batchCount, 0);
    EXPECT_EQ(TerrainVertexFlag(TestTerrain::kX0, TestTerrain::kY0) & kVertexOverlaid, 0);
    EXPECT_EQ(TerrainScreenVertices[0].x, before.x);
  }
}

TEST_F(TerrainOverlayTest, MarksEveryVisibleVertexColumnMajorAndLeavesWrapOff) {
  Run();
  EXPECT_EQ(wrapCalls, 1);
  EXPECT_EQ(lastWrap, 0);
  EXPECT_EQ(textureCalls, 1);
  // The rectangle is 32 x 24: a row-major index would mark other bytes.
  for (int y = TestTerrain::kY0; y <= TestTerrain::kY1; ++y)
    for (int x = TestTerrain::kX0; x <= TestTerrain::kX1; ++x)
      ASSERT_NE(TerrainVertexFlags[x * 256 + y] & kVertexOverlaid, 0) << x << "," << y;
  // The rectangle's last column and row are included in the marking; the vertices one step past
  // them must stay unmarked.
  EXPECT_EQ(TerrainVertexFlag(TestTerrain::kX1 + 1, TestTerrain::kY0) & kVertexOverlaid, 0);
  EXPECT_EQ(TerrainVertexFlag(TestTerrain::kX0, TestTerrain::kY1 + 1) & kVertexOverlaid, 0);
}

// Gives the expected screen position of a vertex. The height h is in cells, 256 raw units to a
// cell, so a raw height of 2048 is passed as 8.0.
CProjectedPoint Projected(int x, int y, float h) {
  float w[3] = {float(x), float(y), h};
  return ProjectWorldPoint(w);
}

TEST_F(TerrainOverlayTest, ProjectsDryAtGroundDeepWaterLiftedAndWetCornersOnTheSurface) {
  Run();
  struct Case {
    int x, y;
    float h;  // the screen vertex's height in cells after the call
  } cases[] = {
      {34, 34, 2048 / 256.0f},                                             // plain
      {TestTerrain::kHillX, TestTerrain::kHillY, (2048 + 1024) / 256.0f},  // hill top
      {TestTerrain::kLakeX0 + 2, TestTerrain::kLakeY0 + 2, 2048 / 256.0f},  // wet: on the water
  };
  // The hill top comes to 3072 / 256 = 12 cells. At the lake the stored screen vertex lies on the
  // water surface at 8 cells, not on the ground below it.
  for (const Case& c : cases) {
    CProjectedPoint want = Projected(c.x, c.y, c.h);
    const ProjectedTerrainVertex& got = TerrainScreenVertices[K(c.x, c.y)];
    EXPECT_FLOAT_EQ(got.x, want.sx) << c.x;
    EXPECT_FLOAT_EQ(got.y, want.sy) << c.x;
  }
  // The lake bottom, 1024 below the surface, is drawn 512 below it.
  CProjectedPoint bottom = Projected(TestTerrain::kLakeX0 + 2, TestTerrain::kLakeY0 + 2, (2048 - 512) / 256.0f);
  // The lifted bottom, at (2048 - 512) / 256 = 6 cells, is not in the stored screen vertices, so
  // it is looked for among the ground quads. One cell alone has this vertex as its first corner,
  // hence exactly one match.
  int found = 0;
  for (const Quad& q : Quads(terrain.ground.get()))
    found += q.c[0].x == bottom.sx && q.c[0].y == bottom.sy &&
             q.c[0].z == encoder.MapDepth(std::fmin(std::fmax(bottom.Z, 0.0001f), 0.9999f));
  EXPECT_EQ(found, 1);
}

TEST_F(TerrainOverlayTest, GroundOncePerCellWaterForWetCellsSymbolsNeverTwice) {
  Run();
  int cells = 0, wetCells = 0;
  std::map<std::pair<float, float>, int> symbolCorners;
  for (int y = TestTerrain::kY0; y < TestTerrain::kY1; ++y)
    for (int x = TestTerrain::kX0; x < TestTerrain::kX1; ++x) {
      ++cells;
      // One wet corner is enough to make the cell wet, so the flags of all four corners are
      // combined before bit 0x04 is tested.
      uint8_t f = TerrainVertexFlag(x, y) | TerrainVertexFlag(x + 1, y) | TerrainVertexFlag(x, y + 1) |
                  TerrainVertexFlag(x + 1, y + 1);
      wetCells += (f & 0x04) != 0;
    }
  EXPECT_EQ(Quads(terrain.ground.get()).size(), size_t(cells));
  EXPECT_EQ(Quads(terrain.water.get()).size(), size_t(wetCells));
  EXPECT_GT(wetCells, 0);
  // Row 36 carries a symbol on every cell: one quad each, whichever pass draws it.
  EXPECT_EQ(Quads(terrain.symbols.get()).size(), size_t(TestTerrain::kX1 - TestTerrain::kX0));
  // Counts the quads per first corner; a second quad at the same place would raise the count to 2
  // and fail.
  for (const Quad& q : Quads(terrain.symbols.get())) EXPECT_EQ(++symbolCorners[std::make_pair(q.c[0].x, q.c[0].y)], 1);
}

TEST_F(TerrainOverlayTest, DrawGroundOffStillPicksAndDrawsTheRestWithOwnFog) {
  Run();  // projects once so that the pick point can be placed inside cell (36, 36)
  const ProjectedTerrainVertex& a = TerrainScreenVertices[K(36, 36)];
  const ProjectedTerrainVertex& b = TerrainScreenVertices[K(37, 37)];
  // The midpoint of two opposite corners lies on the cell's diagonal, where both triangles meet.
  // The small uneven offset moves the pick point off that shared edge.
  pickX = (a.x + b.x) / 2 + 0.01f;
  pickY = (a.y + b.y) / 2 + 0.02f;
  // The first Run did draw the ground, so its batches must go before the ground is expected to be
  // empty.
  TerrainBatches().ResetBatchCount();
  TerrainPick = {1, 1000.0f, -1, -1, 7};
  Run(0);
  EXPECT_TRUE(Quads(terrain.ground.get()).empty());
  EXPECT_FALSE(Quads(terrain.water.get()).empty());
  EXPECT_FALSE(Quads(terrain.arrows.get()).empty());
  EXPECT_FALSE(Quads(terrain.resources.get()).empty());
  EXPECT_EQ(TerrainPick.x, 36);
  EXPECT_EQ(TerrainPick.y, 36);
  EXPECT_EQ(TerrainPick.kind, 0);
  EXPECT_FLOAT_EQ(TerrainPick.bestDepth, 3.0f * TerrainScreenVertices[K(36, 36)].depth);
  // Corners 0 and 1 share the same x and so the same fog; corners 2 and 3 lie one column further
  // and must differ. One fog value for the whole quad would fail here.
  for (const Quad& q : Quads(terrain.symbols.get()))
    for (int j = 0; j < 4; ++j) {
      // Each corner carries its own vertex's fog, which changes along x in the test terrain.
      EXPECT_EQ(q.c[j].fog == q.c[0].fog, j <= 1) << j;
    }
}

TEST_F(TerrainOverlayTest, SymbolCodeReadsTheEntryBeforeIt) {
  for (int x = TestTerrain::kX0; x < TestTerrain::kX1; ++x) terrain.world.cellWords[vt_test::FakeWorldInputs::Index(x, 36)] = 0;
  // The bits from 22 up hold the symbol code, here 1. Code 1 takes entry 0 of the table, frame 9;
  // indexing by the code itself would give 33.
  terrain.world.cellWords[vt_test::FakeWorldInputs::Index(40, 36)] = 1u << 22;
  SymbolFrameTable[0] = 9;
  SymbolFrameTable[1] = 33;
  Run();
  std::vector<Quad> q = Quads(terrain.symbols.get());
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].frame, 9);
}

TEST_F(TerrainOverlayTest, ResourceWindowsShrinkAndMagnify) {
  // The window is centred on 0.5 and reaches 32 / (amount + 16) to each side. Amount 16 gives 0.5
  // ± 1, a window wider than the texture, which shrinks the picture; 48 gives 0.5 ± 0.5, the exact
  // texture; 255 gives 0.5 ± 32 / 271, a small part magnified.
  struct Case {
    uint8_t amount;
    float low, high;
  } cases[] = {{16, -0.5f, 1.5f}, {48, 0.0f, 1.0f}, {255, 0.5f - 32.0f / 271, 0.5f + 32.0f / 271}};
  for (const Case& c : cases) {
    terrain.world.resources.assign(terrain.world.resources.size(), 0);
    terrain.world.resources[vt_test::FakeWorldInputs::Index(36, 48)] = c.amount;
    TerrainBatches().ResetBatchCount();
    Run();
    std::vector<Quad> q = Quads(terrain.resources.get());
    ASSERT_EQ(q.size(), 1u) << int(c.amount);
    EXPECT_FLOAT_EQ(q[0].c[0].u, c.low);
    EXPECT_FLOAT_EQ(q[0].c[3].u, c.high);
    EXPECT_FLOAT_EQ(q[0].c[3].v, c.high);
    EXPECT_FLOAT_EQ(q[0].c[0].rgba[0], 255.0f);
  }
  // An unexplored square shows nothing.
  terrain.world.resources[vt_test::FakeWorldInputs::Index(36, 48)] = 0;
  // This cell does hold an amount, so the empty result comes from its being unexplored and not
  // from a lack of resources.
  terrain.world.resources[vt_test::FakeWorldInputs::Index(60, 48)] = 30;
  TerrainBatches().ResetBatchCount();
  Run();
  EXPECT_TRUE(Quads(terrain.resources.get()).empty());
}

TEST_F(TerrainOverlayTest, SeedsTheRuntimeGeneratorWithTheRectangleProduct) {
  Run();
  // The first number drawn after Run must equal the first one after seeding with the product. That
  // holds only if the generator is left freshly seeded when Run returns.
  int next = RuntimeRand();
  RuntimeSrand(uint32_t(TestTerrain::kY1) * TestTerrain::kY0 * TestTerrain::kX0 * TestTerrain::kX1);
  EXPECT_EQ(next, RuntimeRand());
}

TEST_F(TerrainOverlayTest, FullyWetCellsChangeFrameEveryFourFramesOutOfStep) {
  // The byte table is global, so it is saved here and put back at the end for the tests that
  // follow.
  uint8_t saved[256];
  memcpy(saved, RandomByteTable, sizeof saved);
  // The low two bits of successive entries run 3, 0, 1, 2 and repeat (11, 48, 85, 122), so all
  // four animation phases are present in the table.
  for (int i = 0; i < 256; ++i) RandomByteTable[i] = static_cast<uint8_t>(i * 37 + 11);
  auto frameOf = [&](uint32_t counter) {
    frameCounterValue = counter;
    TerrainBatches().ResetBatchCount();
    Run();
    std::map<std::pair<float, float>, int> frames;
    // Frames 0 to 3 belong to fully wet cells; the shore frames start at 4 and are left out. The
    // map is keyed by the screen position of the cell's first corner, which stays the same between
    // runs.
    for (const Quad& q : Quads(terrain.water.get()))
      if (q.frame < 4) frames[{q.c[0].x, q.c[0].y}] = q.frame;
    return frames;
  };
  // Counters 0 and 3 fall in the same step of four, counter 4 in the next, where every cell moves
  // on by one frame and 3 wraps to 0.
  auto f0 = frameOf(0), f3 = frameOf(3), f4 = frameOf(4);
  ASSERT_FALSE(f0.empty());
  EXPECT_EQ(f0, f3);
  std::set<int> seen;
  for (auto& [corner, frame] : f0) {
    EXPECT_EQ(f4[corner], (frame + 1) % 4);
    seen.insert(frame);
  }
  EXPECT_GT(seen.size(), 1u);  // neighbours not in step
  memcpy(RandomByteTable, saved, sizeof saved);
}

TEST_F(TerrainOverlayTest, WetMaskChoosesWaterFrameAndOrientation) {
  // The base frame follows the shape of the wet corners: 12 for one, 4 for two side by side, 8 for
  // three, and the orientation turns it into place. Masks 6 and 9 have two opposite corners wet,
  // and there the cell's diagonal chooses between 16 and 20. Mask 15 is missing because a fully
  // wet cell uses frames 0 to 3.
  struct Case {
    int mask, diagonal, frame, orientation;
  } cases[] = {
      {1, 0, 12, 1},  {2, 0, 12, 2}, {3, 0, 4, 0},   {4, 0, 12, 0},  {5, 0, 4, 3},  {6, 0, 16, 0},
      {6, 1, 20, 1},  {7, 0, 8, 3},  {8, 0, 12, 3},  {9, 0, 20, 0},  {9, 1, 16, 1}, {10, 0, 4, 1},
      {11, 0, 8, 0},  {12, 0, 4, 2}, {13, 0, 8, 2},  {14, 0, 8, 1},
  };
  CTileCorners orientations[8];
  BuildTileOrientations(1.0f, 1.0f / 64.0f, orientations);
  frameCounterValue = 8;  // a = 2
  terrain.world.water.assign(terrain.world.water.size(), 0);
  for (const Case& c : cases) {
    int y = 38 + c.diagonal;  // odd rows carry the diagonal in the test terrain
    // Dries the whole rectangle again, since the wet corners of the previous case would otherwise
    // add to this mask.
    for (int vy = TestTerrain::kY0; vy <= TestTerrain::kY1; ++vy)
      for (int vx = TestTerrain::kX0; vx <= TestTerrain::kX1; ++vx) {
        terrain.world.water[vt_test::FakeWorldInputs::Index(vx, vy)] = 0;
        TerrainVertexFlag(vx, vy) = kVertexVisibleDry;
      }
    const int corner[4][2] = {{60, y}, {61, y}, {60, y + 1}, {61, y + 1}};  // mask bits 0..3
    // Mask 6, for example, wets corners 1 and 2, that is (61, y) and (60, y + 1). The water height
    // and the vertex flag are set together so that they agree.
    for (int b = 0; b < 4; ++b)
      if (c.mask >> b & 1) {
        terrain.world.water[vt_test::FakeWorldInputs::Index(corner[b][0], corner[b][1])] = 2300;
        TerrainVertexFlag(corner[b][0], corner[b][1]) = kVertexVisibleWet;
      }
    TerrainBatches().ResetBatchCount();
    Run();
    // The neighbours sharing a wet corner get water too: keep the quad of cell (60, y).
    CProjectedPoint v0 = Projected(60, y, (c.mask & 1 ? 2300 : 0) / 256.0f);
    // The expected first corner depends on mask bit 0: with it set the corner lies on the water at
    // 2300 / 256 cells, without it at height 0.
    std::vector<Quad> q;
    for (const Quad& w : Quads(terrain.water.get()))
      if (w.c[0].x == v0.sx && w.c[0].y == v0.sy) q.push_back(w);
    ASSERT_EQ(q.size(), 1u) << c.mask;
    // Counter 8 moves each base frame on by 2, with no offset per cell: mask 6 gives 18 on a plain
    // cell and 22 on a diagonal one.
    EXPECT_EQ(q[0].frame, c.frame + 2) << c.mask << "/" << c.diagonal;
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(q[0].c[j].u, orientations[c.orientation].u[j]) << c.mask << "/" << c.diagonal;
      EXPECT_EQ(q[0].c[j].v, orientations[c.orientation].v[j]) << c.mask << "/" << c.diagonal;
    }
  }
}

TEST_F(TerrainOverlayTest, PickReplacesOnlyASmallerOrNegativeBest) {
  Run();
  const ProjectedTerrainVertex& a = TerrainScreenVertices[K(36, 36)];
  const ProjectedTerrainVertex& b = TerrainScreenVertices[K(37, 37)];
  pickX = (a.x + b.x) / 2 + 0.01f;
  pickY = (a.y + b.y) / 2 + 0.02f;
  // The depth compared is a sum over three corners of a triangle, here equal to three times that
  // of one corner.
  float candidate = 3.0f * a.depth;
  struct Case {
    // A negative best means that nothing is picked yet. An equal depth does not replace the best,
    // so the candidate must be strictly smaller.
    float best;
    int picked;
  } cases[] = {{-1.0f, 1}, {candidate, 0}, {candidate * 1.001f, 1}, {candidate * 0.999f, 0}};
  for (const Case& c : cases) {
    TerrainBatches().ResetBatchCount();
    // The cell starts at -1, -1 and the kind at 7, so a pick left from the case before cannot pass
    // for a new one.
    TerrainPick = {1, c.best, -1, -1, 7};
    Run();
    EXPECT_EQ(TerrainPick.x == 36 && TerrainPick.y == 36 && TerrainPick.kind == 0, c.picked != 0) << c.best;
    EXPECT_EQ(TerrainPick.bestDepth, c.picked ? candidate : c.best) << c.best;
  }
}

// Moves the visible rectangle to vertices x0..x1, y0..y1 with dry records, no words but `links`
// (cell, link bits 4-7), and the view centred on it.
void MoveRectangle(TestTerrain& t, int x0, int x1, int y0, int y1, const std::vector<std::array<int, 3>>& links) {
  for (uint32_t& w : t.world.cellWords) w = 0;
  for (const auto& l : links) t.world.cellWords[vt_test::FakeWorldInputs::Index(l[0], l[1])] = uint32_t(l[2]) << 4;
  // Both ends of the rectangle are included: x 0..3 and y 100..102 give w = 4 and n = 12. Records,
  // light and screen vertices must all have this size, as they share the index k.
  int w = x1 - x0 + 1, n = w * (y1 - y0 + 1);
  VisibleRect = {x0, x1, y0, y1};
  TerrainVertexState.records.SetSize(n);
  TerrainVertexState.count = n;
  TerrainVertexState.rowStride = w;
  TerrainLight.SetSize(n);
  TerrainScreenVertices.SetSize(n);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int k = (y - y0) * w + x - x0;
      TerrainVertexFlag(x, y) = kVertexVisibleDry;
      TerrainVertexState.records[k] = {{0.0f, 0.0f, 0.0f}, 1.0f, 0, 200.0f, 10.0f};
      TerrainLight[k] = {0.5f, 0.6f, 0.4f};
    }
  // Takes the address of the records, so it has to come after SetSize, which may move them.
  PublishedTerrainRect = {y1 - y0 + 1, w, TerrainVertexState.records.GetData(), y1, y0, x1, x0};
  // Shifts the centre to the origin: x 0..3 gives -1.5 and y 100..102 gives -101.
  viewMatrix[12] = -(x0 + x1) / 2.0f;
  viewMatrix[13] = -(y0 + y1) / 2.0f;
}

TEST_F(TerrainOverlayTest, ArrowMasksAtTheMapEdgeTreatOffMapNeighboursAsNoLink) {
  struct Case {
    const char* name;
    int x0, x1;
    std::vector<std::array<int, 3>> links;
    // A multiset, because two cells may draw the same frame, as in the left case with 1 twice; the
    // order of the quads does not matter.
    std::multiset<int> frames;
  } cases[] = {
      // Cell (0, 101)'s down-left neighbour is off the map: the row above's last cell, linked
      // every way, must not be read in its place.
      {"left", 0, 3, {{0, 101, 1}, {255, 100, 15}, {255, 101, 15}}, {1, 1}},
      // The last column of cells links to the map's last vertex column, which is on the map.
      {"right", 252, 255, {{255, 100, 2}, {255, 101, 4}}, {6}},
  };
  for (const Case& c : cases) {
    MoveRectangle(terrain, c.x0, c.x1, 100, 102, c.links);
    TerrainBatches().ResetBatchCount();
    Run();
    std::multiset<int> frames;
    for (const Quad& q : Quads(terrain.arrows.get())) frames.insert(q.frame);
    EXPECT_EQ(frames, c.frames) << c.name;
    // Four by three vertices enclose 3 x 2 = 6 cells, each with its ground quad even at the map
    // edge.
    EXPECT_EQ(Quads(terrain.ground.get()).size(), 6u) << c.name;
  }
}

}  // namespace
