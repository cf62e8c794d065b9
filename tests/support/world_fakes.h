// Recording fakes of the services and hooks world objects call, a probe game object class that
// logs its operations, and object graphs saved to and loaded from bytes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "world/game_object.h"
#include "world/object_hooks.h"
#include "world/object_services.h"

namespace vt_test {

// One line per call, in call order, shared by the fakes and the probes.
using CallLog = std::vector<std::string>;

// Models by name (without regard to case); the same model for every request of a name.
class CFakeModels : public CModelServices {
 public:
  struct Model {
    std::string name;
    int frames = 1;
    int oneShotFrames = 0;
    int channelFrames[2] = {};  // the frame counts of animation channels 0 and 1
    bool hasAnchor = false;
    CPosition anchor;
    bool missing = false;  // cannot be had
    int refs = 0;
    std::map<int, CPosition> points;                    // attachment points other than the anchor, not turned
    std::map<int, std::pair<uint8_t, uint8_t>> mounts;  // mount bytes: centre heading, half-arc
    uint32_t footprints[4] = {};
    uint64_t linkMasks[4] = {};
    uint16_t extents[4] = {};  // front, left, right, back
    int height = 0;
    uint16_t footprintHeights[16] = {};  // row by row; all 0: the height alone, first
  };

  explicit CFakeModels(CallLog* log) : m_log(log) {}
  // The model of the name, added when it is not there yet.
  Model& Add(const std::string& name, int frames = 1);

  CObjectModel* GetObjectModel(const char* name) override;
  void ReleaseObjectModel(CObjectModel* model) override;
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override;
  int GetLoopFrameCount(const CObjectModel* model) override;
  int GetOneShotFrameCount(const CObjectModel* model) override { return Of(model).oneShotFrames; }
  int GetChannelFrameCount(const CObjectModel* model, int channel) override {
    return channel >= 0 && channel < 2 ? Of(model).channelFrames[channel] : 0;
  }
  uint32_t GetFootprint(const CObjectModel* model, int sector) override;
  uint64_t GetLinkMask(const CObjectModel* model, int sector) override;
  void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) override;
  int GetModelHeight(const CObjectModel* model) override;
  void GetFootprintHeights(const CObjectModel* model, uint16_t heights[16]) override;
  int GetMountAngles(const CObjectModel* model, int index, uint8_t* centre, uint8_t* halfArc) override;

  static CObjectModel* Handle(Model& model) { return reinterpret_cast<CObjectModel*>(&model); }
  static const Model& Of(const CObjectModel* model) { return *reinterpret_cast<const Model*>(model); }
  int LiveRefs() const;
  int lastHeading = -1;  // the heading of the last attachment-point request

 private:
  CallLog* m_log;
  std::deque<Model> m_models;
};

// Sound banks of the listed type handles and packs of the listed names.
class CFakeSounds : public CSoundServices {
 public:
  explicit CFakeSounds(CallLog* log) : m_log(log) {}
  void AddBank(int32_t type) { m_banks[type]; }
  void AddPack(const std::string& name) { m_packs[name]; }

  CSoundBank* GetSoundBank(int32_t type) override;
  void ReleaseSoundBank(CSoundBank* bank) override;
  CSoundPack* GetSoundPack(const char* name) override;
  void ReleaseSoundPack(CSoundPack* pack) override;
  // Logs "play <slot> <value>".
  void PlayObjectBankSound(CGameObject* object, CSoundBank* bank, int slot, int group) override;
  int LiveRefs() const;

 private:
  struct Counted {
    std::string name;
    int refs = 0;
  };
  CallLog* m_log;
  std::map<int32_t, Counted> m_banks;
  std::map<std::string, Counted> m_packs;
};

// Programs of the listed identities, logged by their last byte.
class CFakeScripts : public CScriptServices {
 public:
  explicit CFakeScripts(CallLog* log) : m_log(log) {}
  void Add(const pal::Guid& identity) { m_programs[identity.bytes]; }

  CScriptProgram* LoadByIdentity(const pal::Guid& identity) override;
  void Release(CScriptProgram* program) override;
  int LiveRefs() const;

 private:
  struct Program {
    uint8_t last = 0;
    int refs = 0;
  };
  CallLog* m_log;
  std::map<std::array<uint8_t, 16>, Program> m_programs;
};

class CFakeArcade : public CArcadeServices {
 public:
  explicit CFakeArcade(CallLog* log) : m_log(log) {}
  void PreloadArcadeHudResources() override { m_log->push_back("arcade"); }

 private:
  CallLog* m_log;
};

// The player group and world the fakes hand out; never looked into.
CPlayerGroup* FakePlayer(int n);
CWorld* FakeWorld();

// Installs the fakes and recording hooks for its lifetime, then puts the stand-ins back. The
// hooks log their calls; an explosion marked, debris launched or an object placed with flags 1
// is held in `placed`, as a world would hold it.
class CWorldFakes {
 public:
  CWorldFakes();
  ~CWorldFakes();
  CWorldFakes(const CWorldFakes&) = delete;
  CWorldFakes& operator=(const CWorldFakes&) = delete;

  static CWorldFakes* Current();
  void Hold(CGameObject* object);
  void ReleasePlaced();

  CallLog log;
  CFakeModels models{&log};
  CFakeSounds sounds{&log};
  CFakeScripts scripts{&log};
  CFakeArcade arcade{&log};
  CRefArray<CGameObject> placed;
  uint16_t walkingHeight = 0x1234;
};

// A game object of any class id that logs what is done to it. It has four equipment slots (an
// `onPart` mount goes onto the slot's part), a player of its own, and mount offsets per slot.
class CProbeObject : public CGameObject {
 public:
  static inline int s_alive = 0;
  static inline uint32_t s_refusePlayer = 0xFFFFFFFF;  // SetPlayer answers 0 for this class
  static inline uint32_t s_refuseMount = 0xFFFFFFFF;   // parts of this class are not mounted

  CProbeObject() { ++s_alive; }
  ~CProbeObject() override;

  uint32_t GetClassId() const override { return classId; }
  void Deactivate() override;
  int Init(int32_t type) override;
  int Init2(int32_t value) override;
  int ApplyPlacement(const CPlacementRecord& record) override;
  int AttachScript(CScriptProgram* program) override;
  void TakePlacementNumber(int32_t number) override;
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  CGameObject* GetEquipment(int slot) const override;
  int AttachEquipment(CGameObject* part, int slot, int onPart) override;
  int RemoveEquipment(CGameObject* part, int slot) override;
  void GetMountPosition(const CGameObject* part, CPosition* offset) const override;
  CPlayerGroup* GetPlayer() const override;
  int SetPlayer(CPlayerGroup* group) override;
  int SetPosition(const CPosition& position, const CAngles& angles, int flags) override;
  void OnKilled() override;
  void RemoveFromWorld(int mode) override;

  // "<class id in hex> <record name>", for the log.
  std::string Label() const;

  uint32_t classId = 0;
  CGameObject* slots[4] = {};
  CPosition mountOffsets[4];
  CPlayerGroup* player = nullptr;
  CScriptProgram* program = nullptr;
};

// The classes the probe stands in for.
constexpr uint32_t kProbeClassIds[] = {
    kClassIdUnit,   kClassIdFlyingUnit, kClassIdArcadeEnemy,   kClassIdBuilding,       kClassIdMovable,
    kClassIdWeapon, kClassIdEquipment,  kClassIdExplosion,     kClassIdAttachedEffect, kClassIdProjectile,
    kClassIdDebris, kClassIdArtefact,   kClassIdPassiveObject, kClassIdAreaEffect,
};

// Empties the class registry, then registers the world's classes and a probe for each id above.
void RegisterProbeClasses();

// A graph saved through an object stream into bytes, and read back (null on failure).
std::string SaveGraph(CSerializable* root);
CSerializable* LoadGraph(const std::string& bytes, int32_t* error = nullptr);

}  // namespace vt_test
