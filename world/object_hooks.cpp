// The object root's hooks into classes that come later.
#include "world/object_hooks.h"

#include "world/class_registry.h"
#include "world/game_object.h"

// One shared set, made at the first call with each hook null; callers test a hook before using it.
CObjectHooks& ObjectHooks() {
  static CObjectHooks hooks;
  return hooks;
}

CWorld* GetPlayerWorld(const CGameObject& object) {
  CPlayerGroup* player = object.GetPlayer();
  return player && ObjectHooks().worldOfPlayer ? ObjectHooks().worldOfPlayer(player) : nullptr;
}

CPersistentObject* NewAreaEffect() {
  CSerializable* made = CreateObjectById(kClassIdAreaEffect);
  auto* effect = dynamic_cast<CPersistentObject*>(made);
  // An object of another kind is discarded, not returned.
  if (!effect) DiscardObject(made);
  return effect;
}
