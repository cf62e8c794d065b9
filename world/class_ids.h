// The class ids of the persistent classes: a derived id is its parent's id plus one bit.
#pragma once

#include <cstdint>

// Families, in the low byte.
constexpr uint32_t kClassFamilyMapObject = 0x1;
constexpr uint32_t kClassFamilyEquipment = 0x2;
constexpr uint32_t kClassFamilyOther = 0x4;  // players, worlds, orders, script programs, ...

constexpr uint32_t kClassIdGameObject = 0x0;
constexpr uint32_t kClassIdMapObject = 0x1;
constexpr uint32_t kClassIdEquipment = 0x2;
constexpr uint32_t kClassIdUnitBase = 0x101;
constexpr uint32_t kClassIdWeapon = 0x102;
constexpr uint32_t kClassIdGameController = 0x104;
constexpr uint32_t kClassIdPassiveObject = 0x201;
constexpr uint32_t kClassIdPlayerGroup = 0x204;
constexpr uint32_t kClassIdTransient = 0x401;
constexpr uint32_t kClassIdPlayer = 0x404;
constexpr uint32_t kClassIdMissionHost = 0x2004;
constexpr uint32_t kClassIdWorld = 0x4004;
constexpr uint32_t kClassIdOrder = 0x8004;
constexpr uint32_t kClassIdAreaEffect = 0x10004;
constexpr uint32_t kClassIdBuilding = 0x10101;
constexpr uint32_t kClassIdProjectile = 0x10401;
constexpr uint32_t kClassIdScriptProgram = 0x20004;
constexpr uint32_t kClassIdTouchObject = 0x20201;
constexpr uint32_t kClassIdExplosion = 0x20401;
constexpr uint32_t kClassIdCollapsingConstruction = 0x40201;
constexpr uint32_t kClassIdDebris = 0x40401;
constexpr uint32_t kClassIdStaticUnit = 0x80101;
constexpr uint32_t kClassIdAttachedEffect = 0x80401;
constexpr uint32_t kClassIdMovable = 0x100101;
constexpr uint32_t kClassIdTrain = 0x100201;
constexpr uint32_t kClassIdArcadeUnit = 0x200101;
constexpr uint32_t kClassIdEditorStartMarker = 0x400101;
constexpr uint32_t kClassIdArtefact = 0x1020201;
constexpr uint32_t kClassIdAttachedExplosion = 0x1020401;
constexpr uint32_t kClassIdUnit = 0x1100101;
constexpr uint32_t kClassIdArcadeProp = 0x1200101;
constexpr uint32_t kClassIdAnimatedTouchObject = 0x2020201;
constexpr uint32_t kClassIdArcadePlayer = 0x2200101;
constexpr uint32_t kClassIdFlyingUnit = 0x11100101;
constexpr uint32_t kClassIdArcadeEnemy = 0x21100101;
constexpr uint32_t kClassIdMarkerObject = 0x80000000;
