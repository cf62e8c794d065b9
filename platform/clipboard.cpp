// The clipboard over SDL (UTF-8 there) with the in-memory form for headless runs and tests.
#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/code_page.h"

namespace pal {

namespace {

ClipboardRecord* g_recorder = nullptr;
ClipboardRecord g_memory;  // the clipboard when SDL's video is not up

ClipboardRecord* MemoryClipboard() {
  if (g_recorder) return g_recorder;
  return SDL_WasInit(SDL_INIT_VIDEO) ? nullptr : &g_memory;
}

}  // namespace

void SetClipboardRecorder(ClipboardRecord* record) { g_recorder = record; }

bool SetClipboardText(std::u16string_view text) {
  if (ClipboardRecord* memory = MemoryClipboard()) {
    if (memory->refuseWrites) return false;
    memory->text = text;
    memory->hasText = true;
    ++memory->writes;
    return true;
  }
  return SDL_SetClipboardText(Utf16ToUtf8(text).c_str()) == 0;
}

bool GetClipboardText(std::u16string* out) {
  out->clear();
  if (ClipboardRecord* memory = MemoryClipboard()) {
    if (memory->refuseReads || !memory->hasText) return false;
    *out = memory->text;
    return true;
  }
  if (!SDL_HasClipboardText()) return false;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return false;
  *out = Utf8ToUtf16(utf8);
  SDL_free(utf8);
  return true;
}

}  // namespace pal
