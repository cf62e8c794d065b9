// POSIX files and folders behind engine paths.
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/code_page.h"
#include "platform/path.h"

namespace pal {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta = 11644473600LL;

DirEntry InfoFromStat(const std::string& name, const struct stat& st) {
  DirEntry e;
  e.name = name;
  e.isFolder = S_ISDIR(st.st_mode);
  e.size = static_cast<uint64_t>(st.st_size);
  e.writeTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return e;
}

// Names that differ only in case are ordered by their raw bytes at the end, so the sorted order
// does not depend on the order the system lists them in. A name that is the start of another comes
// first.
bool LessNoCase(const DirEntry& a, const DirEntry& b) {
  size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = CodePageFoldCase(static_cast<uint8_t>(a.name[i]));
    uint8_t y = CodePageFoldCase(static_cast<uint8_t>(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

// A path that cannot be converted counts as one that does not exist. stat follows links, so a link
// to a folder is a folder here.
bool StatEngine(std::string_view path, struct stat* st) {
  std::string native;
  return ToNativePath(path, &native) && stat(native.c_str(), st) == 0;
}

}  // namespace

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  // Counts in steps of 100 ns: second 0 with 250 ns gives 116444736000000002. Times before 1601
  // become 0.
  int64_t t = (seconds + kEpochDelta) * 10000000LL + nanoseconds / 100;
  return t < 0 ? 0 : static_cast<uint64_t>(t);
}

File::~File() { Close(); }

// The source gives up its descriptor, or its destructor would close the file under the new owner.
File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool File::Open(std::string_view enginePath, FileMode mode) {
  std::string native;
  if (!ToNativePath(enginePath, &native)) return false;
  return OpenNative(native, mode);
}

// Any file already open is closed first, even when the new one then fails to open.
bool File::OpenNative(const char* nativePath, FileMode mode) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case FileMode::kRead: flags |= O_RDONLY; break;
    case FileMode::kWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case FileMode::kReadWrite: flags |= O_RDWR; break;
    case FileMode::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    // Keeps the old contents, unlike kWrite, and starts writing at position 0, unlike kAppend.
    case FileMode::kWriteKeep: flags |= O_WRONLY | O_CREAT; break;
  }
  fd_ = open(nativePath, flags | O_LARGEFILE, 0644);
  if (fd_ < 0) return false;
  struct stat st;
  // POSIX lets a folder be opened for reading, so folders are turned away here.
  if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    Close();
    return false;
  }
  return true;
}

// Closing a file that is not open succeeds. The descriptor is forgotten even when close reports an
// error, because its number may already belong to another file.
bool File::Close() {
  bool ok = fd_ < 0 || close(fd_) == 0;
  fd_ = -1;
  return ok;
}

// Loops because read may deliver less than asked. A result below count means the end of the file;
// an error gives -1 even when some bytes have already arrived.
int32_t File::Read(void* buffer, uint32_t count) {
  if (fd_ < 0) return -1;
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return static_cast<int32_t>(done);
}

// Reports no partial count: the result is count or -1, and after -1 a part of the data may already
// be in the file.
int32_t File::Write(const void* buffer, uint32_t count) {
  if (fd_ < 0) return -1;
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n <= 0) return -1;
    done += static_cast<uint32_t>(n);
  }
  return static_cast<int32_t>(done);
}

bool File::Seek(int64_t offset, SeekFrom from, int64_t* position) {
  if (fd_ < 0) return false;
  int whence = from == SeekFrom::kBegin ? SEEK_SET : from == SeekFrom::kCurrent ? SEEK_CUR : SEEK_END;
  off64_t at = lseek64(fd_, offset, whence);
  if (at < 0) return false;
  if (position) *position = at;
  return true;
}

// A seek by 0 from the current position reports it without moving it.
int64_t File::Tell() const { return fd_ < 0 ? -1 : lseek64(fd_, 0, SEEK_CUR); }

int64_t File::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool File::Sync() { return fd_ >= 0 && fsync(fd_) == 0; }

bool File::GetTimes(FileTimes* times) const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  // Linux keeps no creation time here; the status-change time stands in for it.
  times->creation = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  times->access = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  times->write = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return true;
}

bool ListFolder(std::string_view enginePath, std::vector<DirEntry>* entries) {
  // Cleared before anything can fail, so a false result leaves an empty list.
  entries->clear();
  std::string native;
  if (!ToNativePath(enginePath, &native)) return false;
  DIR* dir = opendir(native.c_str());
  if (!dir) return false;
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // stat needs the name as the system spells it; only the stored entry gets the code-page form.
    std::string full = native + (native.back() == '/' ? "" : "/") + name;
    if (stat(full.c_str(), &st) != 0) continue;  // dangling link
    entries->push_back(InfoFromStat(Utf8ToCodePage(name), st));
  }
  closedir(dir);
  // readdir promises no order, so the sort is what makes the listing repeatable.
  std::sort(entries->begin(), entries->end(), LessNoCase);
  return true;
}

bool GetFolderId(std::string_view enginePath, FolderId* id) {
  struct stat st;
  // Device and node together identify a folder, so two spellings of one path give equal ids.
  if (!StatEngine(enginePath, &st) || !S_ISDIR(st.st_mode)) return false;
  id->device = static_cast<uint64_t>(st.st_dev);
  id->node = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool FileExists(std::string_view enginePath) {
  struct stat st;
  return StatEngine(enginePath, &st) && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view enginePath) {
  struct stat st;
  return StatEngine(enginePath, &st) && S_ISDIR(st.st_mode);
}

bool GetFileInfo(std::string_view enginePath, DirEntry* info) {
  struct stat st;
  if (!StatEngine(enginePath, &st)) return false;
  // Either separator ends the folder part: "maps/a.txt" gives "a.txt", and a path without one is
  // the name itself. The name keeps the caller's spelling, not the one on disk.
  size_t cut = enginePath.find_last_of("\\/");
  std::string_view name = cut == std::string_view::npos ? enginePath : enginePath.substr(cut + 1);
  *info = InfoFromStat(std::string(name), st);
  return true;
}

bool DeleteFile(std::string_view enginePath) {
  std::string native;
  return ToNativePath(enginePath, &native) && unlink(native.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string a, b;
  // POSIX rename replaces an existing file at the target without asking.
  return ToNativePath(from, &a) && ToNativePath(to, &b) && rename(a.c_str(), b.c_str()) == 0;
}

bool CreateFolder(std::string_view enginePath) {
  std::string native;
  return ToNativePath(enginePath, &native) && mkdir(native.c_str(), 0755) == 0;
}

bool RemoveFolder(std::string_view enginePath) {
  std::string native;
  return ToNativePath(enginePath, &native) && rmdir(native.c_str()) == 0;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds the
// old contents or the new, not a mixture. The same folder keeps both on one file system, which
// rename needs, and the process id keeps two processes from sharing a temporary file.
bool WriteFileAtomic(const std::string& nativePath, std::string_view bytes) {
  std::string temp = nativePath + ".tmp" + std::to_string(getpid());
  File f;
  if (!f.OpenNative(temp, FileMode::kWrite)) return false;
  // Synced before the rename, so the final name does not come to point at data that has yet to
  // reach the disk.
  bool ok = f.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == static_cast<int32_t>(bytes.size())
            && f.Sync();
  f.Close();
  if (ok && rename(temp.c_str(), nativePath.c_str()) == 0) return true;
  // Reached when the write, the sync or the rename failed; the target still has its old contents.
  unlink(temp.c_str());
  return false;
}

}  // namespace pal
