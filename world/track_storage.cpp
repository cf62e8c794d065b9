// The stored form of the track network: the segments with their unit positions, then the
// points. A network is read aside and checked whole before it replaces the one held.
#include <bit>
#include <cstring>

#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/game_object.h"
#include "world/track_network.h"

namespace {

int WriteSegment(CStream& stream, CTrackSegment* s) {
  const uint16_t corners[4] = {s->p0, s->p1, s->p2, s->p3};
  for (uint16_t corner : corners) WriteWord(stream, corner);
  stream.WriteDword(std::bit_cast<uint32_t>(s->length));
  for (int32_t v : {s->value, s->flags, s->next0, s->next1, s->prev0, s->prev1})
    stream.WriteDword(static_cast<uint32_t>(v));
  return s->unitPositions.Save(stream);
}

int ReadSegment(CStream& stream, CTrackSegment*& out) {
  out = new CTrackSegment;
  CTrackSegment& s = *out;
  uint16_t corners[4] = {};
  for (uint16_t& corner : corners) ReadWord(stream, corner);
  uint32_t length = 0;
  stream.ReadDword(length);
  for (int32_t* v : {&s.value, &s.flags, &s.next0, &s.next1, &s.prev0, &s.prev1}) stream.ReadDword(*v);
  if (!IsStreamGood(stream)) return 0;
  s.p0 = corners[0], s.p1 = corners[1], s.p2 = corners[2], s.p3 = corners[3];
  s.length = std::bit_cast<float>(length);
  return s.unitPositions.Load(stream);
}

bool IsLink(int32_t link, int count) { return link >= -1 && link < count; }

// Every corner names a point and every link a segment (or none).
bool IsConsistent(const CTrackSegmentArray& segments, const CPointArray& points) {
  const int count = segments.GetSize();
  for (int i = 0; i < count; ++i) {
    const CTrackSegment& s = *segments[i];
    for (uint16_t corner : {s.p0, s.p1, s.p2, s.p3})
      if (corner >= points.GetSize()) return false;
    for (int32_t link : {s.next0, s.next1, s.prev0, s.prev1})
      if (!IsLink(link, count)) return false;
  }
  return true;
}

// Moves the elements of `from` into `to`, which gives up what it held; `from` is left empty.
template <class Array>
void TakeElements(Array& to, Array& from) {
  const int count = from.GetSize();
  to.SetSize(0, -1, 1);
  to.SetSize(count, from.GetGrowStep());
  if (count == 0) return;
  memcpy(static_cast<void*>(to.GetData()), from.GetData(), sizeof(typename Array::Element) * count);
  memset(static_cast<void*>(from.GetData()), 0, sizeof(typename Array::Element) * count);
  from.SetSize(0, -1, 1);
}

}  // namespace

int CTrackNetwork::Write(CStream& stream) {
  SaveStoredArray(stream, segments, WriteSegment);
  return points.Save(stream);
}

int CTrackNetwork::Read(CStream& stream) {
  CTrackSegmentArray loadedSegments;
  CPointArray loadedPoints;
  // A stored grow step of -1 keeps the network's own.
  loadedSegments.SetSize(0, segments.GetGrowStep(), 1);
  loadedPoints.SetSize(0, points.GetGrowStep(), 1);
  if (!LoadStoredArray(stream, loadedSegments, ReadSegment)) return 0;
  if (!loadedPoints.Load(stream)) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  if (!IsConsistent(loadedSegments, loadedPoints)) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  // The position is not stored; it waits for the next start.
  TakeElements(segments, loadedSegments);
  TakeElements(points, loadedPoints);
  current = -1;
  t = -1;
  return 1;
}
