// The stand-ins of the services world objects use, and the installed ones.
#include "world/object_services.h"

namespace {

// No model file can be read yet, so no model can be had.
class CNoModels : public CModelServices {
 public:
  CObjectModel* GetObjectModel(const char* name) override { return nullptr; }
  void ReleaseObjectModel(CObjectModel* model) override {}
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override {
    return 0;
  }
  int GetLoopFrameCount(const CObjectModel* model) override { return 0; }
};

class CNoSounds : public CSoundServices {
 public:
  CSoundBank* GetSoundBank(int32_t type) override { return nullptr; }
  void ReleaseSoundBank(CSoundBank* bank) override {}
  CSoundPack* GetSoundPack(const char* name) override { return nullptr; }
  void ReleaseSoundPack(CSoundPack* pack) override {}
};

class CNoScripts : public CScriptServices {
 public:
  CScriptProgram* LoadByIdentity(const pal::Guid& identity) override { return nullptr; }
  void Release(CScriptProgram* program) override {}
};

class CNoArcade : public CArcadeServices {
 public:
  void PreloadArcadeHudResources() override {}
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
  static void Set(Services* services) { Current() = services ? services : &StandInOf(); }
};

using CModelSlot = CServiceSlot<CModelServices, CNoModels>;
using CSoundSlot = CServiceSlot<CSoundServices, CNoSounds>;
using CScriptSlot = CServiceSlot<CScriptServices, CNoScripts>;
using CArcadeSlot = CServiceSlot<CArcadeServices, CNoArcade>;

}  // namespace

CModelServices& ModelServices() { return *CModelSlot::Current(); }
void SetModelServices(CModelServices* services) { CModelSlot::Set(services); }
CSoundServices& SoundServices() { return *CSoundSlot::Current(); }
void SetSoundServices(CSoundServices* services) { CSoundSlot::Set(services); }
CScriptServices& ScriptServices() { return *CScriptSlot::Current(); }
void SetScriptServices(CScriptServices* services) { CScriptSlot::Set(services); }
CArcadeServices& ArcadeServices() { return *CArcadeSlot::Current(); }
void SetArcadeServices(CArcadeServices* services) { CArcadeSlot::Set(services); }
