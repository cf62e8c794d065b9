// The program's text table and the translations looked up in it.
#include "core/text_map.h"

#include "core/str_convert.h"

namespace {

CTextMap* g_textMap = nullptr;

// The key as its own text, entered so that the next look-up finds it.
const CWideStr& EnterKeyAsText(const char* key) {
  CWideStr text;
  AssignNarrowToWide(text, key);
  CTextMap& map = GetTextMap();
  map.SetAt(key, text);
  return *map.Lookup(key);
}

}  // namespace

CTextMap& GetTextMap() {
  if (!g_textMap) g_textMap = new CTextMap;
  return *g_textMap;
}

void DestroyTextMap() {
  delete g_textMap;
  g_textMap = nullptr;
}

int TranslateTo(CWideStr& out, const char* key) {
  if (!key) key = "";
  if (const CWideStr* text = GetTextMap().Lookup(key)) {
    out = *text;
    return 1;
  }
  out = EnterKeyAsText(key);
  return 0;
}

const char16_t* TranslateKey(const char* key) {
  if (!key) key = "";
  const CWideStr* text = GetTextMap().Lookup(key);
  return (text ? *text : EnterKeyAsText(key)).c_str();
}

int LookupTranslation(CWideStr& out, const char* key) {
  if (const CWideStr* text = GetTextMap().Lookup(key ? key : "")) {
    out = *text;
    return 1;
  }
  out = CWideStr();
  return 0;
}

int HasTranslation(const char* key) { return GetTextMap().Lookup(key ? key : "") ? 1 : 0; }
