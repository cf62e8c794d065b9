// The map object: a game object that stands on the map, with hit points, a place in its square's
// object list and in the per-player square counts, a footprint of cells with markers where the
// footprint spills into neighbouring squares, its height and slope on the ground, and damage.
#pragma once

#include <cstdint>

#include "core/ref_ptr.h"
#include "world/game_object.h"
#include "world/level_grid.h"

class CMarkerObject;

// Record cells map objects read.
enum : int {
  eCellDamageEffect = 11,  // an attached effect shown while badly damaged; -1 none
  eCellHitPoints = 16,
  eCellArmour = 17,  // percent
  eCellHeightMode = 19,
  // Units: standing on terrain classes 4 (water) and 5 (lava), and the movement descriptor.
  eCellWaterClass = 31,
  eCellLavaClass = 32,
  eCellMovement = 34,
};

// Height modes of record cell 19.
enum : int { eHeightNone = 0, eHeightSlope = 1, eHeightFlying = 2, eHeightFloating = 3 };

// Movement descriptor bits: bits 3-5 the movement class (3 to 5 move through the air), and a
// unit that may stand on any terrain class.
constexpr int kMovementAnyClass = 0x1000;

// Attachment points: aim points from 24, effect points from 28.
constexpr int kAimPoint = 24;
constexpr int kEffectPoint = 28;

// True for units whose movement class is an air class.
bool IsAirUnit(const CGameObject& object);

// Points the two query counters at the scene's draw pass number and the sound system's tick
// counter; null leaves a counter at 0.
void BindQueryCounters(const uint32_t* drawPass, const uint32_t* soundTick);
// One of them: 0 the draw pass, 1 the sound tick.
void BindQueryCounter(int counter, const uint32_t* value);

// A footprint word: the 4 x 4 cell mask with bit 15 - (row x 4 + column) for each held cell,
// the anchor row in bits 28-29 and the anchor column in bits 30-31.
struct CFootprint {
  uint32_t word;
  int anchorRow;
  int anchorColumn;

  explicit CFootprint(uint32_t footprint)
      : word(footprint), anchorRow((footprint >> 28) & 3), anchorColumn((footprint >> 30) & 3) {}
  // Position p counts rows then columns: row p / 4, column p % 4.
  bool Has(int p) const { return (word & (1u << (15 - p))) != 0; }
  bool Has(int row, int column) const {
    return row >= 0 && row < 4 && column >= 0 && column < 4 && Has(row * 4 + column);
  }
};

class CMapObject : public CGameObject {
 public:
  CMapObject() = default;

  // Root operations in slot order.
  uint32_t GetClassId() const override { return kClassIdMapObject; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  ~CMapObject() override;
  void Deactivate() override;
  int Init(int32_t type) override;
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  void RemoveFromWorld(int mode) override;
  void GetAimPointByIndex(int n, CPosition* out) const override;
  void GetCenterPoint(CPosition* out) const override;
  uint8_t GetAimPoint(const CPosition& from, CPosition* out) const override;
  uint8_t GetEffectPoint(const CPosition& from, CPosition* out) const override;
  CGameObject* GetQueryObject() override;
  CGameObject* TakeQueryMark(int counter) override;
  // Flags bit 0 enters the object on the map, bit 1 takes it off first; 3 moves it.
  int SetPosition(const CPosition& position, const CAngles& angles, int flags) override;
  uint16_t GetHP() const override { return hp; }
  uint16_t GetMaxHP() const override { return maxHp; }

  // The map object's own operations, in slot order from 61.
  virtual void RestoreAfterLoad() {}
  virtual void AfterMissionLoad() {}
  virtual int GetNoValue(int value) const { return 0; }
  virtual int OccupiesCell(int cellX, int cellY, int level) const;
  virtual uint8_t GetArmedFlags() const { return 0; }
  virtual int IsHighlighted() const { return 0; }
  virtual int IsUnitLike() const { return 1; }
  virtual int IsShown() const { return 1; }
  virtual int IsHittable() const { return 1; }
  virtual int IsBlocking() const { return 1; }
  virtual void GetEffectPointByIndex(int n, CPosition* out) const;
  virtual void SpawnDamageEffect(const CPosition& from, int pointIndex);
  // 1 when the damage destroyed the object.
  virtual int TakeDamage(const CPosition& from, int pointIndex, int damage, int spare, uint32_t damageFlags);
  virtual int OnHit(CGameObject* source, const CPosition& from, int pointIndex, int damage, int spare,
                    uint32_t damageFlags, int* out, int notify);
  virtual int IsVisibleTo(uint16_t sideMask) const { return 1; }
  virtual int IsDrawable(int value) const { return 1; }
  virtual int GetSecondFlag(int value) const { return 0; }
  virtual int IsNeutralOnMap() const { return 0; }
  virtual int GetTopHeight() const;
  virtual void UpdateMapSymbol(int show) {}
  virtual void CloseFootprintLinks();
  virtual void SettleOnGround();
  // Callers zero the point first; only what aims at a point fills it.
  virtual void GetBeamEnd(CPosition* out) const {}
  virtual int ClosesLinks(int value) const { return 0; }
  // Where the object stands, for those that look for it there; the heading is for the units.
  virtual int GetStandPoint(CPosition* out, uint8_t* heading, int spare) const;
  virtual int GetLastHitTick() const { return 0; }
  // The layer kind of the level in the object's cells; -1 for the cell, level or heading takes
  // the object's own.
  virtual void SetCellKinds(int kind, int cellX, int cellY, int level, int heading);
  // How much the camera shakes while the object is drawn (explosions); 0 for the others.
  virtual int GetCameraEffectLevel() const { return 0; }
  // 1 when the object shows as soon as one corner of its own cell is seen; 0 when its footprint
  // is looked at as well.
  virtual int IsPointVisible() const { return 1; }

  using CGameObject::GetPosition;

  // Stores the position and angles without any grid or world update (muzzle geometry).
  void SetPositionRaw(const CPosition& position, const CAngles& angles) {
    x = position.x, y = position.y, z = position.z;
    heading = angles.heading, pitch = angles.pitch, roll = angles.roll;
  }

  // Footprint: the word of the heading's sector (0 without a model).
  uint32_t GetFootprint(uint8_t headingAngle) const;
  // Whether the footprint of the current heading holds the cell this far from the object's own.
  int FootprintHas(int dx, int dy) const;
  // The footprint cell nearest to the cell (x, y); single-cell objects give their own cell.
  void NearestFootprintCell(int x, int y, int* cellX, int* cellY) const;
  // The cells the footprint of the heading covers with the object's cell at (cellX, cellY).
  CGridRect GetFootprintRect(int cellX, int cellY, uint8_t headingAngle) const;
  CGridRect GetFootprintRectHere() const;
  // The same box in position units (right and bottom inclusive), moved by the object's offset
  // inside its cell.
  CGridRect GetFootprintAreaAt(const CPosition& position, uint8_t headingAngle) const;
  CGridRect GetFootprintAreaHere() const;
  // Closes the passability links around the footprint cells on the level.
  void CloseFootprintLinksAt(int cellX, int cellY, int level, int headingAngle);

  // Markers: a new one in the first free slot, placed at the cell (0 when no slot is free);
  // one taken away by slot or, with slot -1, wherever it is; all of them with slot -1.
  int AddMarker(int cellX, int cellY, int level);
  int RemoveMarker(CMarkerObject* marker, int slot);
  void RemoveMarkers(int slot);
  // Hit points back to the maximum; 1 when they were below it.
  int RestoreHP();
  // Adds the object to its square's player count (after a saved world is loaded).
  void AddToSquareCounts();
  // The object's entry in the square lists and its square counts moved from that square to the
  // square of its position (a unit that stepped across without a full move); nothing when equal.
  void MoveSquareEntry(int fromSquareX, int fromSquareY);

  // Draws or erases the object's map-panel symbol when the viewer may see it.
  void DrawMapSymbolAt(int mode, int cellX, int cellY, int level, int show);

  // Heights: the height and slope the object takes at a position (upper levels with the adjust
  // flag only; angles kept with the height-only flag); the height written into z and returned.
  int AdjustToGround(CPosition* position, CAngles* angles, int adjust, int heightOnly);
  // The height the object would stand at in the cell's centre.
  int GetGroundHeight(int cellX, int cellY, int flat) const;

  uint16_t hp = 0;
  uint16_t maxHp = 0;
  CMarkerObject* markers[3] = {};  // counted
  uint32_t queryStamps[2] = {};
  int32_t singleCell = 0;
  uint32_t damageEffectTick = 0;
  uint8_t snowLevel = 0;

 private:
  int HeightMode() const;
  // The height under a position by the kind of its cell; liquid tells whether it was a surface.
  int SurfaceHeightAt(CPosition position, bool* liquid) const;
  // The roll the object takes on ticks where a floating object rocks.
  void RockOnLiquid(CAngles* angles, int rise) const;
  void ChangeSquareCounts(int delta) { ChangeSquareCountsAt(delta, x >> 10, y >> 10); }
  void ChangeSquareCountsAt(int delta, int sx, int sy);
  void UpdateMarkers();
};

// Cell lookups: each scans the square list of the cell and gives the object found with a new
// reference (null, with the previous one released, when none). The answer is 1 when found.
int FindBlockingObject(int cellX, int cellY, int level, CRefPtr<CMapObject>* found);
int FindGroundObject(int cellX, int cellY, int level, CRefPtr<CMapObject>* found);
int FindObjectExcept(int cellX, int cellY, int level, const CMapObject* except, CRefPtr<CMapObject>* found);
int FindUnitOnLevel(int cellX, int cellY, int level, CRefPtr<CMapObject>* found);
int FindUnitByOccupancyBit(int cellX, int cellY, int bit, CRefPtr<CMapObject>* found);
// The cell word with `raw`, else its kind nibble; on kind 5 the passive piece of the cell.
uint32_t GetCellKind(int cellX, int cellY, int raw, CRefPtr<CMapObject>* found);

// The height of what the surface of a level-0 cell is at its centre: a passive piece's top,
// the liquid surface, the shore, or the ground.
int GetCellSurfaceHeight(int cellX, int cellY);

// For the editor after terrain changes: over the objects listed in the rectangle's squares on the
// level (clipped to the current world's area), links closed again (the rectangle widened by one
// cell) or the objects settled again. 1 when any object was met.
int CloseFootprintLinksInRect(const CGridRect& rect, int level);
int SettleObjectsInRect(const CGridRect& rect, int level);

// The layer kind of a level in a cell, its walking height and its light; the light alone.
void SetCellLayerKind(int kind, int cellX, int cellY, int level, int height);
void SetCellLightLevel(int set, int cellX, int cellY, int height);

// The footprint mask spread into a 6 x 6 box with a free cell round it (rows 8 bits apart, the
// first mask row at bits 9-12), and that box's first and last rows and columns, the box's own
// coordinates (right and bottom exclusive); all 0 for an empty mask.
uint64_t FootprintToBits(uint32_t footprint);
CGridRect FootprintBounds(uint64_t bits);
