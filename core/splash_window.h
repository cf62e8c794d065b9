// The splash window: a bitmap read on its own thread and shown while the program starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/splash_bitmap.h"
#include "platform/path.h"
#include "platform/picture_window.h"
#include "platform/thread.h"

class CSplashWindow {
 public:
  CSplashWindow() = default;
  ~CSplashWindow() { Close(); }
  CSplashWindow(const CSplashWindow&) = delete;
  CSplashWindow& operator=(const CSplashWindow&) = delete;

  // keep running := 1, and the splash thread starts reading the bitmap `fileName` (relative to
  // `folder`, an engine path ending in a backslash). Nothing starts without a display, for an
  // empty name, or while a splash thread was started already. 1 when the thread started.
  int Start(const char* folder, const char* fileName);
  // keep running := 0 without showing anything.
  void Stop() { m_keepRunning.store(0); }
  // Main thread: shows the bitmap in its window once the thread has read it, and draws it
  // again on later calls. The start-up calls it between its steps, as SDL's windows belong to
  // the main thread.
  void Update();
  // keep running := 0; the thread stops reading and is waited for, the window closes and the
  // pixels are freed. Main thread.
  void Close();

  int32_t GetKeepRunning() const { return m_keepRunning.load(); }
  bool IsThreadStarted() const { return m_thread.IsStarted(); }
  // Waits until the splash thread has read the bitmap or given up.
  void WaitForBitmap() { m_thread.Join(); }
  const pal::PictureWindow* GetWindow() const { return m_window.get(); }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 private:
  void ReadBitmap();  // the splash thread
  void FreePixels();

  // Written by the splash thread alone until m_bitmapReady is set.
  CSplashBitmap m_bitmap;
  char m_fileName[pal::kMaxPath + 1] = {};
  std::atomic<int32_t> m_keepRunning{0};
  int32_t m_width = 0;
  int32_t m_height = 0;
  char m_path[pal::kMaxPath + 1] = {};
  std::atomic<bool> m_bitmapReady{false};
  pal::Thread m_thread;
  uint32_t* m_shown = nullptr;  // the picture as the window shows it
  std::unique_ptr<pal::PictureWindow> m_window;
};

// The program's splash. ShowSplash reads "ShowSplash" of the "Intro" settings (1 written to
// the write root when neither root has it); at 0 it only clears keep running, otherwise it
// starts the splash on the string-table text `fileNameText` below the program's folder.
void ShowSplash(uint32_t fileNameText);
void UpdateSplash();
void CloseSplash();
CSplashWindow& GetSplashWindow();
