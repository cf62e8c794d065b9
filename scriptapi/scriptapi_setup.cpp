// The game script interface's class registrations, native bindings and world hooks.
#include "scriptapi/scriptapi_setup.h"

#include "scriptapi/mission_host.h"
#include "scriptapi/placement_search.h"
#include "scriptapi/script_natives.h"
#include "world/class_registry.h"
#include "world/world_services.h"

// Connects the script interface to the world. The hooks go in before the class is registered, and
// only the registration's result is returned, so they stay installed even when that fails.
int RegisterScriptInterfaceClasses() {
  // Static, so the address given to RegisterClass stays valid after this function returns.
  static CClassRegistration registration{nullptr, kClassIdMissionHost, NewObjectOf<CMissionHost>};
  SetMissionHostFactory(NewScriptMissionHost);
  InstallPlacementSearch();
  return RegisterClass(&registration);
}

void BindScriptInterfaceNatives() {
  BindGameNatives();
  BindCampaignNatives();
  BindMissionNatives();
  BindTextNatives();
  BindOrderNatives();
  BindUnitNatives();
  BindPlayerNatives();
  BindMapObjectNatives();
  BindWeaponNatives();
  BindSearchNatives();
}

void RemoveScriptInterfaceHooks() {
  SetMissionHostFactory(nullptr);
  RemovePlacementSearch();
}
