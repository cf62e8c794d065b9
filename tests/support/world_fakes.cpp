// The recording fakes, the probe object and the graph helpers.
#include "tests/support/world_fakes.h"

#include <strings.h>

#include <utility>

#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "core/str_convert.h"
#include "platform/str_printf.h"
#include "world/class_registry.h"
#include "world/param_records.h"
#include "world/world_setup.h"

namespace vt_test {

namespace {

// Records what world objects do to their surroundings as text lines in one shared log, so a test
// can compare calls and their order. Constructing a CWorldFakes installs its fake services and the
// hook functions below, and sets g_current, through which the free hooks and the probes reach the
// log. Probe objects log their own operations under a label and then often pass on to CGameObject.
// The fakes count references, so leaks show in LiveRefs. The graph helpers at the end turn objects
// into bytes and back.
CWorldFakes* g_current = nullptr;

std::string Hex(uint32_t value) { return pal::StrPrintf("%x", value); }

std::string PositionText(const CPosition& p, const CAngles& a) {
  return pal::StrPrintf("(%u,%u,%u) (%u,%u,%u)", p.x, p.y, p.z, a.heading, a.pitch, a.roll);
}

// Drops the line when no CWorldFakes exists, so a probe that is deleted after the fixture has gone
// can still run its destructor.
void Log(const std::string& line) {
  if (g_current) g_current->log.push_back(line);
}

// The cast also yields null for a null object, so null and any object that is not a probe both
// read as "?".
std::string LabelOf(const CPersistentObject* object) {
  auto* probe = dynamic_cast<const CProbeObject*>(object);
  return probe ? probe->Label() : "?";
}

// Ignores the group: each player maps to the one fake world.
CWorld* WorldOfPlayer(CPlayerGroup* group) { return FakeWorld(); }

int InitAreaEffect(CPersistentObject* effect, int32_t type, CWorld* world, const CPosition& position,
                   const CAngles& angles, int value) {
  Log(pal::StrPrintf("initAreaEffect %x %s ", type, world ? "world" : "none") +
      PositionText(position, angles) + pal::StrPrintf(" %d", value));
  return 1;
}

void CacheAreaEffectStage(CPersistentObject* effect, CWorld* world, int32_t type) {
  Log(pal::StrPrintf("cacheStage %x %s", type, world ? "world" : "none"));
}

void MarkExplosionCell(CGameObject* explosion) {
  Log("mark " + LabelOf(explosion));
  // Unlike Log, this needs a live CWorldFakes. That holds because the hook is installed only
  // between its constructor and destructor.
  g_current->Hold(explosion);
}

void LaunchDebris(CGameObject* debris, const CPosition& position, const CAngles& angles) {
  Log("launch " + LabelOf(debris) + " " + PositionText(position, angles));
  g_current->Hold(debris);
}

void TakeDamage(CGameObject* piece, const CPosition& position, int damage, uint32_t damageFlags) {
  Log(pal::StrPrintf("damage %d %x", damage, damageFlags));
}

uint16_t WalkingHeight(int cellX, int cellY) {
  Log(pal::StrPrintf("height %d %d", cellX, cellY));
  // The answer is the same for every cell; a test sets walkingHeight beforehand to choose it.
  return g_current->walkingHeight;
}

void SetMovableName(CGameObject* movable, const CWideStr& name) {
  Log("name " + std::string(WideToNarrow(name).c_str()));
}

}  // namespace

// Matches the name exactly, though lookup ignores case. When the name is already there, `frames`
// is ignored and the existing model is returned unchanged.
CFakeModels::Model& CFakeModels::Add(const std::string& name, int frames) {
  for (Model& model : m_models) {
    if (model.name == name) return model;
  }
  // A deque keeps references to its elements valid when it grows at the end, so handles given out
  // earlier survive later calls to Add.
  Model& model = m_models.emplace_back();
  model.name = name;
  model.frames = frames;
  return model;
}

CObjectModel* CFakeModels::GetObjectModel(const char* name) {
  for (Model& model : m_models) {
    // A model flagged missing is passed over and the search goes on, ending in the "model?" line
    // if nothing else fits.
    if (!model.missing && strcasecmp(model.name.c_str(), name) == 0) {
      ++model.refs;
      m_log->push_back("model+ " + model.name);
      return Handle(model);
    }
  }
  m_log->push_back(std::string("model? ") + name);
  return nullptr;
}

void CFakeModels::ReleaseObjectModel(CObjectModel* handle) {
  auto* model = reinterpret_cast<Model*>(handle);
  --model->refs;
  m_log->push_back("model- " + model->name);
}

// Copies a stored point without turning it; the heading is only kept in lastHeading for the test
// to check. For an index with no point it returns 0 and leaves `out` untouched.
int CFakeModels::RotateAttachPoint(const CObjectModel* handle, int index, uint8_t heading, CPosition* out) {
  const Model& model = Of(handle);
  lastHeading = heading;
  if (index == kExplosionPoint && model.hasAnchor) {
    *out = model.anchor;
    return 1;
  }
  auto point = model.points.find(index);
  if (point == model.points.end()) return 0;
  *out = point->second;
  return 1;
}

int CFakeModels::GetLoopFrameCount(const CObjectModel* model) { return Of(model).frames; }

uint32_t CFakeModels::GetFootprint(const CObjectModel* model, int sector) {
  // The mask keeps the index within the four entries: sector 5 reads entry 1, and -1 reads entry
  // 3.
  return Of(model).footprints[sector & 3];
}

uint64_t CFakeModels::GetLinkMask(const CObjectModel* model, int sector) {
  return Of(model).linkMasks[sector & 3];
}

void CFakeModels::GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) {
  for (int i = 0; i < 4; ++i) extents[i] = Of(model).extents[i];
}

int CFakeModels::GetModelHeight(const CObjectModel* model) { return Of(model).height; }

void CFakeModels::GetFootprintHeights(const CObjectModel* model, uint16_t heights[16]) {
  const Model& m = Of(model);
  bool any = false;
  for (int i = 0; i < 16; ++i) any = any || m.footprintHeights[i];
  // With no height listed for any of the 16 cells, the base class works out the answer, so a test
  // that sets only `height` need not fill the table.
  if (!any) return CModelServices::GetFootprintHeights(model, heights);
  for (int i = 0; i < 16; ++i) heights[i] = m.footprintHeights[i];
}

int CFakeModels::GetMountAngles(const CObjectModel* model, int index, uint8_t* centre, uint8_t* halfArc) {
  auto mount = Of(model).mounts.find(index);
  if (mount == Of(model).mounts.end()) return 0;
  *centre = mount->second.first;
  *halfArc = mount->second.second;
  return 1;
}

int CFakeModels::LiveRefs() const {
  int refs = 0;
  for (const Model& model : m_models) refs += model.refs;
  return refs;
}

CSoundBank* CFakeSounds::GetSoundBank(int32_t type) {
  // find, not operator[], because indexing would add the unknown type and make the next request
  // succeed.
  auto found = m_banks.find(type);
  m_log->push_back(pal::StrPrintf("bank%s %x", found == m_banks.end() ? "?" : "+", type));
  if (found == m_banks.end()) return nullptr;
  ++found->second.refs;
  // The handle is the address of the map's value. Map nodes do not move, so it stays valid while
  // other banks are added.
  return reinterpret_cast<CSoundBank*>(&found->second);
}

void CFakeSounds::ReleaseSoundBank(CSoundBank* bank) {
  --reinterpret_cast<Counted*>(bank)->refs;
  m_log->push_back("bank-");
}

CSoundPack* CFakeSounds::GetSoundPack(const char* name) {
  // Pack names must match in case, unlike model names.
  auto found = m_packs.find(name);
  m_log->push_back(std::string(found == m_packs.end() ? "pack? " : "pack+ ") + name);
  if (found == m_packs.end()) return nullptr;
  ++found->second.refs;
  return reinterpret_cast<CSoundPack*>(&found->second);
}

void CFakeSounds::ReleaseSoundPack(CSoundPack* pack) {
  --reinterpret_cast<Counted*>(pack)->refs;
  m_log->push_back("pack-");
}

void CFakeSounds::PlayObjectBankSound(CGameObject*, CSoundBank* bank, int slot, int group) {
  m_log->push_back(pal::StrPrintf("play %d %d", slot, group));
}

int CFakeSounds::LiveRefs() const {
  int refs = 0;
  for (const auto& [type, bank] : m_banks) refs += bank.refs;
  for (const auto& [name, pack] : m_packs) refs += pack.refs;
  return refs;
}

CScriptProgram* CFakeScripts::LoadByIdentity(const pal::Guid& identity) {
  auto found = m_programs.find(identity.bytes);
  m_log->push_back(pal::StrPrintf("script%s %d", found == m_programs.end() ? "?" : "+", identity.bytes[15]));
  if (found == m_programs.end()) return nullptr;
  // Kept in the value because Release gets only a handle to it and cannot see the map key it has
  // to log.
  found->second.last = identity.bytes[15];
  ++found->second.refs;
  return reinterpret_cast<CScriptProgram*>(&found->second);
}

void CFakeScripts::Release(CScriptProgram* handle) {
  auto* program = reinterpret_cast<Program*>(handle);
  --program->refs;
  m_log->push_back(pal::StrPrintf("script- %d", program->last));
}

int CFakeScripts::LiveRefs() const {
  int refs = 0;
  for (const auto& [identity, program] : m_programs) refs += program.refs;
  return refs;
}

// Hands out distinct addresses within a static array, so players can be compared but hold no data.
// `n` must be 0 to 15.
CPlayerGroup* FakePlayer(int n) {
  static char players[16];
  return reinterpret_cast<CPlayerGroup*>(&players[n]);
}

CWorld* FakeWorld() {
  static char world;
  return reinterpret_cast<CWorld*>(&world);
}

CWorldFakes::CWorldFakes() {
  g_current = this;
  SetModelServices(&models);
  SetSoundServices(&sounds);
  SetScriptServices(&scripts);
  SetArcadeServices(&arcade);
  CObjectHooks& hooks = ObjectHooks();
  hooks.worldOfPlayer = WorldOfPlayer;
  hooks.initAreaEffect = InitAreaEffect;
  hooks.cacheAreaEffectStage = CacheAreaEffectStage;
  hooks.markExplosionCell = MarkExplosionCell;
  hooks.launchDebris = LaunchDebris;
  hooks.takeDamage = TakeDamage;
  hooks.walkingHeight = WalkingHeight;
  hooks.setMovableName = SetMovableName;
}

CWorldFakes::~CWorldFakes() {
  // Must come first: objects deleted here still find the services, the hooks and the log in place.
  ReleasePlaced();
  ObjectHooks() = CObjectHooks();
  SetModelServices(nullptr);
  SetSoundServices(nullptr);
  SetScriptServices(nullptr);
  SetArcadeServices(nullptr);
  g_current = nullptr;
}

CWorldFakes* CWorldFakes::Current() { return g_current; }

void CWorldFakes::Hold(CGameObject* object) {
  object->AddRef();
  placed.Add(object);
}

void CWorldFakes::ReleasePlaced() { placed.SetSize(0, -1, 1); }

CProbeObject::~CProbeObject() {
  // Label reads the classId field and the record, both still intact while this body runs.
  Log("delete " + Label());
  --s_alive;
}

std::string CProbeObject::Label() const {
  const char* name = record ? record->GetName() : nullptr;
  return Hex(classId) + " " + (name ? name : "-");
}

void CProbeObject::Deactivate() {
  for (CGameObject*& part : slots) {
    if (!part) continue;
    // The parent link is cleared before the reference is given up, since that may delete the part.
    // `part` is a reference to the slot, so the last assignment empties it.
    part->parent = nullptr;
    ReleasePersistentRef(part);
    part = nullptr;
  }
  CGameObject::Deactivate();
}

int CProbeObject::Init(int32_t type) {
  // The base call comes first because the line carries its result; whatever that call logs
  // therefore stands ahead of "init".
  int result = CGameObject::Init(type);
  Log("init " + Label() + pal::StrPrintf(" -> %d", result));
  return result;
}

int CProbeObject::Init2(int32_t value) {
  Log("init2 " + Label());
  return 1;
}

int CProbeObject::ApplyPlacement(const CPlacementRecord& placement) {
  Log("apply " + Label());
  return 1;
}

int CProbeObject::AttachScript(CScriptProgram* script) {
  Log("attachScript " + Label());
  program = script;
  return 1;
}

void CProbeObject::TakePlacementNumber(int32_t number) { Log(pal::StrPrintf("number %d", number)); }

int CProbeObject::PlaceAtCell(int cellX, int cellY, int level, uint8_t cellHeading, int flags) {
  Log(pal::StrPrintf("placeAtCell %d %d %d %d %d", cellX, cellY, level, cellHeading, flags));
  if (flags == 1 && g_current) g_current->Hold(this);
  return 1;
}

CGameObject* CProbeObject::GetEquipment(int slot) const {
  return slot >= 0 && slot < 4 ? slots[slot] : nullptr;
}

int CProbeObject::AttachEquipment(CGameObject* part, int slot, int onPart) {
  if (onPart) {
    CGameObject* occupant = GetEquipment(slot);
    // Slot -1 lets the occupant pick its own first free slot, and the final 0 stops it from
    // forwarding again. An empty slot gives 0.
    if (occupant) occupant->AttachEquipment(part, -1, 0);
    return occupant ? 1 : 0;
  }
  if (slot == -1) {
    // Stops at the first empty slot: with 0 and 1 taken it ends at 2. With all four taken it ends
    // at 4, which the range check below refuses.
    for (slot = 0; slot < 4 && slots[slot]; ++slot) {
    }
  }
  // The range tests precede slots[slot], so a bad index is never read. A refusal takes no
  // reference and logs nothing.
  if (slot < 0 || slot >= 4 || slots[slot] || part->GetClassId() == s_refuseMount) return 0;
  part->AddRef();
  slots[slot] = part;
  // A parent that is already set is kept.
  if (!part->parent) part->parent = this;
  Log(pal::StrPrintf("mount %d ", slot) + LabelOf(part));
  return 1;
}

// Finds the part by its pointer; `slot` is not consulted. The slot is emptied before the reference
// is released, and 0 means the part was not mounted here.
int CProbeObject::RemoveEquipment(CGameObject* part, int slot) {
  for (CGameObject*& held : slots) {
    if (held != part) continue;
    held->parent = nullptr;
    held = nullptr;
    ReleasePersistentRef(part);
    return 1;
  }
  return 0;
}

// Leaves `offset` as the caller set it when the part is in none of the slots.
void CProbeObject::GetMountPosition(const CGameObject* part, CPosition* offset) const {
  for (int i = 0; i < 4; ++i) {
    if (slots[i] == part) *offset = mountOffsets[i];
  }
}

CPlayerGroup* CProbeObject::GetPlayer() const { return player ? player : CGameObject::GetPlayer(); }

int CProbeObject::SetPlayer(CPlayerGroup* group) {
  // Logged before the refusal test, so refused calls appear in the log too.
  Log("setPlayer " + Label());
  if (classId == s_refusePlayer) return 0;
  player = group;
  return 1;
}

int CProbeObject::SetPosition(const CPosition& position, const CAngles& angles, int flags) {
  Log("setPosition " + Label() + " " + PositionText(position, angles) + pal::StrPrintf(" %d", flags));
  // Explosions are left out because the markExplosionCell hook holds them; holding them here as
  // well could list one twice.
  if (flags == 1 && g_current && !IsKindOf(classId, kClassIdExplosion)) g_current->Hold(this);
  return CGameObject::SetPosition(position, angles, flags);
}

void CProbeObject::OnKilled() { Log("killed " + Label()); }

void CProbeObject::RemoveFromWorld(int mode) {
  Log(pal::StrPrintf("remove %d ", mode) + Label());
  CGameObject::RemoveFromWorld(mode);
}

namespace {

// Each id gets its own function, since a factory without arguments has no other way to know which
// classId to set.
template <uint32_t Id>
CSerializable* NewProbe() {
  auto* probe = new CProbeObject;
  probe->classId = Id;
  return probe;
}

template <size_t... I>
void RegisterProbes(std::index_sequence<I...>) {
  // Static, so the nodes outlive this call, and a later call registers the same ones again.
  static CClassRegistration nodes[] = {{nullptr, kProbeClassIds[I], NewProbe<kProbeClassIds[I]>}...};
  RegisterClasses(nodes, static_cast<int>(sizeof...(I)));
}

}  // namespace

void RegisterProbeClasses() {
  // Emptying the registry first lets each test call this again without piling up registrations.
  ClearClassRegistry();
  RegisterWorldClasses();
  RegisterProbes(std::make_index_sequence<std::size(kProbeClassIds)>());
}

std::string SaveGraph(CSerializable* root) {
  uint8_t* data = nullptr;
  int32_t count = 0;
  {
    // The inner block destroys the stream before the buffer is read and freed. Open receives the
    // addresses of `data` and `count`, through which the written bytes come back.
    CObjectStream stream;
    auto* inner = new CMemoryStream;
    inner->Open(&data, &count, eStreamWrite);
    stream.Attach(inner);
    stream.WriteObjectRef(root);
    stream.Close();
  }
  // Built with an explicit length, so zero bytes in the graph are kept; a null buffer gives an
  // empty string.
  std::string bytes = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
  free(data);
  return bytes;
}

CSerializable* LoadGraph(const std::string& bytes, int32_t* error) {
  // The extra byte keeps the request above zero, so empty input does not become malloc(0), which
  // may return null.
  auto* data = static_cast<uint8_t*>(malloc(bytes.size() + 1));
  memcpy(data, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  CSerializable* root = nullptr;
  {
    CObjectStream stream;
    auto* inner = new CMemoryStream;
    inner->Open(&data, &count, eStreamRead);
    stream.Attach(inner);
    stream.ReadObjectRef(root);
    // Read before Close, so the code reported is the one left by reading the graph. Callers not
    // interested pass null.
    if (error) *error = stream.GetError();
    stream.Close();
  }
  free(data);
  return root;
}

}  // namespace vt_test
