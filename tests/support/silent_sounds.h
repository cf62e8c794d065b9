// Sound services for headless runs and tests that make real units: a silent bank for every sound
// type, so the types that name one can be made, and no packs.
#pragma once

#include <cstdint>
#include <map>

#include "world/object_services.h"

namespace vt_test {

class CSilentSounds : public CSoundServices {
 public:
  CSoundBank* GetSoundBank(int32_t type) override { return reinterpret_cast<CSoundBank*>(&m_banks[type]); }
  void ReleaseSoundBank(CSoundBank*) override {}
  CSoundPack* GetSoundPack(const char*) override { return nullptr; }
  void ReleaseSoundPack(CSoundPack*) override {}
  void PlayObjectBankSound(CGameObject*, CSoundBank*, int, int) override {}

 private:
  std::map<int32_t, char> m_banks;
};

}  // namespace vt_test
