// The support test, the single-cell join rules, bank heights and the far bank tests of
// construction runs, and the plateau test of building placement.
#include "objects/constructions/construction_rules.h"

#include <algorithm>
#include <cstdlib>

#include "objects/constructions/construction_terrain.h"
#include "world/param_records.h"
#include "world/placement_hooks.h"
#include "world/world_console.h"

namespace {

// Decides from terrain kinds, point heights and existing pieces where a construction run may
// start, how high its deck lies and whether a cell or pair can be its far bank. Support tests look
// at a cell, the next cell along the run and, on a bank, the cell behind it. The bank functions
// then measure an edge height and an inland height, and the far bank tests measure the same from
// the opposite direction and reconcile both ends. A separate test finds a common height for a
// building's ground. Nothing is kept between calls, and the placement cursor reaches the checks
// through installed hooks.
struct CStep {
  int dx, dy;
};

// The opposite of each step leads to the cell behind, which the support tests check for land.
CStep StepOf(SupportDirection direction) {
  switch (direction) {
    case SupportDirection::eSouth: return {0, 1};
    case SupportDirection::eNorth: return {0, -1};
    case SupportDirection::eEast: return {1, 0};
    default: return {-1, 0};
  }
}

// The next cell holds a floating piece, or is open water or shore.
bool FloatingCanContinueTo(int x, int y) {
  if (CellKindAt(x, y) == kCellKindPassive) return IsFloatingPiece(PieceAt(x, y).get());
  return (IsWaterKind(CellKindAt(x, y)) || IsShoreKind(CellKindAt(x, y))) && IsFreeCell(x, y);
}

// A run continues from a floating piece, or starts on a free shore cell that has land behind it.
int FloatingSupport(int x, int y, CStep next) {
  int nx = x + next.dx, ny = y + next.dy;
  int kind = CellKindAt(x, y);
  if (kind == kCellKindPassive) {
    if (!IsFloatingPiece(PieceAt(x, y).get())) return 0;
    return FloatingCanContinueTo(nx, ny) ? 1 : 0;
  }
  // Starting from the shore needs the next cell to be free too, whereas continuing from a piece
  // may lead to another floating piece.
  if (!IsShoreKind(kind) || !IsFreeCell(x, y) || !IsFreeCell(nx, ny)) return 0;
  if (!FloatingCanContinueTo(nx, ny)) return 0;
  return IsLandKind(CellKindAt(x - next.dx, y - next.dy)) ? 1 : 0;
}

int FixedSupport(int x, int y, CStep next, int32_t type) {
  int nx = x + next.dx, ny = y + next.dy;
  int kind = CellKindAt(x, y);
  int nextKind = CellKindAt(nx, ny);
  if (kind == kCellKindPassive) {
    CPieceRef piece = PieceAt(x, y);
    // Only a piece of the same category as the new type can carry the run on.
    if (!piece || !SameCategory(piece.get(), type)) return 0;
    int level = piece->z;
    if ((IsWaterKind(nextKind) || IsShoreKind(nextKind)) && IsFreeCell(nx, ny)) return 1;
    if (nextKind == kCellKindPassive) {
      CPieceRef next = PieceAt(nx, ny);
      // Two existing pieces connect only when they stand at exactly the same height.
      if (next && SameCategory(next.get(), type) && next->z == level) return 1;
    }
    // Over ground, the run goes on only while the free cell ahead lies below the deck.
    return CellHeight(nx, ny) < level && IsFreeCell(nx, ny) ? 1 : 0;
  }
  if (!IsBankKind(kind) || !IsFreeCell(x, y) || !IsFreeCell(nx, ny)) return 0;
  // From a bank, a dry next cell is accepted only for these two kinds and only if it is lower than
  // the bank.
  bool lower = (nextKind == 11 || nextKind == 12) && CellHeight(nx, ny) < CellHeight(x, y);
  if (!IsWaterKind(nextKind) && !IsShoreKind(nextKind) && !lower) return 0;
  // Land must lie behind the bank, opposite to the run's direction.
  return IsLandKind(CellKindAt(x - next.dx, y - next.dy)) ? 1 : 0;
}

bool SupportsRun(int x, int y, int direction, int32_t type, bool floating) {
  return CanSupportRun(x, y, static_cast<SupportDirection>(direction), type, floating) != 0;
}

// The water level of the first of the cell's four corner points whose water lies above its
// ground, or -1.
int WaterAboveGround(int x, int y) {
  static constexpr CStep kCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (CStep c : kCorners) {
    int water = PointWaterLevel(x + c.dx, y + c.dy);
    if (water > PointHeight(x + c.dx, y + c.dy)) return water;
  }
  return -1;
}

// Integer halves round toward zero, so heights 100 and 103 give 101.
int MeanOfTwo(int x0, int y0, int x1, int y1) { return (PointHeight(x0, y0) + PointHeight(x1, y1)) / 2; }

// The mean of three points from (x, y) on by the step.
int MeanOfThree(int x, int y, CStep step) {
  int sum = 0;
  for (int i = 0; i < 3; ++i) sum += PointHeight(x + i * step.dx, y + i * step.dy);
  return sum / 3;
}

// A far bank cell: free, no piece, of the bank kinds (the shore for floating types), with land
// beyond it in the run's direction.
bool QualifiesAsFarBank(int x, int y, bool alongY, int dx, int dy, bool floating) {
  int kind = CellKindAt(x, y);
  if (!IsFreeCell(x, y) || kind == kCellKindPassive) return false;
  // Floating runs must land on shore, fixed ones on a bank kind.
  if (floating ? !IsShoreKind(kind) : !IsBankKind(kind)) return false;
  // Steps one cell further along the run to look for land; only the sign of the run's length
  // matters.
  int bx = x, by = y;
  if (alongY) {
    by += dy < 1 ? -1 : 1;
  } else {
    bx += dx < 1 ? -1 : 1;
  }
  return IsLandKind(CellKindAt(bx, by));
}

// The deck a run takes at a far bank whose edge and inland heights are given.
int FarBankDeck(bool startedOnBridge, int deck, int reference, bool floating, int farDeck, int farReference,
                int* outDeck) {
  // Differences of this size or more are too steep to join; the tests below measure against it or
  // its double.
  const int join = GetJoinDiff();
  if (floating) {
    *outDeck = deck;
    return 1;
  }
  if (startedOnBridge) {
    // A run that started on a bridge cannot change its deck, so the far ground has to fit the
    // existing height.
    if (std::abs(deck - farReference) >= join) return 0;
    *outDeck = deck;
    return 1;
  }
  // Each end may take up less than one join difference, so the two inland heights must be less
  // than two apart.
  if (std::abs(reference - farReference) >= 2 * join) return 0;
  // When both edges lie below the ground behind them, the deck is raised 64 above the higher edge.
  // Edges 200 and 210 with inland heights 260 and 250 give 274, which is accepted if 24 is below
  // the join difference. Otherwise the value is overwritten below.
  if (deck < reference && farDeck < farReference) {
    int hump = std::max(farDeck, deck) + 64;
    *outDeck = hump;
    if (std::abs(hump - reference) < join && std::abs(hump - farReference) < join) return 1;
  }
  // Normally the higher edge sets the deck, unless it is too far from the inland height at the
  // other end; then the mean of the inland heights is used. With a join difference of 100, edges
  // 200 and 300 and inland heights 150 and 280, 300 is 150 away from 150, so the deck is 215.
  int middle = (reference + farReference) / 2;
  if (deck <= farDeck) {
    *outDeck = std::abs(farDeck - reference) >= join ? middle : farDeck;
  } else {
    *outDeck = std::abs(deck - farReference) >= join ? middle : deck;
  }
  return 1;
}

}  // namespace

int CanSupportRun(int x, int y, SupportDirection direction, int32_t type, bool floating) {
  CStep next = StepOf(direction);
  return floating ? FloatingSupport(x, y, next) : FixedSupport(x, y, next, type);
}

int CanJoinStraight(int x, int y, int level, int32_t type) {
  // Runs start only on level 0 and need a known type.
  if (level != 0 || type == -1) return 0;
  bool floating = DescribeRunType(type).floating;
  auto S = [&](int a, int b, int d) { return SupportsRun(a, b, d, type, floating); };
  // The neighbour is sought across the run's direction: along x for south and north, along y for
  // east and west. Both cells must support the same direction.
  if (S(x, y, 0) && (S(x - 1, y, 0) || S(x + 1, y, 0))) return 1;
  if (S(x, y, 1) && (S(x - 1, y, 1) || S(x + 1, y, 1))) return 1;
  if (S(x, y, 2) && (S(x, y - 1, 2) || S(x, y + 1, 2))) return 1;
  if (S(x, y, 3) && (S(x, y - 1, 3) || S(x, y + 1, 3))) return 1;
  return 0;
}

// One supporting direction out of the four is enough, with no neighbour needed.
int CanJoinAnySide(int x, int y, int level, int32_t type) {
  if (level != 0 || type == -1) return 0;
  bool floating = DescribeRunType(type).floating;
  for (int d = 0; d < 4; ++d) {
    if (SupportsRun(x, y, d, type, floating)) return 1;
  }
  return 0;
}

void GetBankHeights(int x, int y, int dx, int dy, bool floating, int* deck, int* reference) {
  if (floating) {
    // Floating decks lie on the water; with no water above the ground, the cell's own point height
    // is used for both results.
    int water = WaterAboveGround(x, y);
    *deck = *reference = water >= 0 ? water : PointHeight(x, y);
    return;
  }
  // The longer axis decides the direction, and a tie counts as y, which matches the choice in
  // IsFarBankSquare.
  if (std::abs(dy) < std::abs(dx)) {
    // Points are taken on the side facing away from the run. For cell 10 the edge is point 10 and
    // inland 9 when heading east, but 11 and 12 when heading west.
    int edge = dx > 0 ? x : x + 1;
    int inland = dx > 0 ? x - 1 : x + 2;
    *deck = MeanOfTwo(edge, y, edge, y + 1);
    *reference = MeanOfTwo(inland, y, inland, y + 1);
  } else {
    int edge = dy > 0 ? y : y + 1;
    int inland = dy > 0 ? y - 1 : y + 2;
    *deck = MeanOfTwo(x, edge, x + 1, edge);
    *reference = MeanOfTwo(x, inland, x + 1, inland);
  }
}

void GetPairBankHeights(int x0, int y0, int x1, int y1, int dx, int dy, bool floating, int* deck,
                        int* reference) {
  if (floating) {
    int water = WaterAboveGround(x0, y0);
    // The second cell is asked for water only if the first has none.
    if (water < 0) water = WaterAboveGround(x1, y1);
    *deck = *reference = water >= 0 ? water : PointHeight(x0, y0);
    return;
  }
  if (y0 == y1) {
    // Two neighbouring cells share their middle point, so three points from the smaller coordinate
    // span the whole side.
    int xa = std::min(x0, x1);
    int edge = dy < 1 ? y0 + 1 : y0;
    int inland = dy < 1 ? y0 + 2 : y0 - 1;
    *deck = MeanOfThree(xa, edge, {1, 0});
    *reference = MeanOfThree(xa, inland, {1, 0});
  } else {
    int ya = std::min(y0, y1);
    int edge = dx < 1 ? x0 + 1 : x0;
    int inland = dx < 1 ? x0 + 2 : x0 - 1;
    *deck = MeanOfThree(edge, ya, {0, 1});
    *reference = MeanOfThree(inland, ya, {0, 1});
  }
}

int IsFarBankSquare(int x, int y, int dx, int dy, bool startedOnBridge, int deck, int reference,
                    bool floating, int* outDeck) {
  bool alongY = std::abs(dy) >= std::abs(dx);
  if (!QualifiesAsFarBank(x, y, alongY, dx, dy, floating)) return 0;
  int farDeck = 0, farReference = 0;
  // The direction is reversed, so the far bank is measured as if a run left from it, and its
  // inland points lie beyond the arrival cell.
  GetBankHeights(x, y, -dx, -dy, floating, &farDeck, &farReference);
  return FarBankDeck(startedOnBridge, deck, reference, floating, farDeck, farReference, outDeck);
}

int IsFarBankPair(int x0, int y0, int x1, int y1, int dx, int dy, bool startedOnBridge, int deck,
                  int reference, bool floating, int* outDeck) {
  // A pair lying side by side in x belongs to a run along y.
  bool alongY = y0 == y1;
  if (!QualifiesAsFarBank(x0, y0, alongY, dx, dy, floating) || !QualifiesAsFarBank(x1, y1, alongY, dx, dy, floating))
    return 0;
  int farDeck = 0, farReference = 0;
  GetPairBankHeights(x0, y0, x1, y1, -dx, -dy, floating, &farDeck, &farReference);
  return FarBankDeck(startedOnBridge, deck, reference, floating, farDeck, farReference, outDeck);
}

namespace {

// One side of the plateau test: the heights it admits and whether two samples in a row agreed.
struct CPlateauSide {
  int lo = -8191;
  int hi = 8191;
  bool flagged = false;
  bool previousAccepted = false;

  // Takes the height b just outside the area and a one point further out. The area's height must
  // lie within join of b and of the slope continued, 2b - a. With b 100, a 80 and join 30 that
  // allows 90 to 130, narrowed further by earlier samples.
  void Sample(int b, int a, int join, bool single) {
    int lo2 = std::max({lo, 2 * b - a - join, b - join});
    int hi2 = std::min({hi, 2 * b - a + join, b + join});
    // A sample that would leave no common height is skipped and the range stays as it was.
    bool accepted = lo2 <= hi2;
    if (accepted) {
      lo = lo2;
      hi = hi2;
      // One agreeing sample is enough only when the side is one cell long; otherwise two in a row
      // are needed.
      if (previousAccepted || single) flagged = true;
    }
    previousAccepted = accepted;
  }
  bool Admits(int height) const { return flagged && lo <= height && height <= hi; }
};

}  // namespace

int FindRectPlateauHeight(int x0, int y0, int x1, int y1, const CGridRect& area, int* height, int* word) {
  *word = 0;
  // The samples reach two points before the area and three past its last cell, so all of these
  // must lie inside the grid area.
  if (x0 - 2 < area.left || y0 - 2 < area.top || x1 + 3 >= area.right || y1 + 3 >= area.bottom) return 0;
  const int join = GetJoinDiff();
  CPlateauSide north, south, west, east;
  for (int x = x0; x <= x1; ++x) {
    // The near and far points step outward on each side; the south and east ones start at +2
    // because +1 is still the edge of the last cell.
    north.Sample(PointHeight(x, y0 - 1), PointHeight(x, y0 - 2), join, x0 == x1);
    south.Sample(PointHeight(x, y1 + 2), PointHeight(x, y1 + 3), join, x0 == x1);
  }
  for (int y = y0; y <= y1; ++y) {
    west.Sample(PointHeight(x0 - 1, y), PointHeight(x0 - 2, y), join, y0 == y1);
    east.Sample(PointHeight(x1 + 2, y), PointHeight(x1 + 3, y), join, y0 == y1);
  }
  if (!north.flagged && !south.flagged && !west.flagged && !east.flagged) return 0;
  // The sum is 64-bit so that large areas cannot overflow it.
  int64_t sum = 0, count = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x, ++count) sum += PointHeight(x, y);
  }
  int mean = count ? static_cast<int>(sum / count) : 0;
  // One side that admits the mean is enough; the height is written only on success.
  if (!north.Admits(mean) && !south.Admits(mean) && !west.Admits(mean) && !east.Admits(mean)) return 0;
  *height = mean;
  return 1;
}

namespace {

// Taking the check as a template argument makes each instance a plain function that fits a hook.
// The deck and top heights are dropped, as the cursor gets only the points and the result.
template <int (*Check)(const CArrayPoint&, const CArrayPoint&, int32_t, CPointArray&, int*, int*)>
int CheckForCursor(const CArrayPoint& start, const CArrayPoint& end, int32_t type, CPointArray* run) {
  int deck = 0, top = 0;
  return Check(start, end, type, *run, &deck, &top);
}

}  // namespace

// The join tests already fit their hooks and are assigned directly; the run checks need the
// adapter.
void InstallConstructionRuleHooks() {
  CPlacementHooks& placement = PlacementHooks();
  placement.canJoinStraight = CanJoinStraight;
  placement.canJoinAnySide = CanJoinAnySide;
  placement.checkStraightConstructionRun = CheckForCursor<CheckStraightConstructionRun>;
  placement.checkJoinedConstructionRun = CheckForCursor<CheckJoinedConstructionRun>;
}
