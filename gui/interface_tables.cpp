// The interface definition's tables and their release.
#include "gui/interface_tables.h"

#include <algorithm>
#include <cmath>

#include "core/settings.h"
#include "gui/gui_services.h"
#include "gui/gui_skin.h"
#include "gui/text/gui_font.h"
#include "gui/window_manager.h"

// Keeps the interface tables as globals that start empty with both scales at 1, and empties them
// in one pass for shutdown.
float InterfaceScaleX = 1.0f;
float InterfaceScaleY = 1.0f;
CTextureRefArray InterfaceTextures;
CGrowableArray<CSoundSample*> InterfaceSounds;
CArrayBase<CGuiFont*, COwnedElements> InterfaceFonts;
CArrayBase<CGuiSkin*, COwnedElements> InterfaceSkins;

// The fraction is cut toward zero: 10 at scale 1.25 gives 12, and -10 gives -12. The clamp comes
// before the cast because converting an out-of-range float to an integer is undefined.
int32_t ScaleToPixels(int32_t value, float scale) {
  constexpr float kLimit = 16777216.0f;
  float scaled = static_cast<float>(value) * scale;
  if (!std::isfinite(scaled)) return 0;
  return static_cast<int32_t>(std::clamp(scaled, -kLimit, kLimit));
}

void FreeInterfaceResources() {
  InterfaceSkins.SetSize(0);
  // The array holds plain pointers, so each sample's reference is given back before the slots go.
  for (int i = 0; i < InterfaceSounds.GetSize(); ++i)
    if (InterfaceSounds[i]) GetGuiServices().ReleaseSoundSample(InterfaceSounds[i]);
  InterfaceSounds.SetSize(0);
  InterfaceTextures.SetSize(0);
  DeleteObjectArray(InterfaceFonts.GetData(), InterfaceFonts.GetSize());  // last to first
  InterfaceFonts.SetSize(0);
}

void CloseInterfaceRegistry() {
  CSettingsKey key("Interface");
  key.Close();
}
