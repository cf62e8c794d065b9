// Files by logical name: reading through the file system's lookup, writing to the output folder.
#include "core/vfs_file.h"

#include <cstdarg>
#include <string_view>

#include "core/file_header.h"
#include "core/file_services.h"
#include "core/file_system.h"
#include "platform/file.h"

namespace {

constexpr uint32_t kLevel6 = 0x6000;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A name at the top of the output directory that the mount rules never admit (no Players,
// Banners or Temp), so a temporary left behind by a crash is never mounted.
CNarrowStr TemporaryPath(const CNarrowStr& outputDir) {
  // The counter keeps names apart within one run and the random identity between runs, so two
  // files being written at once do not share a temporary. The pattern adds no separator after the
  // output directory, so that path must already end in one.
  static uint32_t counter = 0;
  pal::Guid random;
  pal::NewGuid(&random);
  CNarrowStr path;
  FormatString(path, "%s.write-%s-%u.tmp", outputDir.c_str(), CFileSystem::IdentityToText(random).c_str(),
               ++counter);
  return path;
}

}  // namespace

int IsSafeWriteName(const char* name) {
  if (!name || !*name || IsSeparator(name[0])) return 0;
  std::string_view text(name);
  for (char c : text) {
    // The cast keeps bytes from 0x80 up from turning negative where char is signed and being
    // refused as control characters.
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F || c == ':') return 0;
  }
  size_t start = 0;
  // Runs one step past the last character so that the final component is checked as well: "a/b/"
  // ends in an empty component and is refused.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsSeparator(text[i])) continue;
    std::string_view component = text.substr(start, i - start);
    if (component.empty() || component == "..") return 0;
    start = i + 1;
  }
  return 1;
}

// Stricter than IsSafeWriteName, which compares whole components: "a..b" passes there but is
// refused here.
int IsSafeFileStem(const char* name) {
  if (!name || !*name || std::string_view(name).find("..") != std::string_view::npos) return 0;
  for (const char* c = name; *c; ++c) {
    if (IsSeparator(*c)) return 0;
  }
  return IsSafeWriteName(name);
}

// Destroying an open writer therefore also renames or deletes its temporary. The call has to be
// made here, because the base destructor can no longer reach this override.
CVfsFile::~CVfsFile() { Close(); }

int CVfsFile::Open(const char* name, uint32_t flags) {
  return (flags & eStreamWrite) ? OpenForWriting(name, flags) : OpenForReading(name, flags);
}

int CVfsFile::OpenByIdentity(const pal::Guid& identity, uint32_t flags) {
  CFileSystem* files = GetFileSystem();
  CNarrowStr name = files ? files->NameFromIdentity(identity) : CNarrowStr();
  return Open(name.c_str(), flags);
}

int CVfsFile::OpenFormatted(const char* directory, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CNarrowStr name = FormatPathV(directory, format, args);
  va_end(args);
  return Open(name.c_str(), eStreamRead);
}

int CVfsFile::OpenForReading(const char* name, uint32_t flags) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  CNarrowStr path;
  if (!files || !files->Lookup(name, &location, &path)) return 0;
  // No flags, no offset and no size means a whole loose file, so the caller's flags go through
  // unchanged and the length is taken from the opened stream.
  if (location.flags == 0 && location.offset == 0 && location.size == -1) {
    if (!CFileStream::Open(path.c_str(), flags, 0, -1)) return 0;
    m_dataSize = GetLength();
    return 1;
  }
  // A window of its own: the caller's other flags do not apply to it.
  uint32_t own = eStreamRead | ((location.flags & eHeaderCompressed) ? kLevel6 : 0);
  if (!CFileStream::Open(path.c_str(), own, location.offset, location.size)) return 0;
  m_dataSize = location.size;
  if (!(flags & eStreamText)) return 1;
  uint8_t mark[2] = {0, 0};
  int32_t got = 0;
  // The first two bytes decide the encoding: FF FE keeps it wide and stays consumed; anything else
  // switches to narrow.
  SetEncoding(eEncodingWide);
  ReadSome(mark, 2, &got);
  if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
    if (m_dataSize >= 2) m_dataSize -= 2;  // an unknown size stays unknown
    return 1;
  }
  // Data shorter than the mark can hit the end during this probe, which must not make the open
  // fail.
  if (GetError() == eStreamEnd) SetError(eStreamOk);
  SetEncoding(eEncodingNarrow);
  // The probed bytes are text here: for "Hi" both were read, so the position goes back to the
  // start.
  if (got > 0) Seek(0, 0);
  return GetError() == eStreamOk ? 1 : 0;
}

int CVfsFile::OpenForWriting(const char* name, uint32_t flags) {
  CFileSystem* files = GetFileSystem();
  if (IsOpen() || !files || !IsSafeWriteName(name)) {
    SetError(eStreamFailed);
    return 0;
  }
  m_name = name;
  CNarrowStr target = CNarrowStr::Concat(files->GetOutputDir(), name);
  CNarrowStr temporary = TemporaryPath(files->GetOutputDir());
  // The name may contain folders while the temporary lies at the top, so the target's folders are
  // made now for the rename in Close.
  CreatePathDirectories(target.c_str());
  if (!CFileStream::Open(temporary.c_str(), flags, 0, -1)) {
    pal::DeleteFile(temporary.View());
    return 0;
  }
  // Set only after a successful open: Close takes an empty m_tempPath to mean there is nothing to
  // rename or delete.
  m_tempPath = temporary;
  m_targetPath = target;
  return 1;
}

int CVfsFile::Close() {
  // Both states are taken before the base Close, and the rename waits until after it, so an error
  // while closing also keeps the old file in place.
  bool written = IsWriting() && !m_tempPath.IsEmpty();
  bool clean = written && GetError() == eStreamOk;
  int result = CFileStream::Close();
  if (written) {
    if (clean && result == 1 && pal::RenameFile(m_tempPath.View(), m_targetPath.View())) {
      if (CFileSystem* files = GetFileSystem())
        files->MountFile(files->GetOutputDir().c_str(), m_name.c_str());
    } else {
      pal::DeleteFile(m_tempPath.View());
      result = 0;
    }
  }
  // Cleared last, since the rename and the mount need them. A second Close, such as the
  // destructor's, then finds no temporary and leaves the finished file alone.
  m_name = CNarrowStr();
  m_tempPath = CNarrowStr();
  m_targetPath = CNarrowStr();
  m_dataSize = -1;
  return result;
}
