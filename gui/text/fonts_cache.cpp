// The fonts cache: one file of 65,536 measured advances per font key, under "FontsCache\", with a
// stamp of the font file and back end it was measured with.
#include <cstring>

#include "core/file_system.h"
#include "core/refused_file.h"
#include "core/settings.h"
#include "core/stream_forms.h"
#include "core/vfs_file.h"
#include "gui/text/gui_font.h"
#include "platform/file.h"

namespace {

// Spares measuring a font again: LoadCharWidths searches the cache files for one whose key and
// stamp both match, and otherwise measures each character and writes a new file. A file with the
// right key but another stamp is stale; its name is collected during the search and the file is
// deleted only once its replacement is written. ReadCacheFile and WriteFontsCacheFile must keep
// the same field order and sizes.
constexpr uint32_t kCacheMagic = 0x01004346;
constexpr int kMaxFaceLength = 255;
constexpr int32_t kWidthBlockSize = kCodeUnits * 4;
constexpr const char* kCachePattern = "FontsCache\\*.tmp";
constexpr const char* kUniquePattern = "FontsCache\\????????.tmp";

int ReadQword(CStream& stream, uint64_t& value) {
  uint32_t low = 0, high = 0;
  // The low half comes first, as WriteQword stores it. One error check covers both reads, so value
  // counts only when 1 is returned.
  stream.ReadDword(low).ReadDword(high);
  value = static_cast<uint64_t>(high) << 32 | low;
  return stream.GetError() == eStreamOk;
}

void WriteQword(CStream& stream, uint64_t value) {
  stream.WriteDword(static_cast<uint32_t>(value)).WriteDword(static_cast<uint32_t>(value >> 32));
}

// eNone covers both another font's file and a refused one; only eStale files are later deleted.
enum class CMatch { eNone, eStale, eMatch };

// Reads one file's key and, when the key matches, its widths and stamp. A file that is cut
// short or names a face longer than 255 bytes is refused.
CMatch ReadCacheFile(const char* name, int32_t* widths, const CFontsCacheKey& key) {
  CVfsFile file(name, eStreamRead);
  if (!file.IsOpen()) return CMatch::eNone;
  uint32_t magic = 0, italic = 0, charset = 0, faceLength = 0;
  uint16_t height = 0, weight = 0;
  file.ReadDword(magic);
  if (file.GetError() != eStreamOk || magic != kCacheMagic) return CMatch::eNone;
  ReadWord(file, height);
  ReadWord(file, weight);
  file.ReadDword(italic).ReadDword(charset).ReadDword(faceLength);
  if (file.GetError() != eStreamOk) return ReportRefusedFile(name, "cut short in its key"), CMatch::eNone;
  // Must come before the read into face, whose 256 bytes leave room for a terminating zero.
  if (faceLength > kMaxFaceLength) return ReportRefusedFile(name, "face name too long"), CMatch::eNone;
  int32_t size = file.GetDataSize();
  // The 20 bytes are the fixed fields: 4 + 2 + 2 + 4 + 4 + 4. A face of 5 bytes thus needs 20 + 5
  // + 262144 = 262169 bytes. The stamp is left out, as a file without one counts as stale, not as
  // refused. A negative size skips this test and leaves the matter to the error checks on the
  // reads.
  if (size >= 0 && size < 20 + static_cast<int32_t>(faceLength) + kWidthBlockSize)
    return ReportRefusedFile(name, "width block cut short"), CMatch::eNone;
  char face[kMaxFaceLength + 1] = {};
  file.Read(face, static_cast<int32_t>(faceLength));
  if (file.GetError() != eStreamOk) return ReportRefusedFile(name, "cut short in its face"), CMatch::eNone;
  size_t keyLength = strlen(key.face);
  // The lengths are compared before the bytes, so memcmp stays within face and a name that merely
  // begins alike does not match.
  if (static_cast<int16_t>(height) != key.height || static_cast<int16_t>(weight) != key.weight ||
      italic != key.italic || faceLength != keyLength || memcmp(face, key.face, keyLength) != 0)
    return CMatch::eNone;
  // The character set is read but not compared: fonts differing only in it share a file.
  for (int c = 0; c < kCodeUnits; ++c) file.ReadDword(widths[c]);
  if (file.GetError() != eStreamOk) return ReportRefusedFile(name, "width block cut short"), CMatch::eNone;
  CFontStamp stamp;
  file.ReadDword(stamp.backEndVersion);
  uint64_t fileSize = 0, fileTime = 0;
  if (!ReadQword(file, fileSize) || !ReadQword(file, fileTime)) return CMatch::eStale;
  stamp.fileSize = fileSize;
  stamp.fileTime = static_cast<int64_t>(fileTime);
  return stamp == key.stamp ? CMatch::eMatch : CMatch::eStale;
}

// Deletes the named cache file from the disk and the file system.
void DeleteCacheFile(const char* name) {
  CFileSystem* files = GetFileSystem();
  CNarrowStr path;
  if (!files || !files->Lookup(name, nullptr, &path)) return;
  // The path found by the lookup is used for the disk and the name for the file system, so both
  // forget the file.
  pal::DeleteFile(path.c_str());
  files->UnmountFile(name);
}

}  // namespace

int FindFontsCacheFile(int32_t* widths, const CFontsCacheKey& key, CNarrowStrArray* stale) {
  CFileSystem* files = GetFileSystem();
  if (!files) return 0;
  CNarrowStr name;
  int handle = files->FindFirst(kCachePattern, &name);
  if (handle < 0) return 0;
  int found = 0;
  // ReadCacheFile overwrites its buffer even for a stale or cut file. The scratch copy keeps the
  // caller's widths unchanged unless a match is found.
  int32_t* scratch = static_cast<int32_t*>(calloc(kCodeUnits, sizeof(int32_t)));
  if (!scratch) return files->FindClose(handle), 0;
  do {
    CMatch match = ReadCacheFile(name.c_str(), scratch, key);
    if (match == CMatch::eMatch) {
      memcpy(widths, scratch, kWidthBlockSize);
      found = 1;
      break;
    }
    if (match == CMatch::eStale && stale) stale->Add(name);
  } while (files->FindNext(handle, &name) == 0);
  files->FindClose(handle);
  free(scratch);
  return found;
}

int WriteFontsCacheFile(const int32_t* widths, const CFontsCacheKey& key) {
  CFileSystem* files = GetFileSystem();
  if (!files) return 0;
  CNarrowStr name = files->MakeUniqueName(kUniquePattern);
  if (name.IsEmpty()) return 0;
  CVfsFile file(name.c_str(), eStreamWrite);
  if (!file.IsOpen()) return 0;
  uint32_t faceLength = static_cast<uint32_t>(strlen(key.face));
  file.WriteDword(kCacheMagic);
  // A negative height survives the unsigned form: -12 is stored as 65524, and the reader's cast to
  // int16_t makes it -12 again.
  WriteWord(file, static_cast<uint16_t>(key.height));
  WriteWord(file, static_cast<uint16_t>(key.weight));
  file.WriteDword(key.italic).WriteDword(key.charset).WriteDword(faceLength);
  file.Write(key.face, static_cast<int32_t>(faceLength));
  for (int c = 0; c < kCodeUnits; ++c) file.WriteDword(static_cast<uint32_t>(widths[c]));
  file.WriteDword(key.stamp.backEndVersion);
  WriteQword(file, key.stamp.fileSize);
  WriteQword(file, static_cast<uint64_t>(key.stamp.fileTime));
  // The caller deletes stale files on this result, so it has to be 0 when closing fails.
  return file.Close();
}

void LoadCharWidths(CGlyphSource* source, int32_t* widths, const CFontsCacheKey& key) {
  CSettingsKey interfaceKey("Interface");
  uint32_t useCache = interfaceKey.ReadDword("UseFontsCache", 1);
  CNarrowStrArray stale;
  if (useCache && FindFontsCacheFile(widths, key, &stale)) return;
  // The last code unit, 0xFFFF, is never measured; its width is fixed at 0 below.
  for (int c = 0; c < kCodeUnits - 1; ++c) widths[c] = source->MeasureWidth(static_cast<uint16_t>(c));
  widths[kCodeUnits - 1] = 0;
  // With the cache switched off, no file is read, written or deleted.
  if (!useCache) return;
  // If the write fails, the stale files stay and the measured widths are still good for this run.
  if (WriteFontsCacheFile(widths, key))
    for (int i = 0; i < stale.GetSize(); ++i) DeleteCacheFile(stale[i].c_str());
}
