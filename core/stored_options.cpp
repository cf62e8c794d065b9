// The stored stand-ins of the option sinks.
#include "core/stored_options.h"

// Holds the setters that check an index, change one bit or fill several fields, and the accessors
// that create the shared option objects. A value lands in a plain public field and stays there
// until the next call replaces it. An index out of range is ignored without a report, so the
// earlier values stand.
void CStoredGraphicsOptions::SetGammaChannel(int channel, float value) {
  if (channel >= 0 && channel < 3) gamma[channel] = value;
}

void CStoredGraphicsOptions::SetAutoZoom(int on, float first, float second, float third) {
  autoZoom = on;
  autoZoomParameters[0] = first;
  autoZoomParameters[1] = second;
  autoZoomParameters[2] = third;
}

void CStoredSceneOptions::SetRenderFlag(int kind) {
  // The range check keeps the shift defined for a 32-bit word. Kind 5 sets 0x20 and leaves the
  // other 31 bits alone.
  if (kind >= 0 && kind < 32) renderFlags |= 1u << kind;
}

void CStoredSceneOptions::ClearRenderFlag(int kind) {
  if (kind >= 0 && kind < 32) renderFlags &= ~(1u << kind);
}

void CStoredSceneOptions::SetShinningSideColor(int on) {
  // Any nonzero `on` sets the bit; the rest of stateFlags is kept either way.
  stateFlags = on ? stateFlags | 0x40 : stateFlags & ~0x40u;
}

void CStoredSceneOptions::SetTunnelAmbientLight(float red, float green, float blue) {
  tunnelAmbient[0] = red;
  tunnelAmbient[1] = green;
  tunnelAmbient[2] = blue;
}

void CStoredSceneOptions::SetMinDrawDistance(float distance, float factor) {
  minDrawDistance = distance;
  drawDistanceFactor = factor;
}

void CStoredSoundOptions::SetSoundVolume(int category, int volume) {
  if (category >= 0 && category < 8) volumes[category] = volume;
}

void CStoredGameFlowOptions::SetPanelOptions(int first, int second, int third) {
  panelOptions[0] = first;
  panelOptions[1] = second;
  panelOptions[2] = third;
}

void CStoredGameFlowOptions::SetShowCompass(int on) {
  interfaceFlags = on ? interfaceFlags | 0x80000 : interfaceFlags & ~0x80000u;
}

void CStoredGameFlowOptions::SetKeyBinding(int index, int first, int second) {
  if (index < 0 || index >= kKeyBindings) return;
  // The cast keeps the low 8 bits, so a code of 300 would be stored as 44.
  keyBindings[index][0] = static_cast<uint8_t>(first);
  keyBindings[index][1] = static_cast<uint8_t>(second);
}

// Built on the first call and the same object on each later one, so callers may keep the
// reference.
CStoredGraphicsOptions& StoredGraphicsOptions() {
  static CStoredGraphicsOptions options;
  return options;
}

CStoredSceneOptions& StoredSceneOptions() {
  static CStoredSceneOptions options;
  return options;
}

CStoredSoundOptions& StoredSoundOptions() {
  static CStoredSoundOptions options;
  return options;
}

CStoredGameFlowOptions& StoredGameFlowOptions() {
  static CStoredGameFlowOptions options;
  return options;
}

CStoredWorldOptions& StoredWorldOptions() {
  static CStoredWorldOptions options;
  return options;
}
