// The projectiles of the weather: a lightning bolt or a meteor made from the projectile pool,
// launched, placed and aimed as the world's weather asks.
#include "objects/weapons/projectile.h"
#include "world/world_hooks.h"

namespace {

int LaunchWeatherProjectile(int32_t type, int32_t launchValue, const CPosition& position, const CAngles& angles,
                            CGameObject* target, const CPosition& targetPoint, CPlayer* owner) {
  auto* projectile = new CProjectile;
  if (!projectile->Init(type)) {
    ReleasePersistentRef(projectile);
    return 0;
  }
  projectile->Launch(0, 0, launchValue, nullptr, 255, 0);
  projectile->SetPosition(position, angles, 1);
  if (target) {
    CPosition aim;
    projectile->LaunchAt(target, targetPoint, target->GetAimPoint(targetPoint, &aim), 0);
  } else {
    projectile->RetargetPoint(targetPoint);
  }
  projectile->SetOwnerData(owner);
  // The world holds the projectile from here on.
  ReleasePersistentRef(projectile);
  return 1;
}

}  // namespace

void InstallWeatherStrikeHooks() { WorldHooks().launchWeatherProjectile = LaunchWeatherProjectile; }
