// The building: a unit that stands still on a footprint of cells, reshapes the ground under it,
// powers its attached effects, opens connectors toward its neighbours and may collapse.
#pragma once

#include <cstdint>

#include "objects/record_kind.h"
#include "world/object_pool.h"
#include "world/unit_base.h"

class CAttachedEffect;

// Building record cells.
enum : int {
  eCellBuildingFlags = 27,  // 0x200: the terrain kind under the footprint is kept
  eCellBuildingSlot0 = 29,  // 29, 31, 33, 35: equipment types of slots 0 to 3
  eCellBuildingLinks = 36,
  eCellBuildingEffect = 38,
};

// `connectorFlags` requests.
enum : uint8_t {
  kConnectorFirstForward = 0x1,
  kConnectorFirstBack = 0x2,
  kConnectorSecondForward = 0x10,
  kConnectorSecondBack = 0x20,
};

constexpr uint8_t kBuildingCollapsing = 0x4;

class CBuilding : public CUnitBase {
 public:
  CBuilding() = default;
  ~CBuilding() override;

  uint32_t GetClassId() const override { return kClassIdBuilding; }
  int IsPointVisible() const override { return IsPointVisibleKind(typeId); }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override;
  int Init2(int32_t value) override;
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  void ReleaseLinks(int mode) override;
  void RemoveFromWorld(int mode) override;
  void GetAimPointByIndex(int n, CPosition* out) const override;
  void GetCenterPoint(CPosition* out) const override { *out = topPoint; }
  uint8_t GetAimPoint(const CPosition& from, CPosition* out) const override;
  uint8_t GetEffectPoint(const CPosition& from, CPosition* out) const override;
  int Tick(int step) override;
  void Die(int damage, uint32_t damageFlags) override;
  void AfterMissionLoad() override { LinkNeighbours(1); }
  // The saved world keeps the ground but not the cells' kinds: a building on the map marks its
  // footprint again, as its placement did.
  void RestoreAfterLoad() override;
  void GetEffectPointByIndex(int n, CPosition* out) const override;
  int GetTopHeight() const override;
  void UpdateMapSymbol(int show) override;
  int ClosesLinks(int value) const override { return 1; }
  void SetCellKinds(int mode, int cellX, int cellY, int level, int heading) override;
  int ExecuteOrder(COrder* order) override;
  void SetActivationBits(int bits) override { activationBits |= static_cast<uint32_t>(bits); }

  // 3 when a building of the object's type can stand at the cell with the heading sector, else 0.
  // Overlapping cells pass with `allowOverlap`, and the exception cell always.
  static int TestPlacement(const CMapObject* object, int cellX, int cellY, int level, int sector,
                           int allowOverlap = 0, int exceptX = -1, int exceptY = -1);
  // Opens connectors toward the linked neighbours and closes the rest; at once or animated.
  void LinkNeighbours(int atOnce);
  void SetConnector(bool firstPart, bool linked, int atOnce);
  void AnimateConnectors();
  void PrepareGround(int cellX, int cellY, int level, uint8_t heading);
  void SwitchOnAtPlacement();
  void SwitchOn();
  void SwitchOff();

  uint32_t activationBits = 0;
  CPosition topPoint;
  int32_t powered = 1;
  uint8_t collapseState = 0;
  uint16_t collapseCountdown = 0x7fff;
  CAttachedEffect* effects[2] = {};  // counted
  int32_t hasEffects = 0;
  int32_t collapseSinkTicks = 0;
  uint16_t collapseRemainsArgs[2] = {};
  uint8_t connectorFlags = 0;

 private:
  int CollapseTick();
  void ReleaseEffects();
  // The point of the model nearest `from` among four from `first`; its index.
  uint8_t NearestPoint(int first, const CPosition& from, CPosition* out) const;
  int32_t CollapseRecord(const class CParamRecord** out) const;
};

// The building's hooks for the placement lines and the placement cursor.
void InstallBuildingHooks();
