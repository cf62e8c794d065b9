// The level editor's operations on the track network: segments added with their links, removed,
// corner points deleted and turned, unit positions listed, and the clean-up before saving.
#include "world/track_network.h"

#include <cmath>
#include <vector>

#include "core/math_tables.h"
#include "world/game_object.h"

namespace {

// Dropping the low eight bits makes a cell 256 units wide, and height plays no part: x 256 and x
// 511 share cell 1, while 512 is in cell 2.
bool SameCell(const CArrayPoint& a, const CArrayPoint& b) {
  return (a.x >> 8) == (b.x >> 8) && (a.y >> 8) == (b.y >> 8);
}

struct CDelta {
  int64_t x;
  int64_t y;
};

CDelta Between(const CArrayPoint& from, const CArrayPoint& to) {
  return {int64_t{to.x} - from.x, int64_t{to.y} - from.y};
}

int64_t Cross(const CDelta& a, const CDelta& b) { return a.x * b.y - a.y * b.x; }

// Point indices are 16-bit, so the list never grows past what they can name.
constexpr int kMaxTrackPoints = 0x10000;

uint16_t TruncToWord(float v) { return static_cast<uint16_t>(static_cast<int32_t>(v)); }

// The handle point `from` + v, v turned away from `away` when it points against it.
CArrayPoint HandleAlong(const CArrayPoint& from, const CArrayPoint& away, float vx, float vy) {
  // A negative dot product means v points away from the far end. With v = (100, 0) and the far end
  // 500 units to the left it is -50000, so v becomes (-100, 0).
  if (vx * (static_cast<float>(away.x) - from.x) + vy * (static_cast<float>(away.y) - from.y) < 0) {
    vx = -vx;
    vy = -vy;
  }
  return {TruncToWord(from.x + vx), TruncToWord(from.y + vy), from.z};
}

// The four links of a segment: next0, next1, prev0, prev1.
void GetLinks(const CTrackSegment& s, int32_t (&links)[4]) {
  links[0] = s.next0, links[1] = s.next1, links[2] = s.prev0, links[3] = s.prev1;
}
void SetLinks(CTrackSegment& s, const int32_t (&links)[4]) {
  s.next0 = links[0], s.next1 = links[1], s.prev0 = links[2], s.prev1 = links[3];
}

}  // namespace

int CTrackNetwork::FirstPointInCell(const CArrayPoint& point) const {
  for (int i = 0; i < points.GetSize(); ++i)
    if (SameCell(points[i], point)) return i;
  return -1;
}

// Needs a valid index. Both current and the shared curve coefficients stay on this segment
// afterwards, since SegmentLength measures the curve prepared last.
void CTrackNetwork::Remeasure(int index) {
  current = index;
  PrepareSegmentCurve(index);
  segments[index]->length = SegmentLength(0, 1, 20);
}

// Makes `to` a successor of `from` when both have a free slot. With a successor already there,
// the side is the cross product of `to` with the way from the new segment's start `origin` to
// that successor's end.
void CTrackNetwork::LinkSegments(int from, int to, int origin) {
  CTrackSegment& f = *segments[from];
  CTrackSegment& s = *segments[to];
  // Both ends are checked before either is written, so the pair is linked in both directions or
  // not at all, and the prev assignment at the end finds a free slot.
  if ((f.next0 >= 0 && f.next1 >= 0) || (s.prev0 >= 0 && s.prev1 >= 0)) return;
  CDelta d = Between(points[s.p0], points[s.p3]);
  if (f.next0 < 0 && f.next1 < 0) {
    if (Cross(Between(points[f.p0], points[f.p3]), d) > 0) f.next1 = to;
    else f.next0 = to;
  } else {
    int o = f.next0 >= 0 ? f.next0 : f.next1;
    if (!IsSegment(o)) return;
    // A positive product puts the older successor on the right. With d = (0, -10) and the older
    // way (10, -10) it is 100, so `to` takes next0 and `o` next1, the left-first order
    // ChooseBranch relies on.
    int64_t c = Cross(d, Between(points[origin], points[segments[o]->p3]));
    // Parallel ways have no left or right, so the pair stays unlinked.
    if (c == 0) return;
    f.next0 = c > 0 ? to : o;
    f.next1 = c > 0 ? o : to;
  }
  (s.prev0 < 0 ? s.prev0 : s.prev1) = from;
}

int CTrackNetwork::AddSegment(int ignored, const CArrayPoint given[4], int32_t value, int32_t flags) {
  // Four new points must still fit: at 65532 the call goes on and the last new index is at most
  // 65535, the highest a 16-bit index holds.
  if (points.GetSize() > kMaxTrackPoints - 4) return -1;
  uint16_t index[4];
  for (int k = 0; k < 4; ++k) {
    // A point in an occupied cell takes over the existing point and its exact coordinates, which
    // is how segments come to share corners.
    int found = FirstPointInCell(given[k]);
    if (found < 0) {
      found = points.GetSize();
      points.Add(given[k]);
    }
    index[k] = static_cast<uint16_t>(found);
  }
  for (int i = 0; i < segments.GetSize(); ++i)
    if (segments[i]->p0 == index[0] && segments[i]->p3 == index[3]) return -1;
  auto* segment = new CTrackSegment;
  segment->p0 = index[0], segment->p1 = index[1], segment->p2 = index[2], segment->p3 = index[3];
  segment->value = value;
  segment->flags = flags;
  const int n = segments.GetSize();
  segments.Add(segment);
  for (int j = 0; j < n; ++j)
    if (segments[j]->p3 == segment->p0) LinkSegments(j, n, segment->p0);
  for (int i = 0; i < n; ++i)
    if (segments[i]->p0 == segment->p3) LinkSegments(n, i, segment->p0);
  Remeasure(n);
  return n;
}

void CTrackNetwork::RemoveSegment(int a) {
  if (!IsSegment(a)) return;
  segments.RemoveAt(a);
  for (int i = 0; i < segments.GetSize(); ++i) {
    int32_t links[4];
    GetLinks(*segments[i], links);
    // With segment 2 removed, a link to 2 becomes -1, a link to 5 becomes 4, and links 0, 1 and -1
    // stay.
    for (int32_t& link : links) link = link == a ? -1 : link > a ? link - 1 : link;
    SetLinks(*segments[i], links);
  }
  // The position does not stay on a segment that is gone.
  if (current == a) current = -1;
  else if (current > a) --current;
}

// No segment may still use the index: a corner equal to it is left as it is and would then name
// the point that slides into its place.
void CTrackNetwork::RemovePointIndex(int index) {
  points.RemoveAt(index);
  for (int i = 0; i < segments.GetSize(); ++i) {
    CTrackSegment& s = *segments[i];
    for (uint16_t* corner : {&s.p0, &s.p1, &s.p2, &s.p3})
      if (*corner > index) --*corner;
  }
}

bool CTrackNetwork::PointUsedAsHandle(int index) const {
  for (int i = 0; i < segments.GetSize(); ++i)
    if (segments[i]->p1 == index || segments[i]->p2 == index) return true;
  return false;
}

int CTrackNetwork::DeletePoint(const CArrayPoint& point) {
  int index = FirstPointInCell(point);
  if (index < 0) return 0;
  for (int i = segments.GetSize() - 1; i >= 0; --i)
    if (segments[i]->p0 == index || segments[i]->p3 == index) RemoveSegment(i);
  // A point that still shapes another segment stays, so no index is left dangling.
  if (!PointUsedAsHandle(index)) RemovePointIndex(index);
  return 1;
}

int CTrackNetwork::SetPointHeading(const CArrayPoint& point, uint8_t h, float distance) {
  int index = FirstPointInCell(point);
  if (index < 0) return 0;
  const float vx = distance * SinTable[h], vy = -distance * CosTable[h];
  for (int i = 0; i < segments.GetSize(); ++i) {
    CTrackSegment& s = *segments[i];
    // The outgoing handle is turned towards the segment's end and the incoming one towards its
    // start, so the curve passes the corner along one line.
    if (s.p0 == index) {
      points[s.p1] = HandleAlong(points[s.p0], points[s.p3], vx, vy);
    } else if (s.p3 == index) {
      points[s.p2] = HandleAlong(points[s.p3], points[s.p0], vx, vy);
    } else {
      continue;
    }
    Remeasure(i);
  }
  return 1;
}

void CTrackNetwork::InsertPoint(int segment, const CArrayPoint& position) {
  if (!IsSegment(segment)) return;
  CPointArray& list = segments[segment]->unitPositions;
  // The list is expected in rising z and stays so, equal heights keeping their order of arrival:
  // 20 goes into 10, 20, 20, 30 at index 3.
  int at = 0;
  while (at < list.GetSize() && list[at].z <= position.z) ++at;
  list.InsertAt(at, position);
}

int CTrackNetwork::RemovePoint(int segment, const CArrayPoint& position) {
  // The named segment is matched by cell and a hit ends the search. Otherwise the other segments
  // are matched by exact coordinates, losing at most one entry each, so one call can take the
  // position out of several lists.
  if (IsSegment(segment)) {
    CPointArray& list = segments[segment]->unitPositions;
    for (int k = 0; k < list.GetSize(); ++k) {
      if (SameCell(list[k], position)) {
        list.RemoveAt(k);
        return 1;
      }
    }
  }
  int removed = 0;
  for (int i = 0; i < segments.GetSize(); ++i) {
    if (i == segment) continue;
    CPointArray& list = segments[i]->unitPositions;
    for (int k = 0; k < list.GetSize(); ++k) {
      const CArrayPoint& q = list[k];
      if (q.x == position.x && q.y == position.y && q.z == position.z) {
        list.RemoveAt(k);
        removed = 1;
        break;
      }
    }
  }
  return removed;
}

int CTrackNetwork::GetSegment(int index, CArrayPoint out[4], int32_t* value, float* length, int32_t prev[2],
                              int32_t next[2]) const {
  if (!IsSegment(index)) return 0;
  const CTrackSegment& s = *segments[index];
  out[0] = points[s.p0], out[1] = points[s.p1], out[2] = points[s.p2], out[3] = points[s.p3];
  *value = s.value;
  *length = s.length;
  prev[0] = s.prev0, prev[1] = s.prev1;
  next[0] = s.next0, next[1] = s.next1;
  return 1;
}

CPointArray* CTrackNetwork::GetSegmentPoints(int index) {
  return IsSegment(index) ? &segments[index]->unitPositions : nullptr;
}

bool CTrackNetwork::FindSegmentsAtPoint(const CArrayPoint& point, CIntArray* ends, CIntArray* starts) const {
  ends->SetSize(0);
  starts->SetSize(0);
  for (int i = 0; i < segments.GetSize(); ++i) {
    if (SameCell(points[segments[i]->p3], point)) ends->Add(i);
    if (SameCell(points[segments[i]->p0], point)) starts->Add(i);
  }
  bool found = ends->GetSize() > 0 || starts->GetSize() > 0;
  ends->Add(-1);
  starts->Add(-1);
  return found;
}

bool CTrackNetwork::CanAppendAt(const CArrayPoint& point) const {
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CTrackSegment& s = *segments[i];
    if (SameCell(points[s.p3], point)) return !(s.next0 >= 0 && s.next1 >= 0);
  }
  return true;
}

bool CTrackNetwork::CanPrependAt(const CArrayPoint& point) const {
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CTrackSegment& s = *segments[i];
    if (SameCell(points[s.p0], point)) return !(s.prev0 >= 0 && s.prev1 >= 0);
  }
  return true;
}

void CTrackNetwork::SetSegmentFlags(int index, int32_t flags) {
  if (!IsSegment(index)) return;
  // Clearing the bit everywhere first keeps a single start segment. The flags are then replaced
  // whole, so a disabled bit not passed in is lost.
  if (flags & kSegmentStart) {
    for (int i = 0; i < segments.GetSize(); ++i) segments[i]->flags &= ~kSegmentStart;
  }
  segments[index]->flags = flags;
}

void CTrackNetwork::MergePoints() {
  for (int i = 0; i < points.GetSize(); ++i) {
    for (int j = i + 1; j < points.GetSize();) {
      if (!SameCell(points[i], points[j])) {
        ++j;
        continue;
      }
      for (int k = 0; k < segments.GetSize(); ++k) {
        CTrackSegment& s = *segments[k];
        // Corners move to the earlier point but handles keep theirs, so a point that still serves
        // as a handle stays in the list.
        if (s.p0 == j) s.p0 = static_cast<uint16_t>(i);
        if (s.p3 == j) s.p3 = static_cast<uint16_t>(i);
      }
      if (PointUsedAsHandle(j)) {
        ++j;
        continue;
      }
      RemovePointIndex(j);
    }
  }
}

bool CTrackNetwork::DropUnreachable() {
  const int count = segments.GetSize();
  std::vector<char> reached(count, 0);
  // Needs at least one segment: StartSegment gives 0 for an empty list too, and reached would have
  // no element to mark.
  std::vector<int> pending = {StartSegment()};
  reached[pending[0]] = 1;
  while (!pending.empty()) {
    int i = pending.back();
    pending.pop_back();
    // The raw links are followed, not Successors, so segments behind a disabled one still count as
    // reached. Marking before pushing ends the walk on looped tracks.
    for (int next : {segments[i]->next0, segments[i]->next1}) {
      if (!IsSegment(next) || reached[next]) continue;
      reached[next] = 1;
      pending.push_back(next);
    }
  }
  bool kept = true;
  // Backwards, so the indices still to be visited keep matching reached while RemoveSegment
  // renumbers the rest.
  for (int i = count - 1; i >= 0; --i) {
    if (reached[i]) continue;
    RemoveSegment(i);
    kept = false;
  }
  return kept;
}

bool CTrackNetwork::DropUnusedPoints() {
  bool kept = true;
  for (int i = points.GetSize() - 1; i >= 0; --i) {
    bool used = false;
    for (int k = 0; k < segments.GetSize() && !used; ++k) {
      const CTrackSegment& s = *segments[k];
      used = s.p0 == i || s.p1 == i || s.p2 == i || s.p3 == i;
    }
    if (used) continue;
    RemovePointIndex(i);
    kept = false;
  }
  return kept;
}

void CTrackNetwork::PlaceHandles() {
  std::vector<char> written(points.GetSize(), 0);
  // The handle `at`, moved to R along its direction from the corner; a point another segment's
  // handle took already is copied first, so each segment gets its own.
  auto place = [&](uint16_t& handle, const CArrayPoint& corner, float r) {
    CArrayPoint old = points[handle];
    float dx = static_cast<float>(old.x) - corner.x, dy = static_cast<float>(old.y) - corner.y;
    float d = sqrtf(dx * dx + dy * dy);
    if (d == 0) return;  // no direction to keep
    // When the list is full the handle stays shared and is moved all the same. The vector written
    // grows together with points, so both keep the same indices.
    if (written[handle] && points.GetSize() < kMaxTrackPoints) {
      handle = static_cast<uint16_t>(points.GetSize());
      points.Add(old);
      written.push_back(0);
    }
    points[handle] = {TruncToWord(corner.x + r * dx / d), TruncToWord(corner.y + r * dy / d), corner.z};
    written[handle] = 1;
  };
  for (int i = 0; i < segments.GetSize(); ++i) {
    CTrackSegment& s = *segments[i];
    const CArrayPoint p0 = points[s.p0], p3 = points[s.p3];
    float dx = static_cast<float>(p3.x) - p0.x, dy = static_cast<float>(p3.y) - p0.y;
    // The radius is 0.35 of the chord: ends 300 and 400 apart in x and y give 500 and r = 175, and
    // a handle offset of (60, 80) is stretched to (105, 140).
    float r = 0.35f * sqrtf(dx * dx + dy * dy);
    place(s.p1, p0, r);
    place(s.p2, p3, r);
    Remeasure(i);
  }
}

void CTrackNetwork::DropDuplicatePositions() {
  for (int i = 0; i < segments.GetSize(); ++i) {
    CPointArray& list = segments[i]->unitPositions;
    // The earliest of several positions in one cell stays; k stands still after a removal because
    // the next entry slides into its place.
    for (int k = 1; k < list.GetSize();) {
      bool repeated = false;
      for (int e = 0; e < k && !repeated; ++e) repeated = SameCell(list[e], list[k]);
      if (repeated) list.RemoveAt(k);
      else ++k;
    }
  }
  // Between segments the last one wins: a cell listed by segments 1, 3 and 4 stays in 4 alone.
  for (int a = 0; a < segments.GetSize(); ++a) {
    CPointArray& earlier = segments[a]->unitPositions;
    for (int b = a + 1; b < segments.GetSize(); ++b) {
      const CPointArray& later = segments[b]->unitPositions;
      for (int k = 0; k < earlier.GetSize();) {
        bool shared = false;
        for (int e = 0; e < later.GetSize() && !shared; ++e) shared = SameCell(later[e], earlier[k]);
        if (shared) earlier.RemoveAt(k);
        else ++k;
      }
    }
  }
}

// Segments are dropped before points because that is what leaves points unused. The result is
// false when either was dropped; merged points do not count. Unless the track is empty, current
// ends on the last segment.
bool CTrackNetwork::Normalize() {
  MergePoints();
  if (segments.GetSize() == 0) return true;
  bool kept = DropUnreachable();
  kept = DropUnusedPoints() && kept;
  PlaceHandles();
  DropDuplicatePositions();
  return kept;
}
