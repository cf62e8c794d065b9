// The sound system on the virtual-clock output: a fresh settings registry, a file system over
// one archive of WAV files made by wavgen's library, and map objects that carry a position, a
// class id and sound events.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/archive.h"
#include "core/file_system.h"
#include "core/math_tables.h"
#include "core/refused_file.h"
#include "core/settings.h"
#include "core/sound/sound_channel.h"
#include "core/sound/sound_sample.h"
#include "core/sound/sound_system.h"
#include "platform/registry.h"
#include "platform/sound_virtual.h"
#include "tests/support/temp_folder.h"
#include "tools/wavgen/wav_gen.h"
#include "tools/wdpack/wd_pack.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"

namespace vt_test {

// A map object with the class id a test gives it, alive and active.
class CSoundTestObject : public CGameObject {
 public:
  explicit CSoundTestObject(uint32_t id = 0x1) : classId(id) { SetFlags(kObjectActive | kObjectAlive); }
  uint32_t GetClassId() const override { return classId; }
  void At(int cellX, int cellY, int height = 0) {
    x = static_cast<uint16_t>(cellX << 8);
    y = static_cast<uint16_t>(cellY << 8);
    z = static_cast<uint16_t>(height << 8);
  }
  void Die() { SetFlags(GetFlags() & ~kObjectAlive); }
  uint32_t classId;
};

inline CWavSignalSpec Tone(uint32_t rate, uint16_t channels = 1, double seconds = 0.5,
                           double amplitude = 0.5) {
  CWavSignalSpec spec;
  spec.rate = rate;
  spec.channels = channels;
  spec.seconds = seconds;
  spec.amplitude = amplitude;
  return spec;
}

class SoundFixture : public testing::Test {
 protected:
  void SetUp() override {
    pal::SetRegistryFiles(dir.Native("home/user.reg"), dir.Native("settings/machine.reg"));
    pal::RegKey::Open(pal::RegRoot::kMachine, kSettingsKeyPath, true, true);
    OpenSettingsRoots();
    BuildMathTables();
    pal::SetSoundDriver(&driver);
    ResetRefusedFiles();
    for (int32_t& v : SoundCategoryVolume) v = 255;
    SoundSystem.listenerX = SoundSystem.listenerY = SoundSystem.listenerHeight = 0;
    SoundSystem.listenerHeading = 0;
    SetSoundTuning(20, 8, 32, 1024);
    SetSoundFactors(1.5f, 4.0f);
  }
  void TearDown() override {
    CloseSoundSystemIfOpen();
    SoundSystem.available3D = 0;
    DestroyFileSystem();
    pal::SetSoundDriver(nullptr);
    CloseSettingsRoots();
    pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg");
  }

  // A file of both rate folders: "Wave22KH\<name>" and "Wave44KH\<name>".
  void Put(const std::string& name, const std::string& bytes) {
    files_["Wave22KH\\" + name] = bytes;
    files_["Wave44KH\\" + name] = bytes;
  }
  void PutIn(const std::string& logicalName, const std::string& bytes) { files_[logicalName] = bytes; }
  // The default sound, rain and wind, as the demo data has them.
  void PutStandardSounds(uint32_t rate = 22050) {
    Put("Default\\Default.wav", BuildWavFile(Tone(rate, 1, 0.1)));
    Put("special\\rain.wav", BuildWavFile(Tone(rate, 1, 0.5, 0.2)));
    Put("special\\wind.wav", BuildWavFile(Tone(rate, 1, 0.5, 0.2)));
  }
  // Starts the file system over an archive of every file put so far.
  void Mount() {
    DestroyFileSystem();
    pal::RegKey key =
        pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\FileSystem", true, true);
    key.SetString("DataPath", "");
    key.SetString("OutputDir", dir.engine() + "\\out");
    key.Close();
    CreateFileSystem();
    CWdArchive archive;
    archive.identity = FindKnownArchive("Sounds.wd")->identity;
    for (const auto& [name, bytes] : files_) archive.members.push_back(MakeMember(name, bytes));
    std::string bytes, error;
    ASSERT_TRUE(BuildArchive(archive, &bytes, &error)) << error;
    dir.WriteFile("data/Sounds.wd", bytes);
    GetFileSystem()->MountFile((dir.engine() + "\\data").c_str(), "Sounds.wd");
  }
  // Mounts the standard sounds and opens the system at the rate.
  void Open(uint32_t rate = 22050, int want3D = 0) {
    PutStandardSounds(rate);
    Mount();
    if (want3D) ASSERT_EQ(ProbeSound3D(nullptr, 2, rate), 1);
    ASSERT_EQ(StartSoundSystem(nullptr, rate, want3D), 1);
  }

  TempFolder dir;
  pal::VirtualSoundDriver driver{22050, 512};

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace vt_test
