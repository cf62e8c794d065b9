// World objects' programs, loaded and shared through the program cache.
#include "script/script_services.h"

#include "script/script_program.h"
#include "world/object_services.h"

namespace {

class CProgramServices : public CScriptServices {
 public:
  CScriptProgram* LoadByIdentity(const pal::Guid& identity) override {
    return CScriptProgram::LoadByIdentity(identity);
  }
  void Release(CScriptProgram* program) override {
    if (program) program->Release();
  }
};

CProgramServices g_services;

}  // namespace

void InstallScriptServices() { SetScriptServices(&g_services); }

void RemoveScriptServices() { SetScriptServices(nullptr); }
