// File services: loose paths, deleting and copying data files, names built from formats.
#include "core/file_services.h"

#include "core/archive.h"
#include "core/file_stream.h"
#include "core/file_system.h"
#include "core/vfs_file.h"
#include "platform/file.h"
#include "platform/resources.h"

namespace {

constexpr int32_t kCopyBlock = 16384;
constexpr uint32_t kLevel6 = 0x6000;
constexpr int kResourceTextSize = 256;  // 255 characters and the zero

bool IsEmpty(const char* text) { return !text || !*text; }

// Moves everything the source holds into the destination; on any failure the destination is
// failed before its close, which then drops the temporary it wrote.
int CopyStream(CStream& source, CVfsFile& destination) {
  char block[kCopyBlock];
  if (!source.IsOpen() || !destination.IsOpen()) destination.SetError(eStreamFailed);
  while (destination.GetError() == eStreamOk && source.HasData()) {
    int32_t got = 0;
    source.ReadSome(block, kCopyBlock, &got);
    // A read may bring fewer bytes than the block holds, so only `got` bytes go on: a source of
    // 20000 bytes can pass as 16384 and then 3616.
    destination.Write(block, got);
  }
  // Zlib data whose window ends before its stream does reads as a plain end: a cut copy.
  bool whole = !source.IsCompressed() || source.GetCompressedEnd() >= 0;
  // The good outcome for the source is eStreamEnd, not eStreamOk: it shows that reading reached
  // the end instead of stopping early.
  bool complete = source.GetError() == eStreamEnd && whole && destination.GetError() == eStreamOk;
  if (!complete) destination.SetError(eStreamFailed);
  int closed = destination.Close();
  // The close can fail by itself, so even fully moved data counts as copied only when it returns
  // 1.
  return complete && closed == 1 ? 1 : 0;
}

// Doubles every "%", so the text stands for itself inside a format.
CNarrowStr EscapePercent(const char* text) {
  CNarrowStr escaped;
  for (const char* c = text; *c; ++c) {
    escaped.Append(c, 1);
    if (*c == '%') escaped.Append(c, 1);
  }
  return escaped;
}

}  // namespace

CNarrowStr GetLooseFilePath(const char* name) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  CNarrowStr path;
  if (!files || !files->Lookup(name, &location, &path) || location.size != -1) return CNarrowStr();
  return path;
}

int DeleteDataFile(const char* name) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  CNarrowStr path;
  if (!files || !files->Lookup(name, &location, &path)) return 0;
  // For a member the path is that of its archive, so without the size test deleting one name would
  // take the whole archive off the disk.
  if (location.size == -1) pal::DeleteFile(path.View());
  files->UnmountFile(name);
  return 1;
}

int CopyDataFile(const char* newName, const char* sourceName) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  CNarrowStr path;
  if (!files || !files->Lookup(sourceName, &location, &path)) return 0;
  uint8_t flags = location.flags;
  bool loose = location.size == -1;
  bool compressed = flags & eMemberCompressed, copiedCompressed = flags & eMemberCopiedCompressed;
  bool text = flags & eMemberText;
  CVfsFile destination;
  // Flags 0x01 and 0x02 together, or none of the three, mean the stored bytes already have the
  // form the copy needs. With 0x01 alone the data must be unpacked, with 0x02 alone packed, so
  // both go through the file system's reading below.
  if (loose || (compressed && copiedCompressed) || !(compressed || copiedCompressed || text)) {
    // Opened without a compression level, so packed bytes pass through undecoded. A member is a
    // window of its archive; offset 0 and length -1 take in a whole loose file.
    CFileStream stored(path.c_str(), eStreamRead, loose ? 0 : location.offset, loose ? -1 : location.size);
    destination.Open(newName, eStreamWrite);
    return CopyStream(stored, destination);
  }
  CVfsFile source(sourceName, eStreamRead);
  destination.Open(newName,
                   eStreamWrite | (text ? uint32_t{eStreamText} : 0) | (copiedCompressed ? kLevel6 : 0));
  return CopyStream(source, destination);
}

CNarrowStr FormatPathV(const char* directory, const char* format, va_list args) {
  CNarrowStr pattern;
  if (!IsEmpty(directory) && !IsEmpty(format)) {
    // Only a joined directory is escaped: "50%" with the format "%d.txt" and 7 makes the pattern
    // "50%%\%d.txt" and the path "50%\7.txt".
    pattern = EscapePercent(directory);
    pattern.Append("\\");
    pattern.Append(format);
  } else if (!IsEmpty(directory)) {
    pattern = directory;
  } else if (!IsEmpty(format)) {
    pattern = format;
  } else {
    return CNarrowStr();
  }
  CNarrowStr path;
  path.Format(pattern.c_str(), args);
  return path;
}

CNarrowStr FormatPath(const char* directory, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CNarrowStr path = FormatPathV(directory, format, args);
  va_end(args);
  return path;
}

CNarrowStr FormatResourcePath(uint32_t id, const char* format, ...) {
  const pal::Resources& texts = pal::ProgramResources();
  char directory[kResourceTextSize];
  char own[kResourceTextSize];
  // Clearing the low byte turns 4865 (0x1301) into 4864 (0x1300), so ids that differ only in that
  // byte share one directory text.
  texts.LoadString(id & ~0xFFu, directory, kResourceTextSize);
  texts.LoadString(id, own, kResourceTextSize);
  va_list args;
  va_start(args, format);
  // The arguments fill whichever format is chosen, so with an empty `format` they must suit the
  // conversions in the table's text.
  CNarrowStr path = FormatPathV(directory, IsEmpty(format) ? own : format, args);
  va_end(args);
  return path;
}
