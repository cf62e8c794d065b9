// What world objects ask of the graphics layer, the sound system, the script runtime and the
// arcade mode. Each of those installs its implementation; until then the stand-ins here give
// what those services give when they have nothing loaded.
#pragma once

#include <cstdint>

#include "platform/guid.h"
#include "world/position.h"

// Defined by the services that make them; the world only holds and hands them back.
class CObjectModel;
class CSoundBank;
class CSoundPack;
class CScriptProgram;

// Object models, cached by name (without regard to case) and counted.
class CModelServices {
 public:
  virtual ~CModelServices() = default;
  // The model with a new reference, or null when it cannot be had.
  virtual CObjectModel* GetObjectModel(const char* name) = 0;
  virtual void ReleaseObjectModel(CObjectModel* model) = 0;
  // Non-zero when the model has the attachment point: its offset turned by the heading.
  virtual int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) = 0;
  // The frame count of the model's looping animation.
  virtual int GetLoopFrameCount(const CObjectModel* model) = 0;
};

// Sound banks of object types and sound packs by name, counted.
class CSoundServices {
 public:
  virtual ~CSoundServices() = default;
  // The bank of a sound data type with a new reference, or null.
  virtual CSoundBank* GetSoundBank(int32_t type) = 0;
  virtual void ReleaseSoundBank(CSoundBank* bank) = 0;
  // The pack "Sounds\<name>.wpk" with a new reference, or null.
  virtual CSoundPack* GetSoundPack(const char* name) = 0;
  virtual void ReleaseSoundPack(CSoundPack* pack) = 0;
};

// Compiled script programs, shared by file identity.
class CScriptServices {
 public:
  virtual ~CScriptServices() = default;
  // The program with a new reference, or null when none of that identity can be loaded.
  virtual CScriptProgram* LoadByIdentity(const pal::Guid& identity) = 0;
  virtual void Release(CScriptProgram* program) = 0;
};

class CArcadeServices {
 public:
  virtual ~CArcadeServices() = default;
  // Loads the arcade HUD's textures and sounds; the resource cache pass calls it.
  virtual void PreloadArcadeHudResources() = 0;
};

// The installed services; null puts the stand-in back.
CModelServices& ModelServices();
void SetModelServices(CModelServices* services);
CSoundServices& SoundServices();
void SetSoundServices(CSoundServices* services);
CScriptServices& ScriptServices();
void SetScriptServices(CScriptServices* services);
CArcadeServices& ArcadeServices();
void SetArcadeServices(CArcadeServices* services);
