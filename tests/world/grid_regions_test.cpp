// Grid regions: the regions of a block per movement class, their anchors, the cap on region
// numbers, the links between neighbouring blocks and their tear-down on a rebuild.
#include "world/grid_regions.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/world/grid_fixture.h"
#include "tests/world/world_fixture.h"

namespace {

using vt_test::FillCells;
using vt_test::GridTest;

class GridRegions : public GridTest {};

const CGridRect kWholeGrid{0, 0, 256, 256};

TEST_F(GridRegions, AUniformBlockGivesOneRegionOfClassZeroAndOneOfClassOne) {
  FillCells({16, 32, 32, 48}, 0, true);
  ASSERT_EQ(BuildBlockRegions(1, 2, 0), 1);
  CRegionList& list = RegionLists[0][2][1];
  ASSERT_EQ(list.GetSize(), 2);
  const uint8_t flags[2] = {0x80, 0x82};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]->flags, flags[i]);
    EXPECT_EQ(list[i]->anchorX, 24);
    EXPECT_EQ(list[i]->anchorY, 40);
    EXPECT_EQ(list[i]->rect, (CGridRect{16, 32, 32, 48}));
    EXPECT_EQ(list[i]->GetRefCount(), 1);
    EXPECT_EQ(list[i]->links.GetSize(), 0);
  }
  EXPECT_EQ(RegionPlanes[0][47][31], 1);
  EXPECT_EQ(RegionPlanes[1][32][16], 2);
  EXPECT_EQ(RegionPlanes[0][48][31], 0) << "the next block is left alone";
}

// A cell of layer kind 4 starts a region only when one of its moves is open.
TEST_F(GridRegions, ALayerKindFourCellNeedsAnOpenMove) {
  struct Case {
    bool linkOpen;
    int regions;
  } cases[] = {{false, 0}, {true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linkOpen);
    FillCells({0, 0, 16, 16}, 11, false);
    CellWordTable[3][3] = uint32_t{4} << LayerKindShift(0);  // kind 0, no links
    if (c.linkOpen) CellWordTable[3][3] |= LinkBit(0, 0);
    BuildBlockRegions(0, 0, 0);
    EXPECT_EQ(RegionLists[0][0][0].GetSize(), c.regions);
  }
}

TEST_F(GridRegions, NumbersStopAt255AndLaterCellsStayInNone) {
  // No links: every cell is a region of its own. Kinds 0 and 8 alternate, so class 0 takes the
  // 128 cells of kind 0 and class 1 the first 127 cells of the block.
  FillCells({0, 0, 16, 16}, 0, false);
  for (int y = 0; y < 16; ++y) {
    for (int x = (y + 1) & 1; x < 16; x += 2) CellWordTable[y][x] |= 8;
  }
  BuildBlockRegions(0, 0, 0);
  CRegionList& list = RegionLists[0][0][0];
  ASSERT_EQ(list.GetSize(), 255);
  EXPECT_EQ(list[127]->MovementClass(), 0);
  EXPECT_EQ(list[128]->MovementClass(), 1);
  EXPECT_EQ(list[254]->MovementClass(), 1);
  EXPECT_EQ(RegionPlanes[1][7][14], 255);
  EXPECT_EQ(RegionPlanes[1][7][15], 0);
  EXPECT_EQ(RegionPlanes[1][15][15], 0);
}

TEST_F(GridRegions, AFullPoolStartsNoRegion) {
  FillCells({0, 0, 16, 16}, 0, true);
  std::vector<void*> taken;
  while (void* slot = PoolOf<CGridRegion>().TryAlloc(sizeof(CGridRegion))) taken.push_back(slot);
  BuildBlockRegions(0, 0, 0);
  EXPECT_EQ(RegionLists[0][0][0].GetSize(), 0);
  EXPECT_EQ(RegionPlanes[0][8][8], 0);
  PoolOf<CGridRegion>().Free(taken.back());
  taken.pop_back();
  BuildBlockRegions(0, 0, 0);
  EXPECT_EQ(RegionLists[0][0][0].GetSize(), 1) << "one slot, one region";
  ReleaseRegionLists();
  for (void* slot : taken) PoolOf<CGridRegion>().Free(slot);
}

TEST_F(GridRegions, LinksJoinRegionsOfTheSameClassOnly) {
  // Block (0, 0) walkable by classes 0 and 1, block (1, 0) by classes 1 and 2.
  FillCells({0, 0, 16, 16}, 0, true);
  FillCells({16, 0, 32, 16}, 8, true);
  RebuildWorldRegions({0, 0, 32, 16}, {0, 0, 32, 16}, 0);
  CRegionList& left = RegionLists[0][0][0];
  CRegionList& right = RegionLists[0][0][1];
  ASSERT_EQ(left.GetSize(), 2);
  ASSERT_EQ(right.GetSize(), 2);
  EXPECT_EQ(left[0]->links.GetSize(), 0) << "class 0 has no neighbour of its class";
  EXPECT_EQ(right[1]->links.GetSize(), 0) << "class 2 has none either";
  ASSERT_EQ(left[1]->links.GetSize(), 1);
  EXPECT_EQ(left[1]->links[0], right[0]);
  // From (24, 8) to (8, 8): eight steps onto kind 8 (6 each) then eight onto kind 0 (4 each).
  EXPECT_EQ(left[1]->linkCosts[0], 8 * 6 + 8 * 4);
  ASSERT_EQ(right[0]->links.GetSize(), 1);
  EXPECT_EQ(right[0]->links[0], left[1]);
  EXPECT_EQ(right[0]->GetRefCount(), 2);
}

TEST_F(GridRegions, ARebuiltBlockIsTornDownAndRelinkedBySameRebuild) {
  FillCells({0, 0, 48, 16}, 0, true);
  const CGridRect area{0, 0, 48, 16};
  RebuildWorldRegions(area, area, 0);
  CGridRegion* held = RegionLists[0][0][1][0];
  held->AddRef();  // a route holds it
  CGridRegion* left = RegionLists[0][0][0][0];
  ASSERT_EQ(held->links.GetSize(), 2);

  RebuildWorldRegions(area, {20, 4, 24, 8}, 0);
  EXPECT_EQ(held->flags & kRegionBuilt, 0);
  EXPECT_EQ(held->links.GetSize(), 0);
  EXPECT_EQ(held->GetRefCount(), 1);
  CGridRegion* rebuilt = RegionLists[0][0][1][0];
  EXPECT_NE(rebuilt, held);
  ASSERT_EQ(left->links.GetSize(), 1);
  EXPECT_EQ(left->links[0], rebuilt);
  EXPECT_EQ(RegionLists[0][0][2][0]->links.GetSize(), 1) << "the right neighbour is relinked too";
  EXPECT_EQ(rebuilt->links.GetSize(), 2);
  ReleaseRefCounted(held);
}

TEST_F(GridRegions, LinkListOperations) {
  FillCells({0, 0, 16, 16}, 0, true);
  FillCells({16, 0, 32, 16}, 0, false);
  FillCells({24, 8, 25, 9}, 0, true);  // one open cell in block (1, 0)
  BuildBlockRegions(0, 0, 0);
  CGridRegion* a = RegionLists[0][0][0][0];
  CGridRegion* b = RegionLists[0][0][0][1];
  CGridRegion* c = new CGridRegion(0, 0, 0, {});
  a->LinkWith(b, 5);
  a->LinkWith(c, 6);
  a->LinkWith(b, 7);
  EXPECT_EQ(a->FindLink(b), 2) << "searched from the end";
  EXPECT_EQ(a->FindLink(c), 1);
  a->RemoveLink(b);
  EXPECT_EQ(a->FindLink(b), 0) << "the first link";
  EXPECT_EQ(a->linkCosts[0], 5);
  EXPECT_EQ(a->FindLink(a), 0) << "absent";
  a->SetLinkClosed(1, 1);
  a->SetLinkClosed(2, 1);  // past the end: nothing
  EXPECT_EQ(a->linkCosts[1], kLinkClosed | 6);
  a->SetLinkClosed(1, 0);
  EXPECT_EQ(a->linkCosts[1], 6);
  a->TearDown();
  EXPECT_EQ(c->links.GetSize(), 0);
  EXPECT_EQ(c->GetRefCount(), 1);
  ReleaseRefCounted(c);
  b->TearDown();
}

// A partial rebuild relinks only pairs with a rebuilt block, so repeated brush strokes do not
// pile up links between the blocks around them.
TEST_F(GridRegions, RepeatedPartialRebuildsKeepTheNeighboursLinkCounts) {
  const CGridRect area{0, 0, 48, 48};
  FillCells(area, 0, true);
  RebuildWorldRegions(area, area, 0);
  auto linkCounts = [] {
    std::vector<int> counts;
    for (int by = 0; by < 3; ++by) {
      for (int bx = 0; bx < 3; ++bx) counts.push_back(RegionLists[0][by][bx][0]->links.GetSize());
    }
    return counts;
  };
  const std::vector<int> full = linkCounts();
  EXPECT_EQ(full, (std::vector<int>{3, 5, 3, 5, 8, 5, 3, 5, 3}));
  for (int i = 0; i < 3; ++i) RebuildWorldRegions(area, {20, 20, 28, 28}, 0);
  EXPECT_EQ(linkCounts(), full);
}

// Deactivating a world empties its blocks' lists through the installed hook; a region a route
// holds outlives it, torn down.
class RegionsOfAWorld : public vt_test::WorldTest {
 protected:
  void TearDown() override {
    ReleaseRegionLists();
    WorldTest::TearDown();
  }
};

TEST_F(RegionsOfAWorld, DeactivateEmptiesTheBlocksAndLeavesAHeldRegionTornDown) {
  WorldHooks().clearBlockRegions = ClearBlockRegions;
  FillCells(world->area, 0, true);
  world->RebuildRegions({16, 16, 48, 48}, 0);
  CGridRegion* held = RegionLists[0][1][1][0];
  held->AddRef();
  ASSERT_GT(held->links.GetSize(), 0);
  world->Deactivate();
  for (int by = 1; by < 5; ++by) {
    for (int bx = 1; bx < 5; ++bx) EXPECT_EQ(RegionLists[0][by][bx].GetSize(), 0);
  }
  EXPECT_EQ(held->flags & kRegionBuilt, 0);
  EXPECT_EQ(held->links.GetSize(), 0);
  EXPECT_EQ(held->GetRefCount(), 1);
  ReleaseRefCounted(held);
}

}  // namespace
