// The run checks: a dragged line of cells laid out as end pieces, span pieces and cells left
// out, with the deck height of the run.
#include <cstdlib>
#include <utility>

#include "objects/constructions/construction_rules.h"
#include "objects/constructions/construction_terrain.h"
#include "world/cell_line.h"
#include "world/world_console.h"

namespace {

// Points of the traced line keep 16-bit cells; a side cell at -1 reads back as -1.
int CellX(const CArrayPoint& p) { return static_cast<int16_t>(p.x); }
int CellY(const CArrayPoint& p) { return static_cast<int16_t>(p.y); }

bool SameRowOrColumn(const CArrayPoint& a, const CArrayPoint& b) { return a.x == b.x || a.y == b.y; }

void SetStatuses(CPointArray& run, int from, uint16_t status) {
  for (int i = from; i < run.GetSize(); ++i) run[i].z = status;
}

// The state of a run being walked from its start.
struct CRunWalk {
  int32_t type = -1;
  CRunType kind;
  int dx = 0, dy = 0;
  int deck = 0;       // the running deck
  int reference = 0;  // the start bank's inland height
  bool started = false;
  int raiseIndex = -1;

  // The span cell test: 1 when the cell takes a span piece, 0 when the run stops there.
  int Span(const CArrayPoint& p, int index) {
    int x = CellX(p), y = CellY(p);
    if (CellKindAt(x, y) == kCellKindPassive) {
      if (!started) return 0;
      CPieceRef piece = PieceAt(x, y);
      return piece && piece->z == deck && MatchesRunType(piece.get(), type, kind.floating) ? 1 : 0;
    }
    if (!IsFreeCell(x, y)) return 0;
    if (kind.floating) return IsWaterKind(CellKindAt(x, y)) || IsShoreKind(CellKindAt(x, y)) ? 1 : 0;
    int ground = CellHeight(x, y);
    if (ground < deck) return ground > deck - kind.tolerance ? 1 : 0;
    if (started || std::abs(ground - reference) >= GetJoinDiff() - 16) return 0;
    deck = ground + 16;
    if (raiseIndex < 0) raiseIndex = index;
    return 1;
  }

  // Without a far bank the cells from the first raise on are dropped and the start deck holds.
  void EndWithoutFarBank(CPointArray& run, int startDeck, int* outDeck) const {
    if (raiseIndex >= 0) SetStatuses(run, raiseIndex, eRunNotPlaced);
    *outDeck = startDeck;
  }

  int Finish(int deckOut, int* top) const {
    *top = deckOut + (kind.floating ? RunTypeModelHeight(type) : 0);
    return 1;
  }
};

bool Refused(const CArrayPoint& start, const CArrayPoint& end, int32_t type) {
  return start.z != 0 || end.z != 0 || type == -1;
}

CRunWalk BeginWalk(const CArrayPoint& start, const CArrayPoint& end, int32_t type) {
  CRunWalk walk;
  walk.type = type;
  walk.kind = DescribeRunType(type);
  walk.dx = static_cast<int>(end.x) - static_cast<int>(start.x);
  walk.dy = static_cast<int>(end.y) - static_cast<int>(start.y);
  return walk;
}

// A start on an existing piece: it must match, and the run continues at its z.
int StartOnPiece(CRunWalk& walk, const CArrayPoint& p) {
  CPieceRef piece = PieceAt(CellX(p), CellY(p));
  if (!piece || !MatchesRunType(piece.get(), walk.type, walk.kind.floating)) return 0;
  walk.deck = walk.reference = piece->z;
  walk.started = true;
  return 1;
}

SupportDirection StartDirection(int dx, int dy) {
  if (std::abs(dy) < std::abs(dx)) return dx < 1 ? SupportDirection::eWest : SupportDirection::eEast;
  return dy > 0 ? SupportDirection::eSouth : SupportDirection::eNorth;
}

bool Supports(const CArrayPoint& p, SupportDirection d, const CRunWalk& walk) {
  return CanSupportRun(CellX(p), CellY(p), d, walk.type, walk.kind.floating) != 0;
}

// A pair side by side supports the run across it: a row pair toward the run's y, a column pair
// toward its x.
bool PairSupports(const CArrayPoint& a, const CArrayPoint& b, const CRunWalk& walk) {
  SupportDirection d;
  if (a.y == b.y) {
    d = walk.dy < 1 ? SupportDirection::eNorth : SupportDirection::eSouth;
  } else {
    d = walk.dx < 1 ? SupportDirection::eWest : SupportDirection::eEast;
  }
  return Supports(a, d, walk) && Supports(b, d, walk);
}

int TwoCellBand(CPointArray& run, const CRunWalk& walk) {
  const CArrayPoint &p0 = run[0], &p1 = run[1];
  bool column = p0.x == p1.x, row = p0.y == p1.y;
  int passes = 0;
  if (column != row) {
    SupportDirection a = column ? SupportDirection::eEast : SupportDirection::eSouth;
    SupportDirection b = column ? SupportDirection::eWest : SupportDirection::eNorth;
    passes = (Supports(p0, a, walk) && Supports(p1, a, walk)) || (Supports(p0, b, walk) && Supports(p1, b, walk));
  }
  SetStatuses(run, 0, passes ? eRunEnd : eRunNotPlaced);
  return passes;
}

// Puts a start pair across the run (p0 and p1 after it). 0 refuses the run.
int ChooseStartPair(CPointArray& run, const CRunWalk& walk) {
  const int n = run.GetSize();
  if (!SameRowOrColumn(run[0], run[1])) return 0;
  bool a = PairSupports(run[0], run[1], walk);
  int second = 2;
  if (!SameRowOrColumn(run[0], run[2]) && n > 3) second = 3;
  bool b = false;
  if (SameRowOrColumn(run[0], run[second])) {
    b = PairSupports(run[0], run[second], walk);
  } else if (second == 2) {
    return 0;  // the pair tested lies on a diagonal
  }
  if (!a && !b) return 0;
  bool swap = !a;
  if (a && b) {
    bool column = run[0].x == run[second].x;
    swap = column ? std::abs(walk.dy) < std::abs(walk.dx) : std::abs(walk.dx) < std::abs(walk.dy);
  }
  if (swap) std::swap(run[1], run[second]);
  return 1;
}

// q lies beyond the far pair (a, b) on an axis when it is further along the run there.
bool NotBeyond(int d, int a, int b, int q) { return d < 1 ? (a <= q || b <= q) : (q <= a || q <= b); }

// The far pair found at k: a cell of the band left before it moves in front of it.
int PlaceFarPair(CPointArray& run, int k, const CRunWalk& walk) {
  const int n = run.GetSize();
  if (k < n - 2) {
    CArrayPoint q = run[k + 2];
    const CArrayPoint &a = run[k], &b = run[k + 1];
    if (NotBeyond(walk.dy, a.y, b.y, q.y) && NotBeyond(walk.dx, a.x, b.x, q.x)) {
      run.RemoveAt(k + 2);
      q.z = eRunSpan;
      run.InsertAt(k, q);
      ++k;
    }
  }
  run[k].z = run[k + 1].z = eRunEnd;
  SetStatuses(run, k + 2, eRunNotPlaced);
  return k;
}

int FarPairAt(CPointArray& run, int k, int j, const CRunWalk& walk, int* outDeck) {
  const CArrayPoint &a = run[k], &b = run[j];
  if (!SameRowOrColumn(a, b)) return 0;
  return IsFarBankPair(CellX(a), CellY(a), CellX(b), CellY(b), walk.dx, walk.dy, walk.started, walk.deck,
                       walk.reference, walk.kind.floating, outDeck);
}

}  // namespace

int CheckJoinedConstructionRun(const CArrayPoint& start, const CArrayPoint& end, int32_t type,
                               CPointArray& run, int* deck, int* top) {
  if (Refused(start, end, type)) return 0;
  CRunWalk walk = BeginWalk(start, end, type);
  BuildCellLine(start, end, 1, run);
  const int n = run.GetSize();
  if (n == 0) return 0;
  const CArrayPoint p0 = run[0];
  if (!Supports(p0, StartDirection(walk.dx, walk.dy), walk)) {
    SetStatuses(run, 0, eRunNotPlaced);
    return 0;
  }
  if (CellKindAt(CellX(p0), CellY(p0)) == kCellKindPassive) {
    if (!StartOnPiece(walk, p0)) return 0;
  } else {
    GetBankHeights(CellX(p0), CellY(p0), walk.dx, walk.dy, walk.kind.floating, &walk.deck, &walk.reference);
  }
  const int startDeck = walk.deck;
  run[0].z = eRunEnd;
  bool farBank = false;
  for (int k = 1; k < n; ++k) {
    const CArrayPoint& p = run[k];
    if (IsFarBankSquare(CellX(p), CellY(p), walk.dx, walk.dy, walk.started, walk.deck, walk.reference,
                        walk.kind.floating, deck)) {
      run[k].z = eRunEnd;
      SetStatuses(run, k + 1, eRunNotPlaced);
      farBank = true;
      break;
    }
    if (!walk.Span(p, k)) {
      SetStatuses(run, k, eRunNotPlaced);
      break;
    }
    run[k].z = eRunSpan;
  }
  if (!farBank) walk.EndWithoutFarBank(run, startDeck, deck);
  return walk.Finish(*deck, top);
}

int CheckStraightConstructionRun(const CArrayPoint& start, const CArrayPoint& end, int32_t type,
                                 CPointArray& run, int* deck, int* top) {
  if (Refused(start, end, type)) return 0;
  CRunWalk walk = BeginWalk(start, end, type);
  BuildCellLine(start, end, 2, run);
  const int n = run.GetSize();
  if (n < 2) {
    SetStatuses(run, 0, eRunNotPlaced);
    return 0;
  }
  if (n == 2) return TwoCellBand(run, walk);
  if (!ChooseStartPair(run, walk)) {
    SetStatuses(run, 0, eRunNotPlaced);
    return 0;
  }
  const CArrayPoint &p0 = run[0], &p1 = run[1];
  if (CellKindAt(CellX(p0), CellY(p0)) == kCellKindPassive) {
    if (!StartOnPiece(walk, p0)) return 0;
  } else if (CellKindAt(CellX(p1), CellY(p1)) == kCellKindPassive) {
    if (!StartOnPiece(walk, p1)) return 0;
  } else {
    GetPairBankHeights(CellX(p0), CellY(p0), CellX(p1), CellY(p1), walk.dx, walk.dy, walk.kind.floating,
                       &walk.deck, &walk.reference);
  }
  const int startDeck = walk.deck;
  run[0].z = run[1].z = eRunEnd;
  for (int k = 2; k < n; ++k) {
    if (k < n - 1 && FarPairAt(run, k, k + 1, walk, deck)) {
      PlaceFarPair(run, k, walk);
      return walk.Finish(*deck, top);
    }
    if (k < n - 2 && FarPairAt(run, k, k + 2, walk, deck)) {
      std::swap(run[k + 1], run[k + 2]);
      PlaceFarPair(run, k, walk);
      return walk.Finish(*deck, top);
    }
    if (!walk.Span(run[k], k)) {
      SetStatuses(run, k, eRunNotPlaced);
      break;
    }
    run[k].z = eRunSpan;
  }
  walk.EndWithoutFarBank(run, startDeck, deck);
  return walk.Finish(*deck, top);
}
