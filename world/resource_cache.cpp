// The resource cache pass over the parameter database, the arcade HUD and the sound packs.
#include "world/resource_cache.h"

#include "core/array.h"
#include "core/file_system.h"
#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"

namespace {

// Walks the parameter types of kinds 1 to 6 and makes short-lived objects from them, then touches
// their sound banks, preloads the arcade HUD and takes the sound packs. RunResourceCacheOnce
// guards the pass with this flag, while RunResourceCachePass runs it unconditionally. Sample
// objects and banks are released at once; the packs stay in g_heldPacks until
// ReleaseHeldSoundPacks.
bool g_cacheDone = false;
CGrowableArray<CSoundPack*> g_heldPacks;

// Area-effect records: the type handle cells of the eight stages.
constexpr int kFirstStageCell = 20;
// Stage n has its handle in cell 20 + 5n, so the eight stages use cells 20, 25 and so on up to 55.
constexpr int kStageCells = 5;
constexpr int kStages = 8;

bool IsObjectKind(int32_t kind) { return kind >= 1 && kind <= 6; }

// One object of the class, bound to the type and dropped.
void MakeAndDrop(uint32_t classId, int32_t type) {
  CGameObject* object = AsGameObject(CreateObjectById(classId));
  if (!object) return;
  object->Init(type);
  ReleasePersistentRef(object);
}

// The first record's object held while every record's object is made and dropped.
void MakeEveryRecord(uint32_t classId, int32_t category, int records) {
  CGameObject* first = AsGameObject(CreateObjectById(classId));
  if (!first) return;
  first->Init(category << 16);
  // Record 0 is made a second time here, while the held object of the same type still exists.
  for (int i = 0; i < records; ++i) MakeAndDrop(classId, (category << 16) + i);
  ReleasePersistentRef(first);
}

void PrepareAreaEffect(int32_t category, CWorld* world) {
  CPersistentObject* effect = NewAreaEffect();
  if (!effect) return;
  const CObjectHooks& hooks = ObjectHooks();
  int32_t type = category << 16;
  if (hooks.initAreaEffect) hooks.initAreaEffect(effect, type, world, CPosition(), CAngles(), 0x7FFF);
  // Used without a null check: PrepareCategory has already returned for a type that lacks record
  // 0.
  const CParamRecord* record = GetParamRecord(type);
  for (int stage = 0; stage < kStages; ++stage) {
    // A cell of -1 marks a stage without a part; later stages are still looked at.
    int32_t part = record->GetHandleCell(kFirstStageCell + kStageCells * stage);
    if (part != -1 && hooks.cacheAreaEffectStage) hooks.cacheAreaEffectStage(effect, world, part);
  }
  ReleasePersistentRef(effect);
}

void PrepareCategory(int32_t category, CWorld* world) {
  const CParamType& type = *GetParamType(category);
  const CParamRecord* first = type.GetRecord(0);
  if (!first) return;
  uint32_t classId = first->GetClassId();
  int records = type.GetRecordCount();
  // The first match wins, and the object made is of the class tested for, not of the record's own
  // class. Projectiles and debris are made from record 0 only, and a class that matches none of
  // these is skipped.
  if (IsKindOf(classId, kClassIdExplosion))
    MakeEveryRecord(kClassIdExplosion, category, records);
  else if (IsKindOf(classId, kClassIdAttachedEffect))
    MakeEveryRecord(kClassIdAttachedEffect, category, records);
  else if (IsKindOf(classId, kClassIdAreaEffect))
    PrepareAreaEffect(category, world);
  else if (IsKindOf(classId, kClassIdProjectile))
    MakeAndDrop(kClassIdProjectile, category << 16);
  else if (IsKindOf(classId, kClassIdWeapon))
    MakeEveryRecord(kClassIdWeapon, category, records);
  else if (IsKindOf(classId, kClassIdDebris))
    MakeAndDrop(kClassIdDebris, category << 16);
  else if (IsKindOf(classId, kClassIdArtefact))
    MakeEveryRecord(kClassIdArtefact, category, records);
}

void TouchSoundBanks() {
  for (int c = 0; c < GetParamTypeCount(); ++c) {
    const CParamType& type = *GetParamType(c);
    const CParamRecord* first = type.GetRecord(0);
    if (!IsObjectKind(type.GetKind()) || !first) continue;
    int32_t sound = first->GetHandleCell(eCellSoundData);
    if (sound == -1) continue;
    // Only record 0 names the bank for a type. A null result has nothing to release.
    if (CSoundBank* bank = SoundServices().GetSoundBank(sound)) SoundServices().ReleaseSoundBank(bank);
  }
}

// "Sounds\<name>.wpk" gives the pack <name>.
CNarrowStr PackName(const CNarrowStr& file) {
  // Only the last dot ends the name: "Sounds\a.b.wpk" loses its folder, then its extension, and
  // gives "a.b".
  int slash = file.ReverseFind('\\');
  CNarrowStr stem = slash >= 0 ? file.Mid(slash + 1) : file;
  int dot = stem.ReverseFind('.');
  return dot >= 0 ? stem.Left(dot) : stem;
}

void TakeSoundPacks() {
  CFileSystem* files = GetFileSystem();
  if (!files) return;
  CNarrowStr name;
  int search = files->FindFirst("Sounds\\*.wpk", &name);
  if (search < 0) return;
  // FindFirst has already filled in the first name, so the body runs before FindNext is asked for
  // another; 0 means it found one.
  do {
    // Each entry stands for one taken reference. A second pass adds its packs again, and each
    // entry is later released once.
    if (CSoundPack* pack = SoundServices().GetSoundPack(PackName(name).c_str())) g_heldPacks.Add(pack);
  } while (files->FindNext(search, &name) == 0);
  files->FindClose(search);
}

}  // namespace

void RunResourceCacheOnce(CGameObject* initiator) {
  if (g_cacheDone) return;
  g_cacheDone = true;
  RunResourceCachePass(initiator);
}

void RunResourceCachePass(CGameObject* initiator) {
  CWorld* world = initiator ? GetPlayerWorld(*initiator) : nullptr;
  for (int c = 0; c < GetParamTypeCount(); ++c) {
    if (IsObjectKind(GetParamType(c)->GetKind())) PrepareCategory(c, world);
  }
  TouchSoundBanks();
  ArcadeServices().PreloadArcadeHudResources();
  TakeSoundPacks();
}

// Packs already held stay held; only the guard is reset.
void ClearResourceCacheFlag() { g_cacheDone = false; }

bool IsResourceCacheDone() { return g_cacheDone; }

int GetHeldSoundPackCount() { return g_heldPacks.GetSize(); }

void ReleaseHeldSoundPacks() {
  for (int i = 0; i < g_heldPacks.GetSize(); ++i) SoundServices().ReleaseSoundPack(g_heldPacks[i]);
  // Leaves no entries behind, so a repeated call releases nothing twice.
  g_heldPacks.SetSize(0, -1, 1);
}
