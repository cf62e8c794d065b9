// The .lan reader and the loading of the language files the file system holds.
#include "core/language_file.h"

#include <algorithm>
#include <cstring>

#include "core/file_system.h"
#include "core/object_stream.h"
#include "core/refused_file.h"
#include "core/str_array.h"
#include "core/text_map.h"
#include "core/translation_hook.h"
#include "core/vfs_file.h"

namespace {

// Fills the program's text table from the language files. LoadLanguage collects the matching
// names, sorts them and passes each to LoadNamedFile, which opens it as a stream for
// LoadLanguageFile to check and read. All files write into the one shared text table, so the order
// of loading decides which text a repeated key keeps.
void FindLanguageFiles(CNarrowStrArray& names) {
  CFileSystem* files = GetFileSystem();
  if (!files) return;
  CNarrowStr name;
  int search = files->FindFirst(kLanguagePattern, &name);
  // A negative search number means there is nothing to walk and nothing to close.
  if (search < 0) return;
  do {
    names.Add(name);
  } while (files->FindNext(search, &name) == 0);
  files->FindClose(search);
}

int LoadNamedFile(const char* name) {
  auto* file = new CVfsFile(name, eStreamRead);
  CObjectStream stream(file);  // takes the file, open or not
  if (!stream.IsOpen()) return 0;
  return LoadLanguageFile(stream, name);
}

}  // namespace

int LoadLanguageFile(CStream& stream, const char* name) {
  uint8_t magic[4] = {};
  uint32_t version = 0, count = 0;
  stream.Read(magic, 4).ReadDword(version);
  if (stream.GetError() != eStreamOk) {
    if (name) ReportRefusedFile(name, "cut short before its version");
    return 0;
  }
  if (memcmp(magic, kLanguageMagic, 4) != 0 || version != kLanguageVersion) {
    if (name)
      ReportRefusedFilef(name, "not a language file of version %u (version %u)", kLanguageVersion, version);
    return 0;
  }
  // Each entry takes at least 8 bytes, so a count beyond the data ends at its first failed read.
  stream.ReadDword(count);
  CTextMap& map = GetTextMap();
  for (uint32_t i = 0; i < count && stream.GetError() == eStreamOk; ++i) {
    CNarrowStr key;
    CWideStr text;
    CNarrowStr::ReadFrom(stream, key);
    CWideStr::ReadFrom(stream, text);
    if (stream.GetError() == eStreamOk) {
      // Stored only after both strings were read without error, so a half-read entry leaves the
      // table as it was.
      map.SetAt(key.c_str(), text);
    } else if (name) {
      // Entries count from 0, so a failure at i = 3 means that 3 entries, 0 to 2, were stored.
      ReportRefusedFilef(name, "entry %u of %u runs past the end of the file; the %u before it are kept", i,
                         count, i);
    }
  }
  return 1;
}

int LoadLanguage() {
  SetTranslationCallback(TranslateTo);
  CNarrowStrArray names;
  FindLanguageFiles(names);
  CNarrowStr* first = names.GetData();
  std::sort(first, first + names.GetSize(),
            [](const CNarrowStr& a, const CNarrowStr& b) { return CompareNoCase(a.c_str(), b.c_str()) < 0; });
  int result = 0;
  // Each file overwrites result, so an earlier refused file does not show in it.
  for (int i = 0; i < names.GetSize(); ++i) result = LoadNamedFile(names[i].c_str());
  return result;
}
