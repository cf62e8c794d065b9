// The one-time resource cache pass: every explosion, effect, projectile, weapon, debris and
// artefact type is made and dropped once so that its models and sounds are loaded, the arcade
// HUD is loaded and every sound pack is taken, before the first object needs them.
#pragma once

class CGameObject;

// Runs the pass once while the flag is clear; the flag is set before the pass starts, so the
// objects it makes do not start it again. `initiator` is the object whose Init reached it: area
// effects are prepared for the world of its player.
void RunResourceCacheOnce(CGameObject* initiator);
void RunResourceCachePass(CGameObject* initiator);

// The queued mission loading clears the flag, so the first Init after each load runs the pass.
void ClearResourceCacheFlag();
bool IsResourceCacheDone();

// The sound packs the passes took, held for the rest of the run; the clean-up at exit drops them.
int GetHeldSoundPackCount();
void ReleaseHeldSoundPacks();
