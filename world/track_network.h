// The track network of a world: curved segments the arcade aircraft fly along, the one track
// position that moves over them, the editor's operations on them and their stored form.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "world/game_object.h"
#include "world/position.h"
#include "world/stored_arrays.h"

class CStream;
class CWorld;

// Segment flag bits.
constexpr int32_t kSegmentKeepHeading = 0x1;
constexpr int32_t kSegmentDisabled = 0x2;
constexpr int32_t kSegmentStart = 0x4;

// Track states.
enum : int32_t {
  eTrackRunning = 0,
  eTrackEndNear = 1,
  eTrackFinished = 2,
};

// The program's pi: one float step below the nearest float to pi.
constexpr float kTrackPi = 3.1415925f;

// One cubic curve between its corner points p0 and p3, shaped by p1 and p2 (indices into the
// network's points), with the units placed along it.
struct CTrackSegment {
  uint16_t p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  CPointArray unitPositions;  // ordered by z
  CRefArray<CGameObject> boundUnits;
  float length = 0;
  int32_t value = 0;
  int32_t flags = 0;
  int32_t next0 = -1, next1 = -1;
  int32_t prev0 = -1, prev1 = -1;
};

using CTrackSegmentArray = CArrayBase<CTrackSegment*, COwnedElements>;

class CTrackNetwork : public CSerializable {
 public:
  // The world whose mission host hears the track events; null: none hears them.
  explicit CTrackNetwork(CWorld* world = nullptr) : m_world(world) {}
  uint32_t GetClassId() const override { return 0; }
  // The stored form, as a saved world's member.
  int Load(CStream& stream) override { return Read(stream); }
  int Save(CStream& stream) override { return Write(stream); }
  ~CTrackNetwork() override = default;

  // Track position (track_network.cpp). Start and GetStartPosition answer 0 on a network
  // without segments and leave the position idle.
  int Start();
  // 0 once the position ran past the end of the track (and while it is idle).
  int Advance(float dt);
  bool GetPosition(CPosition* position, float* heading) const;
  void GetPositionAhead(float n, CPosition* position, float* heading);
  int GetStartPosition(CPosition* position, float* heading);
  float GetSpeed() const { return speed; }
  int32_t GetTrackState() const { return state; }
  void SetControl(float value, int slot);
  void SetSteer(int32_t value, int slot);
  void EnableSegment(int index, int enable);

  void PrepareSegmentCurve(int index);
  void ComputeTrackPoint(CPosition* out, float* outHeading, float s) const;
  // The length measure of the prepared curve over [a, b]; 0 without convergence. The levels
  // used come back through `usedLevels` when given.
  float SegmentLength(float a, float b, int levels, int* usedLevels = nullptr) const;
  void BindSegmentUnits(int index, int on);
  // Lets every bound unit go (the world's end, while the units' players still stand).
  void ReleaseBoundUnits();

  // Editing (track_editing.cpp).
  int AddSegment(int ignored, const CArrayPoint points[4], int32_t value, int32_t flags);
  void RemoveSegment(int index);
  int DeletePoint(const CArrayPoint& point);
  int SetPointHeading(const CArrayPoint& point, uint8_t heading, float distance);
  void InsertPoint(int segment, const CArrayPoint& position);
  int RemovePoint(int segment, const CArrayPoint& position);
  // 0 for an index that names no segment.
  int GetSegment(int index, CArrayPoint points[4], int32_t* value, float* length, int32_t prev[2],
                 int32_t next[2]) const;
  CPointArray* GetSegmentPoints(int index);
  // Both lists are ended by -1.
  bool FindSegmentsAtPoint(const CArrayPoint& point, CIntArray* ends, CIntArray* starts) const;
  bool CanAppendAt(const CArrayPoint& point) const;
  bool CanPrependAt(const CArrayPoint& point) const;
  void SetSegmentFlags(int index, int32_t flags);
  // False when segments or points had to be dropped.
  bool Normalize();

  // The stored form (track_storage.cpp). A refused network is error 2 and replaces nothing.
  int Write(CStream& stream);
  int Read(CStream& stream);

  int GetSegmentCount() const { return segments.GetSize(); }
  const CTrackSegment& Segment(int index) const { return *segments[index]; }
  const CPointArray& Points() const { return points; }
  int32_t GetCurrentSegment() const { return current; }
  float GetCurveParameter() const { return t; }

  CTrackSegmentArray segments;
  CPointArray points;
  int32_t segmentFlags = 0;
  int32_t current = -1;
  float c3[3] = {}, c2[3] = {}, c1[3] = {};
  float speed = 0;
  float step = 0;
  float t = -1;
  float nearEnd = 1;
  float invLength = 1;
  float speedIn[2] = {};
  int32_t steerIn[2] = {};
  int32_t inputMask = 0;
  int32_t state = eTrackRunning;
  float heading = 0;
  CPosition position;

 private:
  bool IsSegment(int index) const { return index >= 0 && index < segments.GetSize(); }
  int StartSegment() const;
  // The successor of a link: -1 for none, one out of range or a disabled one.
  int Successor(int link) const;
  void Successors(int index, int* a, int* b) const;
  int32_t CurrentSteer() const;
  // Makes the segment current with its curve, step and flags.
  void EnterSegment(int index);
  // Makes the segment current, prepares its curve and measures it.
  void Remeasure(int index);
  void RemovePointIndex(int index);
  int FirstPointInCell(const CArrayPoint& point) const;
  bool PointUsedAsHandle(int index) const;
  void LinkSegments(int from, int to, int origin);
  void MergePoints();
  bool DropUnreachable();
  bool DropUnusedPoints();
  void PlaceHandles();
  void DropDuplicatePositions();

  CWorld* m_world;
  float m_origin[3] = {};  // P0 of the prepared curve
};

// A length measure below 1 counts as 1 where it divides.
inline float DivisibleLength(float length) { return length < 1 ? 1 : length; }

// Editor helpers (track_shapes.cpp). Inner points from corner headings at 0.35 of the corner
// distance; corner headings and handle lengths of a segment; the polyline the editor map draws.
void PlaceSegmentHandles(CArrayPoint points[4], const uint8_t headings[4], float lengths[2]);
void SegmentHeading(const CArrayPoint points[4], uint8_t headings[4], float lengths[2]);
uint8_t HeadingByteOf(int32_t dx, int32_t dy);
struct CTrackPolylinePoint {
  int32_t x;
  int32_t y;
};
void TessellateSegment(const CArrayPoint points[4], int32_t tolerance, CGrowableArray<CTrackPolylinePoint>* out);

// The world hooks' makers: every world owns a network.
CTrackNetwork* NewTrackNetwork(CWorld* world);
void DeleteTrackNetwork(CTrackNetwork* network);
