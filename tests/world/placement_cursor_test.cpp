// The placement cursor: the single preview with its footprint and front cell, the level filter,
// the stand-in player of the test, straight and joined runs through their states, the drag
// rectangle, cancelling and resetting, and the highlight styles.
#include "world/placement_cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/frame_state.h"
#include "tests/world/map_fixture.h"
#include "world/game_flow_players.h"
#include "world/highlight_styles.h"
#include "world/placement_hooks.h"
#include "world/player.h"
#include "world/world.h"

namespace {

using vt_test::CFakeModels;
using vt_test::FootprintWord;
using vt_test::MapTest;

// What the hooks were asked, and what they answer.
struct CHookState {
  // One line per hook call, in call order. The tests compare its size to tell a fresh check from
  // an answer the cursor had stored, and clear it where earlier moves would spoil the count.
  std::vector<std::string> calls;
  int testAnswer = 3;
  int joinAnswer = 1;
  int runAnswer = 2;
  std::vector<CArrayPoint> run;  // the run points a check fills in
  // The group the tested object belonged to while the test hook ran, which can differ from its
  // group once the move has returned.
  CPlayerGroup* testedGroup = nullptr;
} g_hooks;

int TestPlacement(CGameObject* object, int x, int y, int level, int rotation, int flags) {
  g_hooks.calls.push_back("test " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(level) +
                          " r" + std::to_string(rotation));
  g_hooks.testedGroup = object->GetPlayer();
  return g_hooks.testAnswer;
}

// Runs may start on even columns.
int JoinStraight(int x, int y, int level, int32_t type) { return x % 2 == 0 ? g_hooks.joinAnswer : 0; }
// Goes by the row where JoinStraight goes by the column, so a mix-up of the two hooks shows in the
// highlights. In the rectangle 20..23 x 20..21 the straight rule accepts columns 20 and 22 of both
// rows, this one the whole of row 20.
int JoinAnySide(int x, int y, int level, int32_t type) { return y % 2 == 0 ? g_hooks.joinAnswer : 0; }

// Shared body of the two run checks. It logs the kind and both end points, then hands back the
// canned points and answer whatever the end points were.
int CheckRun(const char* kind, const CArrayPoint& start, const CArrayPoint& end, CPointArray* run) {
  g_hooks.calls.push_back(std::string(kind) + " " + std::to_string(start.x) + "," + std::to_string(start.y) + "-" +
                          std::to_string(end.x) + "," + std::to_string(end.y));
  // The points replace what the array held, so repeated checks of one array do not pile up points.
  run->SetSize(0);
  for (const CArrayPoint& p : g_hooks.run) run->Add(p);
  return g_hooks.runAnswer;
}
int CheckStraight(const CArrayPoint& s, const CArrayPoint& e, int32_t, CPointArray* run) {
  return CheckRun("straight", s, e, run);
}
int CheckJoined(const CArrayPoint& s, const CArrayPoint& e, int32_t, CPointArray* run) {
  return CheckRun("joined", s, e, run);
}

int g_paused = 0;

// Sets up one world, two session players and the canned hooks around the grid tables. Those
// tables, the hooks and the slots are globals that outlive a test, so SetUp fills them and
// TearDown puts the hooks, slots and game mode back.
class PlacementCursor : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The hook state is global, so answers and calls from the test before would otherwise carry
    // over.
    g_hooks = CHookState();
    g_paused = 0;
    tank = block;
    SetFootprint(FootprintWord({"##..", "##.."}, 0, 0));
    world = new CWorld;
    // The right and bottom edges are exclusive: cells 16 to 79 belong to the area, as the clipping
    // test shows.
    world->area = {16, 16, 80, 80};
    WorldSlots.slots[0] = world;
    WorldSlots.current = world;
    owner = CreateSessionPlayer(0, 0, 0, 16, 0, 0, 0);
    other = CreateSessionPlayer(1, 1, 0, 16, 0, 0, 0);
    ASSERT_NE(owner->GetPart(0), nullptr);
    // A set bit marks a square as unexplored, so zeroed masks mean that everything is explored.
    memset(SquareExploredMasks, 0, sizeof SquareExploredMasks);
    PlayerTable.gameMode = &controller;
    CPlacementHooks& hooks = PlacementHooks();
    hooks.testBuildingPlacement = TestPlacement;
    hooks.canJoinStraight = JoinStraight;
    hooks.canJoinAnySide = JoinAnySide;
    hooks.checkStraightConstructionRun = CheckStraight;
    hooks.checkJoinedConstructionRun = CheckJoined;
    hooks.cameraTunnelFlag = [] { return 0; };
    // Reads the variable when called, so a test can pause and resume halfway through.
    FrameStateSources.isSimulationPaused = [] { return g_paused; };
  }
  void TearDown() override {
    PlacementHooks() = CPlacementHooks();
    FrameStateSources = CFrameStateSources();
    // The controller is a member of the fixture and dies with it, so the global pointer must not
    // outlast the test.
    PlayerTable.gameMode = nullptr;
    RemovePlayers();
    // The slots are emptied before the world is deleted, so no slot points to freed memory.
    WorldSlots = CWorldSlots();
    delete world;
    MapTest::TearDown();
  }

  // Writes the same word to every entry, so the shape stays the same whichever entry is read for a
  // rotation.
  void SetFootprint(uint32_t word) {
    for (uint32_t& f : tank->footprints) f = word;
  }
  CPlayerGroup* Group() const { return owner->GetPart(0); }
  // A cursor of the owner's side with a preview of the tank.
  void ArmSingle(CPlacementCursor& cursor, uint8_t filter = 3) {
    cursor.SetPlayer(Group());
    cursor.SetType(Type("SWIMMER"), filter);
    ASSERT_NE(cursor.preview, nullptr);
  }
  // A cell word holds one five-bit code per level: level 0 in bits 22 to 26, level 1 in bits 27 to
  // 31. Code 0 means no highlight.
  static int Highlight(int x, int y, int level = 0) { return (CellWordTable[y][x] >> (22 + 5 * level)) & 0x1F; }
  // Every highlighted cell as "x,y:code" on the level, rows top to bottom.
  static std::vector<std::string> Highlights(int level = 0) {
    std::vector<std::string> out;
    for (int y = 0; y < kGridCells; ++y)
      for (int x = 0; x < kGridCells; ++x)
        if (int code = Highlight(x, y, level))
          out.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(code));
    return out;
  }
  // One mask entry covers a square of 4 x 4 cells, so hiding a cell hides its neighbours too: (50,
  // 50) falls in entry 12, 12 and takes cells 48 to 51 both ways with it.
  static void Hide(int x, int y, int level = 0) { SquareExploredMasks[level][y >> 2][x >> 2] |= 1; }

  CFakeModels::Model* tank = nullptr;
  CWorld* world = nullptr;
  CPlayer* owner = nullptr;
  CPlayer* other = nullptr;
  CGameController controller;
};

using Cells = std::vector<std::string>;

TEST_F(PlacementCursor, RepeatedMoveWithoutForceAnswersTheLastTestAndWritesNothing) {
  CPlacementCursor cursor;
  ArmSingle(cursor);
  EXPECT_EQ(cursor.MoveTo(30, 30, 0, 0, -1), 1);
  EXPECT_EQ(Highlights(), (Cells{"30,29:11", "30,30:9", "31,30:9", "30,31:9", "31,31:9"}));
  // Whole cell words are compared, so a change to bits outside the highlight codes would be
  // noticed as well.
  std::vector<uint32_t> before(&CellWordTable[0][0], &CellWordTable[0][0] + kGridCells * kGridCells);
  EXPECT_EQ(cursor.MoveTo(30, 30, 0, 0, -1), 3) << "the stored result";
  std::vector<uint32_t> after(&CellWordTable[0][0], &CellWordTable[0][0] + kGridCells * kGridCells);
  EXPECT_EQ(before, after);
  EXPECT_EQ(g_hooks.calls.size(), 1u);
  // Forced, the same cell is tested again; a failing test shows code 6.
  g_hooks.testAnswer = 0;
  EXPECT_EQ(cursor.MoveTo(30, 30, 0, 1, -1), 0);
  EXPECT_EQ(Highlight(30, 30), 6);
  EXPECT_EQ(g_hooks.calls.size(), 2u);
  // Moving on clears the old footprint.
  g_hooks.testAnswer = 7;
  cursor.MoveTo(40, 40, 0, 0, -1);
  EXPECT_EQ(Highlight(30, 30), 0);
  EXPECT_EQ(Highlight(40, 40), 6) << "a result beyond 3 shows as a failure";
}

TEST_F(PlacementCursor, TheLevelFilterDecidesHighlightsAndAnswer) {
  // The filter is a bit mask with one bit per level: 1 admits level 0, 2 admits level 1 and 3
  // both. Filter 4 has neither bit, so it acts like 0 here. A level that is filtered out still
  // gets tested and its result stored, but nothing is drawn and the move answers 0.
  struct Case {
    uint8_t filter;
    int level;
    bool drawn;
  } cases[] = {{1, 0, true}, {1, 1, false}, {2, 1, true}, {2, 0, false}, {3, 1, true}, {0, 0, false}, {4, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("filter " + std::to_string(c.filter) + " level " + std::to_string(c.level));
    CPlacementCursor cursor;
    ArmSingle(cursor, c.filter);
    g_hooks.calls.clear();
    EXPECT_EQ(cursor.MoveTo(30, 30, c.level, 0, -1), c.drawn ? 1 : 0);
    EXPECT_EQ(g_hooks.calls.size(), 1u) << "tested either way";
    EXPECT_EQ(cursor.result, 3);
    EXPECT_EQ(Highlight(30, 30, c.level), c.drawn ? 9 : 0);
    // The grid is shared by the cases, so highlights left here would show up in the next one.
    cursor.Cancel();
  }
}

TEST_F(PlacementCursor, FootprintAndFrontCellStayInsideTheArea) {
  CPlacementCursor cursor;
  ArmSingle(cursor);
  // The footprint would cover columns 15 and 16. Column 15 is cut off and the front cell sits
  // above the column that remains, at (16, 39).
  cursor.MoveTo(15, 40, 0, 0, -1);  // column 15 lies left of the area
  EXPECT_EQ(Highlights(), (Cells{"16,39:11", "16,40:9", "16,41:9"}));
  cursor.MoveTo(40, 16, 0, 0, -1);  // the front row lies above it
  EXPECT_EQ(Highlights(), (Cells{"40,16:9", "41,16:9", "40,17:9", "41,17:9"}));
  cursor.MoveTo(10, 40, 0, 0, -1);  // wholly outside
  EXPECT_TRUE(Highlights().empty());
}

TEST_F(PlacementCursor, FrontCellsOfWideAndNarrowFootprintsForEachRotation) {
  // The front cell lies just outside the side faced: above, right, below, left for rotations 0 to
  // 3. On a side of even length, rotations 0 and 1 take the lower middle cell and 2 and 3 the
  // higher one: four cells from column 40 give 41 for rotation 0 and 42 for rotation 2.
  struct Case {
    const char* rows[2];
    int rotation;
    int x, y;
  } cases[] = {
      {{"####", "####"}, 0, 41, 39}, {{"####", "####"}, 1, 44, 40}, {{"####", "####"}, 2, 42, 42},
      {{"####", "####"}, 3, 39, 41}, {{"##..", "##.."}, 0, 40, 39}, {{"##..", "##.."}, 1, 42, 40},
      {{"##..", "##.."}, 2, 41, 42}, {{"##..", "##.."}, 3, 39, 41}, {{"###.", "###."}, 0, 41, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rows[0]) + " rotation " + std::to_string(c.rotation));
    SetFootprint(FootprintWord({c.rows[0], c.rows[1]}, 0, 0));
    CPlacementCursor cursor;
    ArmSingle(cursor);
    cursor.rotation = c.rotation;
    // The rotation was written directly instead of through Rotate, so the move is forced to make
    // sure it is tested with that value.
    cursor.MoveTo(40, 40, 0, 1, -1);
    EXPECT_EQ(Highlight(c.x, c.y), 11 + c.rotation);
    cursor.Cancel();
    EXPECT_TRUE(Highlights().empty());
  }
}

TEST_F(PlacementCursor, FourTurnsComeBackToTheFirstRotationTestingEachTime) {
  CPlacementCursor cursor;
  ArmSingle(cursor);
  cursor.MoveTo(40, 40, 0, 0, -1);
  g_hooks.calls.clear();
  // Each turn tests again at the unchanged cell, and the rotation wraps from 3 to 0.
  for (int i = 0; i < 4; ++i) cursor.Rotate();
  EXPECT_EQ(g_hooks.calls, (std::vector<std::string>{"test 40,40,0 r1", "test 40,40,0 r2", "test 40,40,0 r3",
                                                      "test 40,40,0 r0"}));
  EXPECT_EQ(cursor.rotation, 0);
  EXPECT_EQ(Highlight(40, 39), 11) << "only the last front cell is shown";
  EXPECT_EQ(Highlight(42, 40), 0);
  // Outside single mode turning does nothing.
  CPlacementCursor line;
  line.BeginLine(Type("SWIMMER"), 3);
  line.Rotate();
  EXPECT_EQ(line.rotation, 0);
}

TEST_F(PlacementCursor, UnexploredCellsFailAndTheStandInPlayerIsGivenBack) {
  CPlacementCursor cursor;
  ArmSingle(cursor);
  Hide(50, 50);
  g_hooks.calls.clear();
  // The explored check comes before the hook: the cell is shown as a failure, code 6, although the
  // hook would have answered 3.
  EXPECT_EQ(cursor.MoveTo(50, 50, 0, 0, -1), 0);
  EXPECT_TRUE(g_hooks.calls.empty()) << "an unexplored cell is not tested";
  EXPECT_EQ(Highlight(50, 50), 6);

  EXPECT_EQ(cursor.MoveTo(30, 30, 0, 0, 1), 1);
  EXPECT_EQ(g_hooks.testedGroup, other->GetPart(0)) << "player 1's group stands in";
  EXPECT_EQ(cursor.preview->GetPlayer(), Group()) << "and the preview's own comes back";
  cursor.MoveTo(31, 31, 0, 0, 7);  // no player 7: the preview's own group
  EXPECT_EQ(g_hooks.testedGroup, Group());
}

TEST_F(PlacementCursor, FailedCreationAndRefusedClicks) {
  CPlacementCursor cursor;
  cursor.SetPlayer(Group());
  // An invalid type still enters single mode, only without a preview, so a move in that state has
  // to cope with there being none.
  cursor.SetType(-1, 3);
  EXPECT_EQ(cursor.state, eCursorSingle);
  EXPECT_EQ(cursor.preview, nullptr);
  EXPECT_EQ(cursor.MoveTo(30, 30, 0, 0, -1), 0);
  EXPECT_TRUE(Highlights().empty());

  ArmSingle(cursor);
  g_hooks.testAnswer = 0;
  cursor.MoveTo(30, 30, 0, 0, -1);
  // A click goes by the result of the last move. A refusal keeps the state, the preview and the
  // highlights, so the player can move on and try again.
  EXPECT_EQ(cursor.OnMouse(30, 30, 0), 0) << "refused";
  EXPECT_EQ(cursor.state, eCursorSingle);
  EXPECT_NE(cursor.preview, nullptr);
  EXPECT_EQ(Highlight(30, 30), 6);

  g_hooks.testAnswer = 2;
  cursor.MoveTo(30, 30, 0, 1, -1);
  cursor.rotation = 0;
  // Any result from 1 to 3 counts as placeable, and 2 is enough here. Accepting frees the preview
  // and clears the grid, while type, cell and rotation stay readable for TakePlacement.
  EXPECT_EQ(cursor.OnMouse(30, 30, 0), 1);
  EXPECT_EQ(cursor.state, eCursorIdle);
  EXPECT_EQ(cursor.preview, nullptr);
  EXPECT_TRUE(Highlights().empty());
  // Starts at -1 so that an output left unwritten could not pass for rotation 0.
  int32_t placedType = 0, turned = -1;
  CArrayPoint at{};
  cursor.TakePlacement(&placedType, &at, &turned);
  EXPECT_EQ(placedType, Type("SWIMMER"));
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(turned, 0);
  EXPECT_EQ(cursor.OnMouse(1, 1, 0), 1) << "nothing armed";
}

TEST_F(PlacementCursor, RunsGoFromArmedToDraggingToDone) {
  struct Case {
    bool joined;
    Cells startCells;  // the drag rectangle 20..23 x 20..21
    const char* check;
  } cases[] = {
      {false, {"20,20:22", "22,20:22", "20,21:22", "22,21:22"}, "straight 20,21-25,21"},
      {true, {"20,20:22", "21,20:22", "22,20:22", "23,20:22"}, "joined 20,21-25,21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined ? "joined" : "straight");
    // The corners are given in reverse order, and the rectangle still comes out as 20..23 x
    // 20..21.
    controller.SetDragRectCorners(23, 21, 20, 20);
    CPlacementCursor cursor;
    cursor.SetPlayer(Group());
    if (c.joined) cursor.BeginArea(Type("SWIMMER"), 1);
    else cursor.BeginLine(Type("SWIMMER"), 1);
    EXPECT_EQ(cursor.state, c.joined ? eCursorJoinedArmed : eCursorStraightArmed);
    EXPECT_EQ(cursor.startPoint.z, 0);
    EXPECT_EQ(Highlights(), c.startCells);
    EXPECT_EQ(cursor.option1, 1);

    // Armed, a move answers whether a run may start and changes no highlight.
    EXPECT_EQ(cursor.MoveTo(20, 21, 0, 0, -1), c.joined ? 0 : 1);
    EXPECT_EQ(Highlights(), c.startCells);
    // The first click answers 0 because the run is begun, not finished. It starts the drag even in
    // the joined case, where the move before answered 0 for odd row 21.
    EXPECT_EQ(cursor.OnMouse(20, 21, 0), 0);
    EXPECT_EQ(cursor.state, c.joined ? eCursorJoinedDragging : eCursorStraightDragging);
    EXPECT_TRUE(Highlights().empty()) << "the start highlights go";

    g_hooks.calls.clear();
    // The z of a run point picks its highlight: 2 gives code 22, 1 gives 23, and 0 or the
    // out-of-range 5 gives 24.
    g_hooks.run = {{20, 21, 2}, {21, 21, 1}, {22, 21, 0}, {23, 21, 5}};
    Hide(25, 21);  // the square of 24..27 x 20..23: the end cell is unexplored
    EXPECT_EQ(cursor.MoveTo(25, 21, 0, 0, -1), 0) << "an unexplored end fails whatever the check said";
    EXPECT_EQ(g_hooks.calls, (std::vector<std::string>{c.check}));
    EXPECT_EQ(Highlights(), (Cells{"20,21:22", "21,21:23", "22,21:24", "23,21:24"}));
    memset(SquareExploredMasks, 0, sizeof SquareExploredMasks);
    // The end cell has not changed, so without force the stored failure would come back instead of
    // a new check against the cleared masks.
    EXPECT_EQ(cursor.MoveTo(25, 21, 0, 1, -1), 2);
    EXPECT_EQ(cursor.MoveTo(25, 21, 0, 0, -1), 2) << "the end point is the reference while dragging";
    // One call for the first move and one for the forced one; the unforced repeat added none.
    EXPECT_EQ(g_hooks.calls.size(), 2u);

    EXPECT_EQ(cursor.OnMouse(25, 21, 0), 1);
    EXPECT_EQ(cursor.state, eCursorIdle);
    EXPECT_TRUE(Highlights().empty());
    CArrayPoint start{}, end{};
    cursor.GetDragPoints(&start, &end);
    EXPECT_EQ(start.x, 20);
    EXPECT_EQ(end.x, 25);
    int32_t placedType = 0, turned = -1;
    // Set to a non-zero value so that the 0 read back must come from the run rule and not from the
    // field.
    cursor.rotation = 2;
    cursor.TakePlacement(&placedType, &start, &turned);
    EXPECT_EQ(turned, 0) << "runs have no rotation";
    EXPECT_EQ(cursor.MoveTo(30, 30, 0, 0, -1), 0) << "an idle run cursor tests nothing";
    EXPECT_EQ(g_hooks.calls.size(), 2u);
  }
}

TEST_F(PlacementCursor, WithoutRunChecksNoRunStartsOrIsBuilt) {
  PlacementHooks().canJoinStraight = nullptr;
  PlacementHooks().checkStraightConstructionRun = nullptr;
  controller.SetDragRectCorners(20, 20, 23, 23);
  CPlacementCursor cursor;
  cursor.SetPlayer(Group());
  cursor.BeginLine(Type("SWIMMER"), 1);
  EXPECT_TRUE(Highlights().empty());
  EXPECT_EQ(cursor.MoveTo(20, 20, 0, 0, -1), 0);
  cursor.OnMouse(20, 20, 0);
  // A stale point is planted so that the emptying can be seen: with no check installed, a move
  // must still drop the points of an earlier run.
  cursor.runPoints.Add({1, 1, 2});
  EXPECT_EQ(cursor.MoveTo(24, 20, 0, 0, -1), 0);
  EXPECT_EQ(cursor.runPoints.GetSize(), 0);
}

TEST_F(PlacementCursor, ArmingChoosesTheLevelByTheView) {
  struct Case {
    // Level 0 is chosen just when the hook exists and answers 0; a missing hook, -1 and 1 all lead
    // to level 1.
    int (*tunnel)();
    int level;
  } cases[] = {
      {nullptr, 1},                // no view
      {[] { return -1; }, 1},      // none active
      {[] { return 1; }, 1},       // tunnel view
      {[] { return 0; }, 0},
  };
  for (const Case& c : cases) {
    PlacementHooks().cameraTunnelFlag = c.tunnel;
    CPlacementCursor cursor;
    cursor.BeginArea(Type("SWIMMER"), 3);
    EXPECT_EQ(cursor.startPoint.z, c.level);
  }
}

TEST_F(PlacementCursor, StartHighlightsFollowTheDragRectangleOnlyWhileArmed) {
  controller.SetDragRectCorners(20, 20, 21, 20);
  CPlacementCursor cursor;
  cursor.SetPlayer(Group());
  cursor.BeginLine(Type("SWIMMER"), 1);
  EXPECT_EQ(Highlights(), (Cells{"20,20:22"}));
  controller.SetDragRectCorners(30, 30, 30, 31);
  // The first tick uses up the count of 1 and leaves the old highlights; the second follows the
  // rectangle to column 30.
  cursor.delayCounter = 1;
  cursor.Tick();
  EXPECT_EQ(Highlights(), (Cells{"20,20:22"})) << "the delay counter holds the tick";
  cursor.Tick();
  EXPECT_EQ(Highlights(), (Cells{"30,30:22", "30,31:22"}));

  // While paused the move follows it too.
  controller.SetDragRectCorners(40, 40, 40, 40);
  cursor.MoveTo(50, 50, 0, 0, -1);
  EXPECT_EQ(Highlights(), (Cells{"30,30:22", "30,31:22"}));
  g_paused = 1;
  // Goes to a different cell than the move before, so the pause is tested with a real move and not
  // a repeat.
  cursor.MoveTo(51, 50, 0, 0, -1);
  EXPECT_EQ(Highlights(), (Cells{"40,40:22"}));

  cursor.OnMouse(40, 40, 0);
  controller.SetDragRectCorners(60, 60, 60, 60);
  cursor.Tick();
  EXPECT_TRUE(Highlights().empty()) << "dragging, the rectangle is not followed";

  // Without a game mode the rectangle is empty.
  PlayerTable.gameMode = nullptr;
  CPlacementCursor lone;
  lone.BeginLine(Type("SWIMMER"), 1);
  EXPECT_TRUE(Highlights().empty());
  // An empty rectangle is expressed as left greater than right, so loops from left to right run
  // zero times.
  EXPECT_GT(lone.highlightRect[0], lone.highlightRect[2]);
}

TEST_F(PlacementCursor, DragRectangleIsNormalisedAndClippedToTheWorld) {
  int32_t rect[4];
  // Sorting gives columns 30 to 90 and rows 10 to 40. Clipping to the area 16..79 then leaves 30
  // to 79 and 16 to 40, with both ends inclusive.
  controller.SetDragRectCorners(90, 10, 30, 40);
  controller.GetDragRect(rect);
  EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{30, 16, 79, 40}));
  controller.SetDragRectCorners(-1, -1, -2, -2);  // none
  controller.GetDragRect(rect);
  EXPECT_GT(rect[0], rect[2]);
}

TEST_F(PlacementCursor, CancelClearsTheHighlightsOfEveryState) {
  controller.SetDragRectCorners(20, 20, 23, 20);
  g_hooks.run = {{30, 30, 2}, {31, 30, 1}};
  for (int state : {eCursorIdle, eCursorSingle, eCursorStraightArmed, eCursorStraightDragging, eCursorJoinedArmed,
                    eCursorJoinedDragging}) {
    SCOPED_TRACE("state " + std::to_string(state));
    CPlacementCursor cursor;
    cursor.SetPlayer(Group());
    if (state == eCursorSingle) {
      ArmSingle(cursor);
      cursor.MoveTo(40, 40, 0, 0, -1);
    } else if (state != eCursorIdle) {
      // Relies on the order of the enum: the joined states come after the straight ones.
      bool joined = state >= eCursorJoinedArmed;
      if (joined) cursor.BeginArea(Type("SWIMMER"), 1);
      else cursor.BeginLine(Type("SWIMMER"), 1);
      if (state == eCursorStraightDragging || state == eCursorJoinedDragging) {
        cursor.OnMouse(30, 30, 0);
        // The click that starts the drag clears the start highlights, so a move is needed to draw
        // run points that Cancel can then clear.
        cursor.MoveTo(31, 30, 0, 0, -1);
      }
    }
    ASSERT_EQ(cursor.state, state);
    // Makes sure there is something to clear in every state but idle; otherwise the check after
    // Cancel would prove nothing.
    EXPECT_EQ(Highlights().empty(), state == eCursorIdle);
    cursor.Cancel();
    EXPECT_EQ(cursor.state, eCursorIdle);
    EXPECT_TRUE(Highlights().empty());
    EXPECT_EQ(cursor.preview, nullptr);
  }
}

TEST_F(PlacementCursor, ResetAndDropWorldReleaseThePreview) {
  // The preview can outlive single mode, so Reset has to release it whatever the state: single,
  // straight armed, or idle.
  for (int armed = 0; armed < 3; ++armed) {
    CPlacementCursor cursor;
    ArmSingle(cursor);
    if (armed == 1) cursor.BeginLine(Type("SWIMMER"), 1);  // arming keeps the preview
    if (armed == 2) cursor.state = eCursorIdle;        // idle with a preview
    cursor.Reset();
    EXPECT_EQ(cursor.state, eCursorIdle);
    EXPECT_EQ(cursor.preview, nullptr) << armed;
  }
  CPlacementCursor cursor;
  ArmSingle(cursor);
  cursor.MoveTo(40, 40, 0, 0, -1);
  auto* elsewhere = new CWorld;
  cursor.DropWorld(elsewhere);
  delete elsewhere;
  EXPECT_NE(cursor.preview, nullptr) << "another world's going leaves it";
  // Unlike Cancel, this drops the preview and goes idle without touching the grid. The world
  // itself still belongs to the fixture, which deletes it in TearDown.
  cursor.DropWorld(world);
  EXPECT_EQ(cursor.preview, nullptr);
  EXPECT_EQ(cursor.state, eCursorIdle);
  EXPECT_FALSE(Highlights().empty()) << "highlights are left";
}

TEST_F(PlacementCursor, PlayerCentresTheIdleCursorAndStylesAreWritten) {
  // A marker value, so that entries the constructor leaves alone can be told from those it writes.
  // Entries 24 and 31 keep it.
  for (uint32_t& style : HighlightStyleTable) style = 0xAA;
  CPlacementCursor cursor;
  EXPECT_EQ(HighlightStyleTable[24], 0xAAu);
  EXPECT_EQ(HighlightStyleTable[31], 0xAAu);
  const uint32_t expected[] = {0, 1, 2, 5, 4, 8, 9, 10, 11, 6, 20, 21, 22, 23, 6, 16,
                               17, 18, 19, 14, 15, 24, 25, 26, 0xAA, 13, 27, 63, 61, 3, 7, 0xAA};
  EXPECT_EQ(std::vector<uint32_t>(HighlightStyleTable, HighlightStyleTable + 32),
            std::vector<uint32_t>(expected, expected + 32));
  EXPECT_EQ(cursor.type, -1);
  EXPECT_EQ(cursor.option2, 1);

  // The odd width tests the rounding: (16 + 81) / 2 gives column 48, and (16 + 48) / 2 gives row
  // 32.
  world->area = {16, 16, 81, 48};
  cursor.SetPlayer(Group());
  EXPECT_EQ(cursor.startPoint.x, 48);
  EXPECT_EQ(cursor.startPoint.y, 32);
  cursor.BeginLine(Type("SWIMMER"), 1);
  cursor.SetPlayer(Group());
  EXPECT_EQ(cursor.startPoint.x, 48) << "not idle: the start stays";
}

TEST(PositionAccessors, HeightDropsTheLevelBits) {
  // The height keeps the low 13 bits: 0x3ABC has bit 13 set, and dropping it leaves 0x1ABC.
  const CPosition p{0x1234, 0x5678, 0x3ABC};
  EXPECT_EQ(GetPositionX(p), 0x1234);
  EXPECT_EQ(GetPositionY(p), 0x5678);
  EXPECT_EQ(GetPositionHeight(p), 0x1ABC);
}

}  // namespace
