// The attached effect: its phases, its trail of nodes, following and orbiting its carrier, and
// its stored form.
#include "objects/effects/attached_effect.h"

#include <cstdlib>

#include "core/math_tables.h"
#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/angles.h"
#include "objects/effects/explosion.h"
#include "objects/position_stream.h"
#include "world/game_flow_state.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/param_records.h"
#include "world/world.h"

namespace {

bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// The node's own model reference has to go back first, as deleting the node merely returns its
// slot to the pool.
void FreeNode(CTrailNode* node) {
  if (node->mesh) ModelServices().ReleaseObjectModel(node->mesh);
  delete node;
}

// The heading from the carrier to the effect: 0 when they stand on one spot.
uint8_t AttachHeading(int dx, int dy) { return dx == 0 && dy == 0 ? 0 : HeadingTo(dx, dy); }

}  // namespace

CAttachedEffect::~CAttachedEffect() {
  FreeTrail();
  ReleaseMeshes();
  ReleasePersistentRef(carrier);
}

// Without a record each word reads as 0, so the countdowns and lives taken from it are 0 too.
int32_t CAttachedEffect::Word(int index) const { return record ? record->GetCell(index) : 0; }

void CAttachedEffect::ReleaseMeshes() {
  for (CObjectModel*& mesh : meshes) {
    if (mesh) ModelServices().ReleaseObjectModel(mesh);
    mesh = nullptr;
  }
}

// The old models are released first, so both Init and Load may call this on an effect that already
// holds some. A slot without a name stays null and its nodes carry no mesh.
void CAttachedEffect::LoadMeshes() {
  ReleaseMeshes();
  for (int slot = 0; slot < 3; ++slot) {
    const char* name = record ? record->GetText(eCellTrailMesh0 + slot) : nullptr;
    if (name && *name) meshes[slot] = ModelServices().GetObjectModel(name);
  }
}

void CAttachedEffect::FreeTrail() {
  while (trail) {
    CTrailNode* next = trail->next;
    FreeNode(trail);
    trail = next;
  }
}

int CAttachedEffect::GetTrailLength() const {
  int count = 0;
  for (const CTrailNode* node = trail; node; node = node->next) ++count;
  return count;
}

// The base Init comes first because the words and mesh names are read from the record. With
// trailCountdown at 0, the first StepPhase lays a node at once unless the effect is held.
int CAttachedEffect::Init(int32_t type) {
  if (!CTransient::Init(type)) return 0;
  mode = 0;
  phase = ePhaseStart;
  phaseCountdown = Word(eCellEffectPhase0);
  trailCountdown = 0;
  totalLife = 2;
  LoadMeshes();
  return 1;
}

void CAttachedEffect::ReleaseLinks(int linkMode) {
  ReleasePersistentRef(carrier);
  carrier = nullptr;
  CTransient::ReleaseLinks(linkMode);
}

// The follow bits in `mode` must be set before this call, since they decide which offsets are
// recorded. The new carrier gains its reference before the old one is dropped, so attaching the
// same object again can't free it in between.
void CAttachedEffect::Attach(CMapObject* object) {
  if (object) object->AddRef();
  ReleasePersistentRef(carrier);
  carrier = object;
  // Without the follow bit the carrier is still held, and FollowCarrier still stops the effect
  // when it is lost.
  if (!carrier || !(mode & kFollowPosition)) return;
  carrierPosition = carrier->GetPosition();
  if (!(mode & kFollowHeading)) return;
  int dx = x - carrier->x, dy = y - carrier->y;
  // The bearing is kept relative to the carrier's heading and wraps at 256. A bearing of 32 with
  // the carrier at 200 gives 88; in FollowCarrier 200 + 88 wraps back to 32.
  orbitAngle = static_cast<uint8_t>(AttachHeading(dx, dy) - carrier->heading);
  int ax = std::abs(dx), ay = std::abs(dy);
  // The orbit's radius is an estimate, the longer axis plus half the shorter: offsets of 300 and
  // 400 give 550.
  orbitDistance = static_cast<uint16_t>(ax > ay ? ax + ay / 2 : ay + ax / 2);
  orbitHeight = static_cast<int16_t>(z - carrier->z);
}

void CAttachedEffect::FollowTo(const CPosition& position, int status) {
  SetPosition(position, GetAngles(), 3);
  if (status != 0) return;
  int estimate = ThreeAxisDistance(x - lastNode.x, y - lastNode.y, z - lastNode.z);
  // AddTrailNode moves lastNode here, so the distance is measured afresh from each node. Resetting
  // the countdown as well keeps a timed node from following right behind this one.
  if (estimate > Word(eCellFollowDistance)) {
    AddTrailNode();
    ResetLifetime();
  }
}

// An effect still in its start phase is held at once, without running its ending. Held is not
// stopped: Tick removes the effect just in the stopped phase, so a held one stays until something
// moves it on, such as Stop, Restart or the loss of its carrier.
void CAttachedEffect::BeginEnding() {
  mode |= kEnding;
  if (phase == ePhaseStart) {
    phase = ePhaseHeld;
  } else {
    phase = ePhaseEnding;
    phaseCountdown = Word(eCellEffectPhase0 + 2);
  }
}

// The loop and follow bits survive a restart. The phase and its countdown must be set before
// ResetLifetime, which works from both.
void CAttachedEffect::Restart() {
  phase = ePhaseStart;
  mode &= static_cast<uint8_t>(~kEnding);
  phaseCountdown = Word(eCellEffectPhase0);
  ResetLifetime();
}

// The effect stays in the world until its last node has aged away. The large countdowns keep
// StepPhase from laying new nodes meanwhile, and clearing the loop bit leaves nothing to start it
// again.
void CAttachedEffect::Stop() {
  phase = ePhaseStopped;
  mode &= static_cast<uint8_t>(~(kLoop | kEnding));
  phaseCountdown = trailCountdown = kStopped;
}

void CAttachedEffect::AddTrailNode() {
  // The index moves before it is used, so a new effect lays slots 1, 2, 0, 1 and so on.
  ringIndex = (ringIndex + 1) % 3;
  auto* node = new CTrailNode;
  const char* name = record ? record->GetText(eCellTrailMesh0 + ringIndex) : nullptr;
  // Each node takes a model reference of its own, so FreeNode can give it back without touching
  // the one in `meshes`.
  node->mesh = meshes[ringIndex] && name ? ModelServices().GetObjectModel(name) : nullptr;
  node->life = node->initialLife = static_cast<uint16_t>(Word(eCellNodeLife0 + ringIndex));
  node->x = x, node->y = y, node->z = z;
  node->heading = (mode & kFollowHeading) ? heading : 0;
  node->slot = static_cast<uint8_t>(ringIndex);
  // Nodes go in at the head, which keeps the list newest first; Save writes it in that order and
  // Load appends to match.
  node->next = trail;
  trail = node;
  lastNode = GetPosition();
}

// Sets the wait until the next timed node. In the start phase the gaps shrink: with an interval of
// 4 and 20 ticks left the wait is 14, with 6 left it is 7. In the main phase it is the bare
// interval. In the ending it grows with the time spent: a 30 tick ending with 10 left gives 4 + 20
// / 2 = 14.
void CAttachedEffect::ResetLifetime() {
  int32_t interval = Word(eCellNodeInterval);
  switch (phase) {
    case ePhaseStart: trailCountdown = phaseCountdown / 2 + interval; break;
    case ePhaseMain: trailCountdown = interval; break;
    case ePhaseEnding:
      trailCountdown = interval + static_cast<int32_t>(
                                      static_cast<uint32_t>(Word(eCellEffectPhase0 + 2) - phaseCountdown) / 2);
      break;
    // Stopped and held effects get a wait that in practice never runs out.
    default: trailCountdown = INT_MAX; break;
  }
}

// Called by StepPhase when the start phase runs out, not when the effect ends. A type of -1 means
// no explosion, and neither does one appear if no variant is chosen.
void CAttachedEffect::SpawnEndExplosion() {
  int32_t type = record ? record->GetHandleCell(eCellEndExplosion) : -1;
  int32_t chosen = -1;
  if (type != -1 && ChooseRecordVariant(type, GetPosition(), &chosen)) SpawnExplosionAt(chosen, GetPosition(), GetAngles());
}

void CAttachedEffect::FollowCarrier() {
  if (!carrier) return;
  // Both flags must be set. A carrier that is dead or off the map is let go, and the effect stops
  // where it is while its trail ages.
  if ((carrier->GetFlags() & (kObjectAlive | kObjectOnMap)) != (kObjectAlive | kObjectOnMap)) {
    ReleasePersistentRef(carrier);
    carrier = nullptr;
    Stop();
    return;
  }
  if (!(mode & kFollowPosition)) return;
  CPosition now = carrier->GetPosition();
  // Compares with the effect's own heading, which the orbit branch below sets to the carrier's, so
  // a turn is acted on once.
  bool turned = (mode & kFollowHeading) && carrier->heading != heading;
  if (now == carrierPosition && !turned) return;
  if (!(mode & kFollowHeading)) {
    // Adds just the carrier's movement since the last tick, so the effect keeps its offset and any
    // movement of its own.
    CPosition moved{static_cast<uint16_t>(x + now.x - carrierPosition.x),
                    static_cast<uint16_t>(y + now.y - carrierPosition.y),
                    static_cast<uint16_t>(z + now.z - carrierPosition.z)};
    SetPosition(moved, GetAngles(), 3);
  } else {
    uint8_t a = static_cast<uint8_t>(carrier->heading + orbitAngle);
    // Heading 0 points towards smaller y, hence the minus on the cosine: with an angle of 0 and a
    // distance of 100 the effect stands at the carrier's y less 100.
    CPosition around{static_cast<uint16_t>(now.x + Nearest(SinTable[a] * orbitDistance)),
                     static_cast<uint16_t>(now.y - Nearest(CosTable[a] * orbitDistance)),
                     static_cast<uint16_t>(now.z + orbitHeight)};
    SetPosition(around, CAngles{carrier->heading, pitch, 0}, 3);
  }
  carrierPosition = now;
}

void CAttachedEffect::StepPhase() {
  if (phase == ePhaseHeld) return;
  // Counts down before testing, so a phase with a length of 0 or 1 lasts a single tick.
  if (--phaseCountdown < 1) {
    switch (phase) {
      case ePhaseStart:
        phase = ePhaseMain;
        phaseCountdown = Word(eCellEffectPhase0 + 1);
        SpawnEndExplosion();
        break;
      case ePhaseMain:
        phase = ePhaseEnding;
        phaseCountdown = Word(eCellEffectPhase0 + 2);
        break;
      case ePhaseEnding:
        // The ending bit is tested before the loop bit, so BeginEnding also brings a looping
        // effect to rest.
        if (mode & kEnding) {
          phase = ePhaseHeld;
          if (trailCountdown < 2) trailCountdown = 2;
        } else if (mode & kLoop) {
          phase = ePhaseStart;
          phaseCountdown = Word(eCellEffectPhase0);
        } else {
          int32_t followUp = record ? record->GetHandleCell(eCellFollowUpEffect) : -1;
          if (followUp != -1) {
            // The follow-up starts at the same point with its own record. The carrier is not
            // passed on to it.
            auto* next = new CAttachedEffect;
            if (next->Init(followUp)) next->SetPosition(GetPosition(), GetAngles(), 1);
            ReleasePersistentRef(next);  // it lives on in the world
          }
          phase = ePhaseStopped;
          phaseCountdown = trailCountdown = kStopped;
        }
        break;
      default: break;
    }
  }
  if (phase == ePhaseHeld) return;
  // Runs after the phase change, so a node laid on that tick gets the new phase's spacing from
  // ResetLifetime.
  if (--trailCountdown < 1) {
    AddTrailNode();
    ResetLifetime();
  }
}

void CAttachedEffect::AgeTrail() {
  const CWorld* world = WorldSlots.current;
  int windX = world ? world->wind[0] : 0, windY = world ? world->wind[1] : 0;
  int rise = Word(eCellNodeRise);
  // Walks by the address of each link, so a node can be cut out without remembering the one before
  // it, even at the head.
  for (CTrailNode** link = &trail; *link;) {
    CTrailNode* node = *link;
    if (node->life <= 1) {  // a node laid without a life goes at once too
      *link = node->next;
      FreeNode(node);
      continue;
    }
    --node->life;
    if (!(mode & kPinned)) {
      uint16_t oldX = node->x;
      // The masked table byte is 0 or 4, so each axis shifts by -2 or +2 besides the wind. The
      // table is indexed by position, so no random generator is drawn from. oldX keeps the y shift
      // independent of the x just changed.
      node->x = static_cast<uint16_t>(node->x + windX + (RandomByteTable[node->y & 255] & 4) - 2);
      node->y = static_cast<uint16_t>(node->y + windY + (RandomByteTable[oldX & 255] & 4) - 2);
      node->z = static_cast<uint16_t>(node->z + rise);
    }
    link = &node->next;
  }
}

// The carrier is followed first, so a node laid this tick lies at the new position. The trail ages
// last, so a new node loses a tick of life at once, and one laid with a life of 1 goes in the same
// tick.
int CAttachedEffect::Tick(int step) {
  FollowCarrier();
  StepPhase();
  AgeTrail();
  if (!trail && phase == ePhaseStopped) {
    RemoveFromWorld(0);
    return 0;
  }
  return 1;
}

int CAttachedEffect::Load(CStream& stream) {
  if (!CTransient::Load(stream)) return 0;
  // The meshes must be in place before the nodes are read, because a node takes a model just where
  // its slot has one.
  LoadMeshes();
  FreeTrail();
  int32_t present = 0;
  // A 1 stands before each node and a 0 after the last, so an empty trail is a single 0.
  stream.ReadDword(present);
  CTrailNode** tail = &trail;
  while (Good(stream) && present) {
    auto* node = new CTrailNode;
    uint16_t at[3];
    ReadThreeShorts(stream, at);
    ReadByte(stream, node->heading);
    ReadByte(stream, node->slot);
    ReadWord(stream, node->life);
    ReadWord(stream, node->initialLife);
    stream.ReadDword(present);
    // The slot indexes the meshes and the record's names below, so a value above 2 has to be
    // refused here. The nodes already linked are freed too.
    if (!Good(stream) || node->slot > 2) {
      delete node;  // no mesh taken yet
      FreeTrail();
      stream.SetError(eStreamMisuse);
      return 0;
    }
    node->x = at[0], node->y = at[1], node->z = at[2];
    const char* name = record ? record->GetText(eCellTrailMesh0 + node->slot) : nullptr;
    node->mesh = meshes[node->slot] && name ? ModelServices().GetObjectModel(name) : nullptr;
    *tail = node;
    tail = &node->next;
  }
  if (!Good(stream)) {
    FreeTrail();
    stream.SetError(eStreamMisuse);
    return 0;
  }
  ReadByte(stream, mode);
  stream.ReadDword(phase).ReadDword(phaseCountdown).ReadDword(trailCountdown);
  if (!ReadPosition(stream, &lastNode)) return 0;
  ReleasePersistentRef(carrier);
  carrier = nullptr;
  ReadObjectRef(stream, carrier);
  stream.ReadDword(ringIndex);
  if (!ReadPosition(stream, &carrierPosition)) return 0;
  uint16_t distance = 0, height = 0;
  ReadByte(stream, orbitAngle);
  ReadWord(stream, distance);
  ReadWord(stream, height);
  orbitDistance = distance;
  orbitHeight = static_cast<int16_t>(height);
  // AddTrailNode takes the remainder of this index, which would stay negative for a number such as
  // -5 and index before the array.
  if (Good(stream) && (ringIndex < 0 || ringIndex > 2)) stream.SetError(eStreamMisuse);  // no such slot
  return Good(stream) ? 1 : 0;
}

// Order and widths must match Load field by field, as the stream carries no names.
int CAttachedEffect::Save(CStream& stream) {
  if (!CTransient::Save(stream)) return 0;
  for (const CTrailNode* node = trail; node; node = node->next) {
    stream.WriteDword(1);
    uint16_t at[3] = {node->x, node->y, node->z};
    WriteThreeShorts(stream, at);
    WriteByte(stream, node->heading);
    WriteByte(stream, node->slot);
    WriteWord(stream, node->life);
    WriteWord(stream, node->initialLife);
  }
  stream.WriteDword(0);
  WriteByte(stream, mode);
  stream.WriteDword(static_cast<uint32_t>(phase))
      .WriteDword(static_cast<uint32_t>(phaseCountdown))
      .WriteDword(static_cast<uint32_t>(trailCountdown));
  WritePosition(stream, lastNode);
  WriteObjectRef(stream, carrier);
  stream.WriteDword(static_cast<uint32_t>(ringIndex));
  WritePosition(stream, carrierPosition);
  WriteByte(stream, orbitAngle);
  WriteWord(stream, orbitDistance);
  WriteWord(stream, static_cast<uint16_t>(orbitHeight));
  return Good(stream) ? 1 : 0;
}

void InstallAttachedEffectHooks() {
  MapHooks().attachEffect = [](CGameObject* object, CMapObject* carrier) {
    auto* effect = dynamic_cast<CAttachedEffect*>(object);
    if (!effect) return;
    // The follow bits go on before Attach, which would otherwise not record the carrier's
    // position. This set keeps a plain offset and does not orbit.
    effect->SetFlags28();
    effect->Attach(carrier);
  };
}
