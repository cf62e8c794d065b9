// Registration of the script library in its fixed order, and its teardown.
#include "script/script_library.h"

#include <initializer_list>
#include <span>

#include "script/builtin_natives.h"
#include "script/native_list.h"

// Builds the graph of types and classes that scripts work with and keeps the references that hold
// it after start-up. Registration binds the native routines, makes all types in a local table
// indexed by type code, and then has each class filled with descriptors made from the native and
// declaration lists. The local table drops its references at the end, leaving the holders here,
// the parents and the descriptors as owners. Teardown has two steps: unregistering clears the
// classes and empties the registry, while the int and string types stay held until the holders are
// released.
CNativeRegistryHolders NativeRegistryHolders;

namespace {

// The types registration makes, by code, each holding the reference it was made with.
using CTypeSet = CScriptType* [kScriptTypeCodeCount];

// One past the last type code, so it can never be mistaken for a real parent.
constexpr ScriptTypeCode kNoParent = kScriptTypeCodeCount;

enum StepKind { kNatives, kEvents, kFunctions };

// Natives are made first to last, declarations last to first.
struct CStep {
  // Both ends of the range count: {kEvents, 0, 2} stands for three events.
  StepKind kind;
  int first;
  int last;
};

// The kind travels with the base pointer because the adding pass needs it to choose the right cast
// and list.
struct CMadeDescriptor {
  StepKind kind;
  CScriptDescriptor* descriptor;
};

CScriptFunctionDesc* MakeNative(const CTypeSet& types, int32_t number) {
  const CNativeEntry& entry = kNativeList[number];
  CScriptType* arguments[kMaxNativeArguments];
  // Only the first argumentCount slots are filled, and the span passed on covers just those.
  for (int i = 0; i < entry.argumentCount; ++i) arguments[i] = types[entry.arguments[i]];
  auto* native = new CScriptFunctionDesc(GetNativeRoutine(number), entry.IsStatic() ? 1 : 0, "",
                                         types[entry.result], std::span(arguments, entry.argumentCount));
  // Flag B goes on between making and adding.
  if (entry.HasFlagB()) native->SetFlagB();
  return native;
}

CScriptDescriptor* MakeDeclaration(const CTypeSet& types, ScriptTypeCode owner, StepKind kind, int number) {
  DeclarationKind declaration = kind == kEvents ? kEventDecl : kFunctionDecl;
  // Numbers repeat between classes, so the owner and kind are part of the search. The result is
  // used at once: each number in a step needs an entry in the declaration list.
  const CDeclarationEntry* entry = FindDeclaration(owner, declaration, number);
  CScriptType* arguments[kMaxDeclarationArguments];
  for (int i = 0; i < entry->argumentCount; ++i) arguments[i] = types[entry->arguments[i]];
  std::span<CScriptType* const> list(arguments, entry->argumentCount);
  if (kind == kEvents) return new CScriptEventDecl("", types[entry->result], list);
  return new CScriptFunctionDecl("", types[entry->result], list);
}

// Makes the class's descriptors step by step, then adds them in the reverse order: each list
// ends up with its natives in descending number and its declarations in ascending number.
void BuildClass(const CTypeSet& types, ScriptTypeCode owner, ScriptTypeCode parent,
                std::initializer_list<CStep> steps) {
  CGrowableArray<CMadeDescriptor> made;
  for (const CStep& step : steps) {
    if (step.kind == kNatives) {
      for (int n = step.first; n <= step.last; ++n) made.Add({kNatives, MakeNative(types, n)});
    } else {
      for (int n = step.last; n >= step.first; --n)
        made.Add({step.kind, MakeDeclaration(types, owner, step.kind, n)});
    }
  }
  CScriptType* type = types[owner];
  // For the map object class this adds natives 105 to 103, then events 0 to 2, then natives 102
  // down to 15.
  for (int i = made.GetSize() - 1; i >= 0; --i) {
    CScriptDescriptor* descriptor = made[i].descriptor;
    switch (made[i].kind) {
      case kNatives: type->AddMethod(static_cast<CScriptFunctionDesc*>(descriptor)); break;
      case kEvents: type->AddEvent(static_cast<CScriptEventDecl*>(descriptor)); break;
      case kFunctions: type->AddFunction(static_cast<CScriptFunctionDecl*>(descriptor)); break;
    }
  }
  type->SetParent(parent == kNoParent ? nullptr : types[parent]);
}

void Keep(CRefPtr<CScriptType>& holder, CScriptType* type) {
  // The holder gets a reference of its own, since the one in the type table is dropped when
  // registration ends.
  type->AddRef();
  holder.Assign(type);
}

}  // namespace

void RegisterScriptLibrary() {
  // Has to come first, because MakeNative fetches each routine while it builds the descriptor.
  BindBuiltinNatives();

  CTypeSet types = {};
  types[kIntType] = CScriptType::CreateBuiltin(kScriptKindInt);
  types[kStringType] = CScriptType::CreateBuiltin(kScriptKindString);
  Keep(NativeRegistryHolders.intType, types[kIntType]);
  Keep(NativeRegistryHolders.stringType, types[kStringType]);
  types[kVoidType] = CScriptType::CreateBuiltin(kScriptKindVoid);
  types[kIntArrayType] = CScriptType::CreateArray(kScriptKindArray, types[kIntType]);
  types[kRootType] = CScriptType::CreateClass("", kScriptKindObject);
  // All classes exist before the first is filled, because a signature may name any type code; a
  // type made later would be picked up as null.
  for (int code = kRootType + 1; code < kScriptTypeCodeCount; ++code)
    types[code] = CScriptType::CreateClass("", kScriptKindObject);

  // From here on the native ranges continue from call to call without a gap, from 0 up to 903, and
  // each parent is built before its children. Keep that order: the native table is built during
  // registration, and compiled programs refer to natives by number.
  BuildClass(types, kRootType, kNoParent, {{kFunctions, 0, 1}, {kNatives, 0, 10}});
  types[kIntArrayType]->SetParent(types[kRootType]);
  BuildClass(types, kObjectClass, kRootType, {{kNatives, 11, 14}, {kFunctions, 2, 87}});
  BuildClass(types, kMapObjectClass, kObjectClass,
             {{kNatives, 15, 102}, {kEvents, 0, 2}, {kNatives, 103, 105}});
  BuildClass(types, kClass5, kMapObjectClass, {{kNatives, 106, 108}});
  BuildClass(types, kClass4, kClass5, {{kNatives, 109, 111}});
  BuildClass(types, kWeaponCarrierClass, kMapObjectClass, {{kNatives, 112, 134}});
  BuildClass(types, kClass3, kWeaponCarrierClass, {{kNatives, 135, 137}});
  BuildClass(types, kGameClass, kRootType, {{kNatives, 138, 162}});
  BuildClass(types, kPlayerClass, kRootType, {{kNatives, 163, 208}, {kFunctions, 2, 2}});
  // Events 16 to 23 stand in an earlier step than 0 to 15 because adding runs backwards: 0 to 15
  // are added first and 16 to 23 after them, which keeps the list ascending.
  BuildClass(
      types, kMissionClass, kGameClass,
      {{kEvents, 16, 23}, {kNatives, 209, 766}, {kEvents, 0, 15}, {kFunctions, 2, 9}, {kNatives, 767, 767}});
  BuildClass(
      types, kCampaignClass, kGameClass,
      {{kEvents, 12, 19}, {kNatives, 768, 806}, {kEvents, 0, 11}, {kFunctions, 2, 4}, {kNatives, 807, 807}});
  BuildClass(types, kUnitClass, kMapObjectClass, {{kNatives, 808, 903}});

  types[kUnitClass]->SetClassId(kUnitScriptClass);
  types[kMapObjectClass]->SetClassId(kMapObjectScriptClass);
  types[kWeaponCarrierClass]->SetClassId(kWeaponCarrierScriptClass);
  types[kClass3]->SetClassId(kScriptClass3);
  types[kClass4]->SetClassId(kScriptClass4);
  types[kClass5]->SetClassId(kScriptClass5);
  types[kPlayerClass]->SetClassId(kPlayerScriptClass);
  types[kCampaignClass]->SetClassId(kCampaignScriptClass);
  types[kMissionClass]->SetClassId(kMissionScriptClass);
  // This order is not that of the class ids: the map object class, id 1, sits at index 0 and the
  // unit class, id 0, at index 1. An index into the registry is therefore not a class id.
  for (ScriptTypeCode code : {kMapObjectClass, kUnitClass, kCampaignClass, kMissionClass, kPlayerClass,
                              kClass5, kWeaponCarrierClass, kClass3, kClass4}) {
    types[code]->AddRef();
    NativeRegistryHolders.classes.Add(types[code]);
  }

  // From here the registry, the parents, the descriptors and the two holders keep them alive.
  for (CScriptType* type : types) type->Release();
}

void UnregisterScriptLibrary() {
  CRefArray<CScriptType>& classes = NativeRegistryHolders.classes;
  // Classes and descriptors can refer to one another in circles, which dropping the registry's
  // references alone would not free, so the lists are cleared first.
  for (int i = 0; i < classes.GetSize(); ++i) classes[i]->Clear();
  SetRefArraySize(classes, 0, -1, 1);
}

void ReleaseNativeRegistryHolders() {
  ReleaseRefHolder(NativeRegistryHolders.intType);
  ReleaseRefHolder(NativeRegistryHolders.stringType);
  SetRefArraySize(NativeRegistryHolders.classes, 0, -1, 1);
}
