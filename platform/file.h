// Files and folders by engine path, over POSIX.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pal {

enum class FileMode {
  kRead,       // existing file, reading
  kWrite,      // created or truncated, writing
  kReadWrite,  // existing file, reading and writing
  kAppend,     // created when missing, writing at the end
  kWriteKeep,  // created when missing, not truncated, writing from the start
};

enum class SeekFrom { kBegin, kCurrent, kEnd };

// Times of a file as 100 ns units since 1601-01-01 (the engine's file time).
struct FileTimes {
  uint64_t creation = 0;
  uint64_t access = 0;
  uint64_t write = 0;
};

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);

class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  bool Open(std::string_view enginePath, FileMode mode);
  bool OpenNative(const std::string& nativePath, FileMode mode) { return OpenNative(nativePath.c_str(), mode); }
  // Allocates nothing: with Write and Close it is safe in a signal handler.
  bool OpenNative(const char* nativePath, FileMode mode);
  bool IsOpen() const { return fd_ >= 0; }
  // False when the system reports a failure closing the file (then its last writes may be lost).
  bool Close();

  // Byte counts transferred, or -1 on failure. Short counts only at the end of the file.
  int32_t Read(void* buffer, uint32_t count);
  int32_t Write(const void* buffer, uint32_t count);
  bool Seek(int64_t offset, SeekFrom from, int64_t* position = nullptr);
  int64_t Tell() const;
  int64_t Size() const;
  bool Sync();
  bool GetTimes(FileTimes* times) const;

 private:
  int fd_ = -1;
};

struct DirEntry {
  std::string name;  // code page
  bool isFolder = false;
  uint64_t size = 0;
  uint64_t writeTime = 0;
};

// Entries of a folder without "." and "..", sorted without regard to case (then by bytes),
// since the order Linux returns them in is arbitrary.
bool ListFolder(std::string_view enginePath, std::vector<DirEntry>* entries);

// A folder's identity on the machine (device and node): the same for every path that leads to
// it, links included.
struct FolderId {
  uint64_t device = 0;
  uint64_t node = 0;
  bool operator==(const FolderId&) const = default;
};
bool GetFolderId(std::string_view enginePath, FolderId* id);

bool FileExists(std::string_view enginePath);
bool FolderExists(std::string_view enginePath);
bool GetFileInfo(std::string_view enginePath, DirEntry* info);
bool DeleteFile(std::string_view enginePath);
// Renames, replacing an existing target.
bool RenameFile(std::string_view from, std::string_view to);
bool CreateFolder(std::string_view enginePath);
bool RemoveFolder(std::string_view enginePath);

// Writes `bytes` to a temporary name beside `nativePath`, syncs it and renames it over the
// target, so readers see the old file or the new one, never a part.
bool WriteFileAtomic(const std::string& nativePath, std::string_view bytes);

}  // namespace pal
