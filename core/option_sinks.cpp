// The option sinks in use: the stored stand-ins until the subsystems install their own.
#include "core/option_sinks.h"

#include "core/stored_options.h"

COptionSinks& GetOptionSinks() {
  static COptionSinks sinks = {&StoredGraphicsOptions(), &StoredSceneOptions(), &StoredSoundOptions(),
                               &StoredGameFlowOptions(), &StoredWorldOptions()};
  return sinks;
}

void ResetOptionSinks() {
  GetOptionSinks() = {&StoredGraphicsOptions(), &StoredSceneOptions(), &StoredSoundOptions(),
                      &StoredGameFlowOptions(), &StoredWorldOptions()};
}
