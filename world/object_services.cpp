// The stand-ins of the services world objects use, and the installed ones.
#include "world/object_services.h"

#include "core/file_services.h"
#include "core/file_system.h"
#include "world/game_object.h"
#include "world/player.h"

namespace {

// No model file can be read yet, so no model can be had.
class CNoModels : public CModelServices {
 public:
  // Null is an answer the interface allows, so callers must cope with having no model.
  CObjectModel* GetObjectModel(const char* name) override { return nullptr; }
  void ReleaseObjectModel(CObjectModel* model) override {}
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override {
    // Zero says there is no such attachment point; the output position is left untouched.
    return 0;
  }
  int GetLoopFrameCount(const CObjectModel* model) override { return 0; }
  int GetChannelFrameCount(const CObjectModel* model, int channel) override { return 0; }
  // An empty mask: the model covers no cells.
  uint32_t GetFootprint(const CObjectModel* model, int sector) override { return 0; }
  uint64_t GetLinkMask(const CObjectModel* model, int sector) override { return 0; }
  void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) override {
    // All four extents are written, so the caller does not read leftover values.
    for (int i = 0; i < 4; ++i) extents[i] = 0;
  }
  int GetModelHeight(const CObjectModel* model) override { return 0; }
};

// Neither banks nor packs can be had, and since none is handed out, the release calls have nothing
// to do.
class CNoSounds : public CSoundServices {
 public:
  CSoundBank* GetSoundBank(int32_t type) override { return nullptr; }
  void ReleaseSoundBank(CSoundBank* bank) override {}
  CSoundPack* GetSoundPack(const char* name) override { return nullptr; }
  void ReleaseSoundPack(CSoundPack* pack) override {}
  void PlayObjectBankSound(CGameObject*, CSoundBank*, int, int) override {}
};

// No unit keeps more than its record and hit points, and no place can be searched yet, so
// nothing saved is restored.
class CNoSavedUnitCode : public CSavedUnitServices {
 public:
  void StoreUnit(CGameObject* unit, CUnitDescription* description) override {
    // Only the placement record and the first state value are written; the other state values keep
    // what the description held before.
    description->record.FromObject(unit);
    description->state[0] = unit->GetHP();
  }
  int FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY) override {
    // Reports that no place was found and leaves the caller's cell as it was.
    return 0;
  }
  void RestoreUnit(CGameObject* object, const CUnitDescription& description, int cellX, int cellY,
                   int level) override {
    // Uses the cell and level only; the description, including the stored hit points, is not
    // applied.
    object->PlaceAtCell(cellX, cellY, level, 0, 1);
  }
};

// With no program to load, a placement record of a movable cannot be completed, while objects of
// other classes are still created.
class CNoScripts : public CScriptServices {
 public:
  CScriptProgram* LoadByIdentity(const pal::Guid& identity) override { return nullptr; }
  void Release(CScriptProgram* program) override {}
};

// The only method without a default in the interface is supplied here; the rest keep the base
// class's empty answers.
class CNoArcade : public CArcadeServices {
 public:
  void PreloadArcadeHudResources() override {}
};

// Without a scene there is no terrain to light or draw: every request succeeds.
class CNoScene : public CSceneServices {
 public:
  // Answers success because the grid rebuild passes this result on as its own.
  int RecomputeSlopeFactors(const CGridRect& rect, int skip) override { return 1; }
  void RedrawTerrainTexture(CWorld* world, CTexture* texture, const CGridRect& rect) override {}
  int ReadEnvironmentFile(const char*) override { return 1; }
};

// No map panel and no loading screen: nothing to draw, every side shown.
class CNoGameFlow : public CGameFlowServices {
 public:
  CWorld* GetMapPanelWorld() override { return nullptr; }
  void DrawMapSymbol(int mode, int cellX, int cellY, int level, uint16_t sideBits, int colour,
                     int show) override {}
  void RedrawMapCells(int layers, int cellX, int cellY, int level) override {}
  void RedrawMapRect(const CGridRect& rect, int level, int flag) override {}
  // All 16 side bits are set.
  uint16_t GetMapShownSides() override { return 0xFFFF; }
  void AdvanceLoadingPhase(int phase) override {}
};

// The installed implementation of one service, the stand-in when none is.
template <class Services, class StandIn>
struct CServiceSlot {
  static Services& StandInOf() {
    static StandIn standIn;
    return standIn;
  }
  static Services*& Current() {
    static Services* current = &StandInOf();
    return current;
  }
  // The slot only borrows the pointer: an installed service must outlive its use, or be replaced,
  // with null for example, before it is destroyed.
  static void Set(Services* services) { Current() = services ? services : &StandInOf(); }
};

using CModelSlot = CServiceSlot<CModelServices, CNoModels>;
using CSoundSlot = CServiceSlot<CSoundServices, CNoSounds>;
using CScriptSlot = CServiceSlot<CScriptServices, CNoScripts>;
using CSavedUnitSlot = CServiceSlot<CSavedUnitServices, CNoSavedUnitCode>;
using CArcadeSlot = CServiceSlot<CArcadeServices, CNoArcade>;
using CSceneSlot = CServiceSlot<CSceneServices, CNoScene>;
using CGameFlowSlot = CServiceSlot<CGameFlowServices, CNoGameFlow>;

}  // namespace

pal::Guid CGameFlowServices::FindResourceFile(uint32_t id, const char* format, const char* name) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  // The checks run in this order because the location is meaningful only after a successful
  // lookup, and its identity is read only when it has one.
  if (!files || !files->Lookup(FormatResourcePath(id, format, name).c_str(), &location, nullptr) ||
      !location.HasIdentity())
    return pal::Guid();
  return location.identity->GetIdentity();
}

// Looks up the current service at each call; a reference kept by a caller would still point to the
// old one after a change.
CModelServices& ModelServices() { return *CModelSlot::Current(); }
void SetModelServices(CModelServices* services) { CModelSlot::Set(services); }
CSoundServices& SoundServices() { return *CSoundSlot::Current(); }
void SetSoundServices(CSoundServices* services) { CSoundSlot::Set(services); }

// Not virtual: the same generator is returned whichever script service is installed, so replacing
// the service does not change the random sequence.
CRandom& CScriptServices::GameRandom() { return GameGenerator; }

CScriptServices& ScriptServices() { return *CScriptSlot::Current(); }
// Has to be called before movables are created from placement records, since their creation loads
// a program through the installed service.
void SetScriptServices(CScriptServices* services) { CScriptSlot::Set(services); }
CSavedUnitServices& SavedUnitServices() { return *CSavedUnitSlot::Current(); }
void SetSavedUnitServices(CSavedUnitServices* services) { CSavedUnitSlot::Set(services); }
CArcadeServices& ArcadeServices() { return *CArcadeSlot::Current(); }
void SetArcadeServices(CArcadeServices* services) { CArcadeSlot::Set(services); }
CSceneServices& SceneServices() { return *CSceneSlot::Current(); }
void SetSceneServices(CSceneServices* services) { CSceneSlot::Set(services); }
CGameFlowServices& GameFlowServices() { return *CGameFlowSlot::Current(); }
// Replaces the service for later calls only; nothing is carried over from the one before.
void SetGameFlowServices(CGameFlowServices* services) { CGameFlowSlot::Set(services); }
