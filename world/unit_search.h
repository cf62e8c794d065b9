// The square disc table the unit searches walk, and the shared candidate list that target
// collection fills, sorts by distance and walks.
#pragma once

#include <cstdint>

#include "world/sorted_array.h"

class CGameObject;
class CStream;

// Which objects a search admits. The weapons' rule: buildings always, and the kind filter's bit
// 0 or 1 by whether the object is armed. The scripts' rule: a building only with class flag 8,
// and the filter's bit for the object's category (2 armed, else 4, 8 or 1 by its armed flags'
// bits 1 and 3).
enum class SearchRule : int { eWeapons, eScripts };

// The largest search radius in squares; larger ranges are taken as this one.
constexpr int kMaxSearchRange = 31;

// The columns of one row of a disc, both as offsets plus 32; an empty row is (0, -1).
struct CDiscSpan {
  int32_t first = 0;
  int32_t last = -1;
};

// Radii 0 to 31, rows for square row offsets -32 to 32.
struct CSquareDiscTable {
  CDiscSpan rows[kMaxSearchRange + 1][65];

  const CDiscSpan& Span(int range, int dy) const { return rows[range][dy + 32]; }
};

// The disc spans: w = floor(sqrt(r x r - dy x dy)) for |dy| <= r; radius 1 is the 3 x 3 block.
constexpr CSquareDiscTable BuildSquareDiscTable() {
  CSquareDiscTable table{};
  for (int r = 0; r <= kMaxSearchRange; ++r) {
    for (int dy = -32; dy <= 32; ++dy) {
      CDiscSpan& span = table.rows[r][dy + 32];
      int rest = r * r - dy * dy;
      if (dy < -r || dy > r) {
        span = CDiscSpan{0, -1};
        continue;
      }
      int w = 0;
      while ((w + 1) * (w + 1) <= rest) ++w;
      if (r == 1) w = 1;
      span.first = 32 - w;
      span.last = 32 + w;
    }
  }
  return table;
}

// Built when the program is loaded, so no start-up step can find it empty.
extern const CSquareDiscTable SquareDiscTable;

// A counted object reference and its distance; a fresh entry holds null and the largest key.
struct CCandidate {
  CGameObject* object = nullptr;
  int32_t key = 2147483647;

  // The object reference, then the key.
  void Load(CStream& stream);
  void Save(CStream& stream) const;
};

// a goes before b when its key is less.
bool DistanceLess(const CCandidate& a, const CCandidate& b);

// Candidates with their distances and a cursor for walking them. The stored form (which the
// projectiles' target lists share): count, grow step (-1 keeps the list's), then the entries.
class CCandidateList : public CSortedArray<CCandidate, &CCandidate::key> {
 public:
  CCandidateList() : CSortedArray(DistanceLess) {}
  ~CCandidateList() override { Release(1); }

  // Releases every entry; count 0, the block kept or freed.
  void Release(int freeBlock);
  // Appends the object with a new reference.
  void AppendObject(CGameObject* object, int32_t key);
  // Quicksort by key, nearest first; entries with equal keys end in no particular order.
  void Sort();

  // Releases every entry and frees the block, then appends the stored entries in order. A
  // count or grow step out of range is error 2.
  int Load(CStream& stream) override;

  int32_t cursor = 0;

 private:
  void SortRange(int lo, int hi);
};

// The one list the searches share. A user fills it, sorts and walks it, and empties it before
// another search may fill it.
CCandidateList& GetCandidateList();
// Releases what the list still holds and frees its block (the clean-up at exit).
void FreeCandidateList();

// Distances in position units: largest + middle / 2 + smallest / 4, and the larger of |dx| and
// |dy| plus half the smaller.
int ThreeAxisDistance(int dx, int dy, int dz);
int OctagonalDistance(int dx, int dy);
