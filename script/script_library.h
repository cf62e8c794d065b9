// The script library: the built-in types, the script classes with their natives, functions and
// events, the registry of the nine classes that compiled scripts are written for, and the
// native table that registering it builds.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/ref_ptr.h"
#include "script/script_type.h"

// Class ids of the registered script classes.
enum : int32_t {
  kUnitScriptClass = 0,
  kMapObjectScriptClass = 1,
  kWeaponCarrierScriptClass = 2,
  kScriptClass3 = 3,
  kScriptClass4 = 4,
  kScriptClass5 = 5,
  kPlayerScriptClass = 6,
  kCampaignScriptClass = 7,
  kMissionScriptClass = 8,
};

constexpr int kRegisteredScriptClassCount = 9;

// Where the script runtime keeps its registry: the int and string types, and the nine classes
// in the order map object, unit, campaign, mission, player, class 5, weapon carrier, class 3,
// class 4. Empty at program start.
struct CNativeRegistryHolders {
  CRefPtr<CScriptType> intType;
  CRefPtr<CScriptType> stringType;
  CRefArray<CScriptType> classes;
};
extern CNativeRegistryHolders NativeRegistryHolders;

// Releases each holder once; at program end (their destructors release what is still held).
void ReleaseNativeRegistryHolders();

// Builds every type, class and descriptor and the native table, once, during start-up, after
// the natives' routines are bound.
void RegisterScriptLibrary();
// Clears every registered class (its lists and ancestors) and empties the registry. The native
// table stays as it is.
void UnregisterScriptLibrary();
