// The touch object's search for touchers, its reaction and its stored form.
#include "objects/constructions/touch_object.h"

#include <algorithm>
#include <cstdlib>

#include "core/stream_forms.h"
#include "world/level_grid.h"

namespace {

// Three quarters of a cell's width of 256.
constexpr int kTouchDistance = 192;

bool Touches(const CMapObject& candidate, const CMapObject& self, int cellX, int cellY, int level) {
  if (&candidate == &self || !candidate.IsBlocking()) return false;
  if (candidate.IsAircraft() && !candidate.IsLanded()) return false;
  if ((candidate.z >> 13) != level) return false;
  // A candidate covering several cells is asked about the cell itself, since the distance to its
  // centre would say little.
  if (!candidate.singleCell) return candidate.OccupiesCell(cellX, cellY, level) != 0;
  int dx = std::abs(static_cast<int>(candidate.x) - self.x), dy = std::abs(static_cast<int>(candidate.y) - self.y);
  // A cheap distance: the longer axis plus half the shorter. Offsets of 150 and 80 give 190 and
  // touch; 150 and 90 give 195 and do not.
  return std::max(dx, dy) + std::min(dx, dy) / 2 <= kTouchDistance;
}

}  // namespace

int CTouchObject::Load(CStream& stream) {
  if (!CPassiveObject::Load(stream)) return 0;
  return ReadByte(stream, checkCounter);
}

int CTouchObject::Save(CStream& stream) {
  if (!CPassiveObject::Save(stream)) return 0;
  // Saved so that a loaded object goes on with the same wait.
  return WriteByte(stream, checkCounter);
}

int CTouchObject::Tick(int step) {
  // The old value is tested, so a counter of 10 lets ten ticks pass and the eleventh looks. The
  // wrap to 255 at zero is overwritten two lines down.
  uint8_t count = checkCounter--;
  if (count) return 1;
  checkCounter = kCheckTicks;
  int cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  // The grid and level tests must precede the table read. A layer kind of 0 skips the walk.
  if (!IsGridCell(cellX, cellY) || level > 1 || LayerKindOf(CellWordTable[cellY][cellX], level) == 0) return 1;
  CRefPtr<CMapObject> toucher;
  if (FindToucher(cellX, cellY, level, &toucher)) return Touched(toucher.GetHeldObject());
  // 10 becomes 5, so the next look comes on the sixth tick.
  checkCounter /= 2;  // a quicker look while something is about
  return 1;
}

int CTouchObject::FindToucher(int cellX, int cellY, int level, CRefPtr<CMapObject>* found) {
  CMapObject* first = nullptr;
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    auto* candidate = dynamic_cast<CMapObject*>(entry);
    if (!candidate || !Touches(*candidate, *this, cellX, cellY, level)) return false;
    first = candidate;
    return true;
  });
  if (!first) return 0;
  first->AddRef();
  found->Assign(first);
  return 1;
}

int CTouchObject::Touched(CMapObject* toucher) {
  if (m_flags & kObjectOnMap) Kill(0, 0);
  return 0;
}
