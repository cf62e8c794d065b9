// The passive piece: a map object that stands still on the cell grid and changes the grid under
// it (bridges, platforms, paving, corners and edges, rails, plain static objects and remains).
#pragma once

#include <cstdint>

#include "core/str.h"
#include "world/map_object.h"

// Record cells of passive pieces (cells 16 to 19 are the map object's).
enum : int {
  eCellHeightTolerance = 18,  // how far the ground may lie below a bridge deck
  eCellConstruction = 20,
  eCellPieceRemains = 22,  // linked from the name in cell 21
  eCellPlacement = 23,
  eCellPieceEffect = 25,  // linked from the name in cell 24
};

// Construction flags of record cell 20.
enum : uint32_t {
  eBridge = 0x1,
  eFloatingBridge = 0x2,
  eFootprintBridge = 0x4,
  ePlatform = 0x18,  // either bit
  eLocomotive = 0x80,
  eWagon = 0x100,
  eMapSymbolField = 0xFC00,
  eAutoJoin = 0x10000,
  eNeutralPresence = 0x60000,  // either bit
  eCorner = 0x80000,
  eEdge = 0x100000,
  ePaving = 0x200000,
  eRail = 0x400000,
  eAttachedEffect = 0x800000,
  eDecoration = 0x1000000,
  eNoHit = 0x2000000,
  eDayNightLights = 0x8000000,
  eRailLine = 0x10000000,
};
constexpr uint32_t kAnyBridge = eBridge | eFloatingBridge | eFootprintBridge;

// Placement flags of record cell 23.
enum : uint32_t {
  ePlaceHashHeading = 0x4,
  ePlaceSinkMask = 0x30,
  ePlaceJitterMask = 0x300,
};

// The sides of a footprint bridge cell.
enum FootprintSide : int { eFootprintNorth = 0, eFootprintEast = 1, eFootprintSouth = 2, eFootprintWest = 3 };

// The map symbol of the construction flags; 0xFF draws none.
uint8_t MapSymbolOfFlags(uint32_t constructionFlags);

struct CJoinPiece;

class CPassiveObject : public CMapObject {
 public:
  static constexpr int kMarkCode = 4;  // occupancy code of a cell taken by an object

  CPassiveObject() = default;

  uint32_t GetClassId() const override { return kClassIdPassiveObject; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override;
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  void RemoveFromWorld(int mode) override;
  // The nearest of attachment points 24 to 27, and of 28 to 31 (see NearestPoint).
  uint8_t GetAimPoint(const CPosition& from, CPosition* out) const override;
  uint8_t GetEffectPoint(const CPosition& from, CPosition* out) const override;
  int Tick(int step) override { return 1; }
  CGameObject* SpawnRemains(int damage, uint32_t damageFlags) override;

  // Map-object slots: re-marks the cells after a saved world was read.
  void RestoreAfterLoad() override;
  int IsShown() const override { return !(Flags() & eDecoration); }
  int IsHittable() const override { return !(Flags() & eNoHit); }
  int IsBlocking() const override { return !(Flags() & eDecoration); }
  int IsNeutralOnMap() const override { return (Flags() & eNeutralPresence) != 0; }
  void UpdateMapSymbol(int show) override;
  int ClosesLinks(int forPassage) const override;
  // Marks (code 4) or clears (code 0) the piece's cells; -1 for the cell, level or heading takes
  // the piece's own.
  void SetCellKinds(int code, int cellX, int cellY, int level, int heading) override;
  // The piece's passage bits over the terrain's (corners and edges close, bridges open).
  void CloseFootprintLinks() override;

  // Writes the piece's own placement line; 1 when it wrote one.
  virtual int Export(CNarrowStr* line);

  // Placement from the three line forms, numbers as the lines give them.
  int PlaceBridge(int cellX, int cellY, int heading, int height, int variant);
  int PlaceCornerOrEdge(int cellX, int cellY, int level, int heading, int variant);
  int PlaceRailroad(int cellX, int cellY, int level, int height, int heading, int pitch, int roll);

  // Init with the lights switched off.
  int InitUnlit(int32_t type);
  void SetHeight(uint16_t height) { z = height; }
  // The deck height of the piece: z, plus the model height for floating bridges.
  uint16_t GetAbsoluteHeight() const;
  uint8_t GetMapSymbolCode() const { return MapSymbolOfFlags(Flags()); }
  // The light byte follows the time of day, switching at random at dusk and dawn.
  void UpdateLights();
  void MarkBridgeSquares(int code, int cellX, int cellY, int heading);
  void MarkPlatformSquares(int code, int cellX, int cellY, int heading);

  void ApplyPassageBits();
  void ApplyBridgePassage();
  void ApplyFootprintPassage();
  // Whether the footprint bridge cell's side opens onto a bridge of the same axis or a bank.
  int FootprintBridgeJoins(int side, int cellX, int cellY, int level) const;
  // Whether the cell holds a bridge piece this one joins: the same z, and floating with floating,
  // else the same category.
  bool JoinsBridgeOn(int cellX, int cellY, CRefPtr<CMapObject>* piece = nullptr) const;

  // Tells the matching bridge pieces next to this one that it joins them.
  void JoinBridgeNeighbours();
  // Adds the side (a BridgeSide) to the piece's connections and re-shapes it.
  void AddBridgeJoin(int side);
  // The connections of a self-joining piece of the type's category at the cell, from its
  // neighbours on the level.
  static int GetAutoJoinMask(int32_t type, int cellX, int cellY, int level);
  // Re-shapes the self-joining piece for the neighbours it gained, then tells them.
  void RejoinAutoJoin();
  void RejoinAutoJoinNeighbours();

  uint32_t Flags() const;
  uint32_t PlacementFlags() const;
  // The model's animation step and, for pieces whose lights follow the day, the lights step.
  void AnimateAndLight(int step);
  // The model's height for footprint cell (row, column) under the heading's quadrant.
  int FootprintHeight(int row, int column, int quadrant) const;

  // Bridge ends: the land side (-1 none, 0 north, 1 south, 2 west, 3 east); corners: 0 north-west
  // to 3 south-west clockwise; edges: 0 north to 3 west clockwise.
  int8_t pieceVariant = -1;

 private:
  enum ShapeChange : int { eShapeSame, eShapeChanged, eShapeStopped };
  // The heading and type of the piece; stopped at a missing record or model.
  int ChangeShape(CJoinPiece piece);
  // The nearest of the four attachment points from `first`; its index, 0 with none usable.
  uint8_t NearestPoint(int first, bool skipMissing, const CPosition& from, CPosition* out) const;
  void MarkFootprint(int code, int cellX, int cellY, int level, int heading);
  // The grown footprint rectangle at the cell, clipped to the current world's area, rebuilt.
  void RebuildAround(int cellX, int cellY, int level, int heading);
  void DropUnitsOnBridge();
  bool SymbolShown() const;
};

// The passive piece's hooks for the placement lines and the map objects.
void InstallPassiveObjectHooks();
