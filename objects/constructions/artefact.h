// The artefact: a pick-up hovering above a cell (power-ups of the arcade helicopter, repairs and
// reloads for any unit, mission objects the mission script is told about), taken by the first
// unit that reaches it and perhaps made again after a delay.
#pragma once

#include <cstdint>

#include "objects/constructions/touch_object.h"

// Record cells of artefact types.
enum : int {
  eCellPowerUps = 26,
  eCellPowerUpAmount = 27,
  eCellRecreationDelay = 28,  // -1 never again; 0 never used up
};

constexpr int32_t kPowerUpRepair = 0x1;
constexpr int32_t kPowerUpReload = 0x10;
constexpr int32_t kPowerUpUpgrade = 0x20;
constexpr int32_t kPowerUpMission = 0x8000;
// Artefacts stand this high above the ground.
constexpr uint16_t kArtefactHeight = 2560;

class CArtefact : public CTouchObject {
 public:
  CArtefact() = default;

  uint32_t GetClassId() const override { return kClassIdArtefact; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override { return InitUnlit(type); }
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override;
  int Tick(int step) override;
  // 1 while the artefact stays, 0 once it was taken.
  int Touched(CMapObject* toucher) override;

  int32_t missionValue = -1;
  int32_t missionValue2 = -1;
  int32_t sidePlayer = -1;

 private:
  int ApplyPowerUps(CMapObject* toucher) const;
};

// An artefact of the named type at the cell; 0 for an unknown name or a failed creation.
int CreateArtefactByName(const char* name, int cellX, int cellY, int level, int32_t value, int32_t value2,
                         int32_t player);
int CreateArtefactAt(int32_t type, int cellX, int cellY, int level, int32_t value, int32_t value2, int32_t player);

// The world's re-creation of taken artefacts and the mission natives' artefacts.
void InstallArtefactHooks();
