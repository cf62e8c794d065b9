// The splash: the bitmap read on the splash thread, its window made and drawn on the main thread.
#include "core/splash_window.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "platform/file.h"
#include "platform/resources.h"

namespace {

CSplashWindow* g_splash = nullptr;

// The program's folder with its trailing backslash.
std::string ProgramFolderPath() {
  std::string path = pal::ProgramFilePath();
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int CSplashWindow::Start(const char* folder, const char* fileName) {
  if (m_thread.IsStarted() || m_window) return 0;
  m_keepRunning.store(1);
  strncpy(m_fileName, fileName, sizeof m_fileName - 1);
  if (!m_fileName[0]) return 0;
  // The path is the thread's own copy: it shares no string with the main thread.
  std::string path = std::string(folder) + m_fileName;
  if (path.size() >= sizeof m_path || !pal::PictureWindow::CanShow()) return 0;
  memcpy(m_path, path.c_str(), path.size() + 1);
  m_bitmapReady.store(false);
  return m_thread.Start([this] { ReadBitmap(); }) ? 1 : 0;
}

void CSplashWindow::ReadBitmap() {
  pal::File file;
  if (!file.Open(m_path, pal::FileMode::kRead)) return;
  if (!m_bitmap.Read(file, &m_keepRunning)) return;
  m_width = m_bitmap.GetWidth();
  m_height = m_bitmap.GetHeight();
  m_bitmapReady.store(true);
}

void CSplashWindow::Update() {
  if (m_window) {
    m_window->Present(m_shown);
    return;
  }
  if (!m_keepRunning.load() || !m_bitmapReady.load()) return;
  m_thread.Join();
  size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
  m_shown = static_cast<uint32_t*>(malloc(count * sizeof(uint32_t)));
  if (m_shown) {
    m_bitmap.ToDisplayPixels(m_shown);
    m_window = pal::PictureWindow::Create(m_width, m_height, m_shown);
  }
  // Shown or not, the stored rows are done with; a splash that could not be shown stays away.
  m_bitmap.Free();
  m_bitmapReady.store(false);
  if (!m_window) FreePixels();
}

void CSplashWindow::Close() {
  m_keepRunning.store(0);
  m_thread.Join();
  m_window.reset();
  m_bitmap.Free();
  m_bitmapReady.store(false);
  FreePixels();
}

void CSplashWindow::FreePixels() {
  free(m_shown);
  m_shown = nullptr;
  m_width = m_height = 0;
}

CSplashWindow& GetSplashWindow() {
  if (!g_splash) g_splash = new CSplashWindow;
  return *g_splash;
}

void ShowSplash(uint32_t fileNameText) {
  CSettingsKey intro("Intro");
  if (intro.ReadDword("ShowSplash", 1) == 0) {
    GetSplashWindow().Stop();
    return;
  }
  char fileName[pal::kMaxPath + 1];
  pal::ProgramResources().LoadString(fileNameText, fileName, sizeof fileName);
  GetSplashWindow().Start(ProgramFolderPath().c_str(), fileName);
}

void UpdateSplash() { GetSplashWindow().Update(); }

void CloseSplash() { GetSplashWindow().Close(); }
