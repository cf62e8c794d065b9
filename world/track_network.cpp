// The track position: the prepared curve, its length measure, starting, advancing and looking
// ahead along the segments, and the units bound to the segment being flown.
#include "world/track_network.h"

#include <cmath>

#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/object_services.h"
#include "world/unit_base.h"
#include "world/world.h"
#include "world/world_services.h"

namespace {

CMissionHostBase* HostOf(CWorld* world) { return world ? world->GetMissionHost() : nullptr; }

void TellHost(CWorld* world, int segment) {
  if (CMissionHostBase* host = HostOf(world)) host->OnTrackEvent(segment);
}

// Heading 0 points to negative y and grows towards positive x, in the range from 0 up to 2 pi: dx
// = -1 and dy = 0 give -pi/2, which becomes 3 pi/2.
float HeadingOf(float dx, float dy) {
  float h = atan2f(dx, -dy);
  if (h < 0) h += 2 * kTrackPi;
  return h;
}

uint16_t TruncToWord(float v) { return static_cast<uint16_t>(static_cast<int32_t>(v)); }

}  // namespace

CTrackNetwork* NewTrackNetwork(CWorld* world) { return new CTrackNetwork(world); }
void DeleteTrackNetwork(CTrackNetwork* network) { delete network; }

int CTrackNetwork::StartSegment() const {
  for (int i = 0; i < segments.GetSize(); ++i)
    if (segments[i]->flags & kSegmentStart) return i;
  return 0;
}

// A disabled segment counts as no successor, so disabling one branch of a fork leaves a plain
// continuation, and disabling a sole successor ends the track.
int CTrackNetwork::Successor(int link) const {
  if (!IsSegment(link) || (segments[link]->flags & kSegmentDisabled)) return -1;
  return link;
}

void CTrackNetwork::Successors(int index, int* a, int* b) const {
  *a = *b = -1;
  if (!IsSegment(index)) return;
  *a = Successor(segments[index]->next0);
  *b = Successor(segments[index]->next1);
}

int32_t CTrackNetwork::CurrentSteer() const {
  return std::abs(steerIn[1]) > std::abs(steerIn[0]) ? steerIn[1] : steerIn[0];
}

// With a fork, steering left (negative) takes the first branch.
static int ChooseBranch(int a, int b, int32_t steer) {
  if (a < 0) return b;
  if (b < 0) return a;
  return steer < 0 ? a : b;
}

// Turns the Bezier corners into the polynomial ((c3 s + c2) s + c1) s + m_origin for each axis.
// Corners 0, 0, 30, 30 give c1 = 0, c2 = 90 and c3 = -60, hence 15 at s = 0.5. The coefficients
// are shared, so preparing another segment replaces the curve in use.
void CTrackNetwork::PrepareSegmentCurve(int index) {
  if (!IsSegment(index)) return;
  const CTrackSegment& s = *segments[index];
  const CArrayPoint* p[4] = {&points[s.p0], &points[s.p1], &points[s.p2], &points[s.p3]};
  auto coordinates = [&](int k, float out[4]) {
    for (int i = 0; i < 4; ++i) {
      const CArrayPoint& q = *p[i];
      out[i] = k == 0 ? q.x : k == 1 ? q.y : q.z;
    }
  };
  for (int k = 0; k < 3; ++k) {
    float v[4];
    coordinates(k, v);
    c1[k] = 3 * (v[1] - v[0]);
    c2[k] = 3 * (v[2] - v[1]) - c1[k];
    c3[k] = (v[3] - v[0]) - c1[k] - c2[k];
    m_origin[k] = v[0];
  }
}

void CTrackNetwork::ComputeTrackPoint(CPosition* out, float* outHeading, float s) const {
  float b[3], d[3];
  for (int k = 0; k < 3; ++k) {
    b[k] = ((c3[k] * s + c2[k]) * s + c1[k]) * s + m_origin[k];
    d[k] = (3 * c3[k] * s + 2 * c2[k]) * s + c1[k];
  }
  *out = {TruncToWord(b[0]), TruncToWord(b[1]), TruncToWord(b[2])};
  // With the flag set outHeading is not written, so the caller's variable must already hold the
  // heading to keep.
  if (!(segmentFlags & kSegmentKeepHeading)) *outHeading = HeadingOf(d[0], d[1]);
}

float CTrackNetwork::SegmentLength(float a, float b, int levels, int* usedLevels) const {
  auto f = [this](float s) {
    float sum = 0;
    for (int k = 0; k < 3; ++k) {
      float v = (c3[k] * s + c2[k]) * s + c1[k];
      sum += v * v;
    }
    return sqrtf(sum);
  };
  float width = b - a;
  float trapezoid = 0, previousTrapezoid = -1e9f, previousSum = -1e9f;
  int samples = 1;
  for (int level = 1; level <= levels; ++level) {
    if (level == 1) {
      trapezoid = width / 2 * (f(a) + f(b));
    } else {
      // Each level samples the midpoints between the earlier samples and averages them in, so no
      // point is evaluated twice: 1, 2, 4 new samples, and so on.
      float spacing = width / static_cast<float>(samples);
      float sum = 0;
      for (int k = 0; k < samples; ++k) sum += f(a + (static_cast<float>(k) + 0.5f) * spacing);
      trapezoid = (trapezoid + spacing * sum) / 2;
      samples *= 2;
    }
    float simpson = (4 * trapezoid - previousTrapezoid) / 3;
    // Six levels at least, as coarse sums can agree by chance. The second test is for a zero
    // curve, where the relative one would ask for 0 < 0. Running out of levels gives 0, not the
    // last estimate.
    if (level >= 6 && (std::fabs(simpson - previousSum) < 1e-6f * std::fabs(previousSum) ||
                       (simpson == 0 && previousSum == 0))) {
      if (usedLevels) *usedLevels = level;
      return simpson;
    }
    previousSum = simpson;
    previousTrapezoid = trapezoid;
  }
  if (usedLevels) *usedLevels = levels;
  return 0;
}

void CTrackNetwork::BindSegmentUnits(int index, int on) {
  if (!IsSegment(index)) return;
  CTrackSegment& segment = *segments[index];
  if (!on) {
    for (int i = 0; i < segment.boundUnits.GetSize(); ++i) {
      if (auto* unit = dynamic_cast<CUnitBase*>(segment.boundUnits[i])) unit->SetActivationBits(0);
    }
    segment.boundUnits.SetSize(0);
    return;
  }
  segment.boundUnits.SetSize(0);
  for (int i = 0; i < segment.unitPositions.GetSize(); ++i) {
    const CArrayPoint p = segment.unitPositions[i];
    WalkSquareList(p.x >> 10, p.y >> 10, [&](CGameObject* object) {
      if (!object->IsActive() || !IsKindOf(object->GetClassId(), kClassIdUnitBase)) return false;
      if (object->x != p.x || object->y != p.y) return false;
      if (auto* unit = dynamic_cast<CUnitBase*>(object)) unit->SetActivationBits(1);
      object->AddRef();
      segment.boundUnits.Add(object);
      return false;
    });
  }
  // The positions are used up once resolved, so entering the segment again binds nothing unless
  // new ones were added.
  segment.unitPositions.SetSize(0);
}

void CTrackNetwork::ReleaseBoundUnits() {
  for (int i = 0; i < segments.GetSize(); ++i) segments[i]->boundUnits.SetSize(0);
}

void CTrackNetwork::EnterSegment(int index) {
  current = index;
  PrepareSegmentCurve(index);
  invLength = 1 / DivisibleLength(segments[index]->length);
  step = invLength * speed;
  // The threshold lies 100 steps before the end, so it moves with the speed: a step of 0.002 gives
  // 0.8. It has to be recomputed whenever step changes.
  nearEnd = 1 - step * 100;
}

int CTrackNetwork::Start() {
  if (segments.GetSize() == 0) {
    current = -1;
    t = -1;
    return 0;
  }
  current = StartSegment();
  speed = 0;
  PrepareSegmentCurve(current);
  BindSegmentUnits(current, 1);
  step = 0;
  nearEnd = 1;
  t = 0;
  // Cleared for the first point so that a heading is computed even if the start segment asks to
  // keep it.
  segmentFlags = 0;
  invLength = 1 / DivisibleLength(segments[current]->length);
  ComputeTrackPoint(&position, &heading, 0);
  segmentFlags = segments[current]->flags;
  TellHost(m_world, current);
  return 1;
}

int CTrackNetwork::Advance(float dt) {
  if (!IsSegment(current)) {
    // Idle nothing moves; finished, the parameter goes on by the (zero) step.
    if (t >= 0) t += dt * step;
    return 0;
  }
  int32_t steer = CurrentSteer();
  // Steering lasts for one step and has to be given again, while the speed holds until a new
  // input.
  steerIn[0] = steerIn[1] = 0;
  int a, b;
  Successors(current, &a, &b);
  if (inputMask) {
    if (inputMask == 1) speed = speedIn[0];
    else if (inputMask == 2) speed = speedIn[1];
    else if (inputMask == 3) speed = speedIn[0] != 0 && speedIn[1] != 0 ? (speedIn[0] + speedIn[1]) * 0.5f : 0;
    inputMask = 0;
    step = invLength * speed;
    nearEnd = 1 - step * 100;
  }
  t += dt * step;
  if (t < 1) {
    ComputeTrackPoint(&position, &heading, t);
    if (t >= nearEnd) {
      if (a >= 0 && b >= 0) {
        ArcadeServices().ShowJunctionArrows(1);
        ArcadeServices().SelectJunctionArrow(steer);
      } else if (a < 0 && b < 0 && state != eTrackEndNear) {
        SoundServices().PlayRaceSpecialTrack(ArcadeServices().GetGameModePlayerRace(), 1);
        state = eTrackEndNear;
        ArcadeServices().ArcadeTrackEndReached(0);
      }
    }
    return 1;
  }
  BindSegmentUnits(current, 0);
  if (a < 0 && b < 0) {
    // The parameter t stays at 1 or more, by which GetPosition reports the end, and the zero step
    // keeps it from moving on.
    step = 0;
    current = -1;
    state = eTrackFinished;
    ArcadeServices().ArcadeTrackFinished();
    TellHost(m_world, -1);
    return 0;
  }
  int next = ChooseBranch(a, b, steer);
  current = next;
  TellHost(m_world, current);
  BindSegmentUnits(current, 1);
  ArcadeServices().ShowJunctionArrows(0);
  // The overshoot carries over as a share of the new segment, 1.03 becoming 0.03, without regard
  // to the two lengths.
  t -= 1;
  EnterSegment(current);
  segmentFlags = segments[current]->flags;
  ComputeTrackPoint(&position, &heading, t);
  return 1;
}

bool CTrackNetwork::GetPosition(CPosition* out, float* outHeading) const {
  *out = position;
  *outHeading = heading;
  return t < 1;
}

void CTrackNetwork::GetPositionAhead(float n, CPosition* out, float* outHeading) {
  *out = position;
  *outHeading = heading;
  if (!IsSegment(current)) return;
  // The look ahead borrows current, segmentFlags and the curve and restores them at the end, so an
  // early return added in between would move the track position. No units are bound and the host
  // is not told.
  const int32_t savedCurrent = current, savedFlags = segmentFlags;
  float saved[4][3];
  for (int k = 0; k < 3; ++k) {
    saved[0][k] = c1[k], saved[1][k] = c2[k], saved[2][k] = c3[k], saved[3][k] = m_origin[k];
  }
  const int32_t steer = CurrentSteer();
  float ahead = t, stepAhead = step;
  while (n > 0) {
    if (ahead + n * stepAhead < 1) {
      ahead += n * stepAhead;
      break;
    }
    int a, b;
    Successors(current, &a, &b);
    if (a < 0 && b < 0) {
      ahead = 1;
      break;
    }
    current = ChooseBranch(a, b, steer);
    // Here k is the whole number of steps needed to leave the segment. At 0.9 with a step of 0.04
    // and n = 10, k = ceil(2.5) = 3, leaving n = 7 and ahead = 0.02.
    float k = stepAhead > 0 ? std::ceil((1 - ahead) / stepAhead) : 0;
    if (k < 0) k = 0;
    n -= k;
    ahead = ahead + k * stepAhead - 1;
    stepAhead = speed / DivisibleLength(segments[current]->length);
    segmentFlags = segments[current]->flags;
  }
  PrepareSegmentCurve(current);
  ComputeTrackPoint(out, outHeading, ahead);
  current = savedCurrent;
  segmentFlags = savedFlags;
  for (int k = 0; k < 3; ++k) {
    c1[k] = saved[0][k], c2[k] = saved[1][k], c3[k] = saved[2][k], m_origin[k] = saved[3][k];
  }
}

int CTrackNetwork::GetStartPosition(CPosition* out, float* outHeading) {
  if (segments.GetSize() == 0) return 0;
  int start = StartSegment();
  PrepareSegmentCurve(start);
  const CArrayPoint& p0 = points[segments[start]->p0];
  *out = {p0.x, p0.y, p0.z};
  *outHeading = HeadingOf(c1[0], c1[1]);
  return 1;
}

void CTrackNetwork::SetControl(float value, int slot) {
  if (slot < 0 || slot > 1) return;
  speedIn[slot] = value;
  // The bit records that the slot was set since the last Advance, so a value of 0 counts as a
  // request to stop.
  inputMask |= 1 << slot;
}

void CTrackNetwork::SetSteer(int32_t value, int slot) {
  if (slot >= 0 && slot <= 1) steerIn[slot] = value;
}

// Advance looks at the successors' flags anew in each step, so a change counts for the next branch
// at once, while a segment already being flown goes on.
void CTrackNetwork::EnableSegment(int index, int enable) {
  if (!IsSegment(index)) return;
  if (enable) segments[index]->flags &= ~kSegmentDisabled;
  else segments[index]->flags |= kSegmentDisabled;
}
