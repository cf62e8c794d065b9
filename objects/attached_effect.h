// The attached effect: a short-lived map object that shows an effect where it is put or follows
// a carrier. This is its least form: it stands or follows and ends with its phases' time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/transient.h"
#include "world/object_pool.h"

// Record words of effect types.
enum : int {
  eCellEffectPhase0 = 27,  // then phases 1 and 2
};

class CAttachedEffect : public CTransient {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CAttachedEffect>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CAttachedEffect>().Free(slot); }

  CAttachedEffect() = default;
  ~CAttachedEffect() override;

  uint32_t GetClassId() const override { return kClassIdAttachedEffect; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  // Binds the effect type; the effect lasts as long as its three phases.
  int Init(int32_t type) override;
  int Tick(int step) override;
  void ReleaseLinks(int mode) override;

  // Follows the carrier (a counted reference) from now on.
  void Attach(CMapObject* carrier);
  // Moves to the point, keeping the angles.
  void FollowTo(const CPosition& position, int status);
  void SetVisible() { mode |= kPinned; }
  void SetFollow() { mode |= kLoop; }
  void SetFollowPosition() { mode |= kFollowPosition | kFollowSet; }
  void SetFollowHeading() { mode |= kFollowPosition | kFollowHeading | kFollowSet; }
  // Ends after the ending phase; Restart starts over; Stop ends it now.
  void BeginEnding();
  void Restart();
  void Stop();

  static constexpr uint8_t kLoop = 0x1;
  static constexpr uint8_t kEnding = 0x2;
  static constexpr uint8_t kPinned = 0x4;
  static constexpr uint8_t kFollowPosition = 0x8;
  static constexpr uint8_t kFollowHeading = 0x10;
  static constexpr uint8_t kFollowSet = 0x20;

  uint8_t mode = 0;
  CMapObject* carrier = nullptr;  // counted
  CPosition carrierPosition;

 private:
  int PhaseTime(int phase) const;
};
