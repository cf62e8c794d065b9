// The installed main-window service, and the stand-in without a window.
#include "graphics/main_window_service.h"

namespace {

// As the main window's operations behave before the window exists.
class CNoMainWindow : public CMainWindowService {
 public:
  pal::Window* GetWindow() override { return nullptr; }
  int MoveMainWindow(int, int) override { return 0; }
  int ResizeClientArea(int, int) override { return 1; }
  int SetFullScreenMode() override { return 1; }
  int SetWindowedMode() override { return 1; }
};

CNoMainWindow g_noWindow;
CMainWindowService* g_service = &g_noWindow;

}  // namespace

CMainWindowService& GetMainWindowService() { return *g_service; }

void SetMainWindowService(CMainWindowService* service) { g_service = service ? service : &g_noWindow; }
