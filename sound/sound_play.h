// Playing samples once and in loops bound to the world's objects, and the per-update placement,
// levels and clean-up of the sound system's channels.
#pragma once

class CGameObject;
class CSoundSample;

int PlaySample(CGameObject* object, CSoundSample* sample, int left, int right, int volume);
int PlayObjectLoopSound(CGameObject* object, CSoundSample* sample, int volume, int percent);
void UpdateSoundChannels();
void UpdateOneShotChannels();
void UpdateLoopChannels();
