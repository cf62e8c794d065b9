// The virtual file system: logical names and identities mapped to loose files and archive windows.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/array.h"
#include "core/hash_table.h"
#include "core/name_hash.h"
#include "core/ref_ptr.h"
#include "core/str.h"
#include "platform/file.h"
#include "platform/guid.h"

// A shared 16-byte file identity.
class CIdentityHolder : public CRefCounted {
 public:
  explicit CIdentityHolder(const pal::Guid& identity) : m_identity(identity) {}
  const pal::Guid& GetIdentity() const { return m_identity; }

 private:
  pal::Guid m_identity;
};

// Where one logical name's data lives. Copies share the name and the identity holder.
struct CFileLocation {
  uint8_t flags = 0;   // header or directory-entry flags (eHeaderCompressed, eHeaderLink, ...)
  int32_t offset = 0;  // where the data starts in the physical file
  int32_t size = -1;   // the data's length; -1 the rest of the file
  CNarrowStr name;     // the name from the header or directory entry
  uint32_t kind = 0;   // kind-and-version dword, 0 for none
  CRefPtr<CIdentityHolder> identity;
  int32_t recordIndex = -1;  // the physical file, or for a link the record naming its target

  bool HasIdentity() const { return static_cast<bool>(identity); }
  void SetIdentity(const pal::Guid& id) { identity.Assign(new CIdentityHolder(id)); }
};

// One physical file or link target ever mounted.
struct alignas(8) CArchiveRecord {
  CNarrowStr name;    // physical path, or a link's target name
  uint64_t time = 0;  // archive directory time, else last-write time (100 ns since 1601)
};

struct CIdentityKeyTraits {
  using Arg = const pal::Guid&;
  static uint32_t Hash(const pal::Guid& identity) { return HashGuid(identity.bytes.data()); }
  static bool Equal(const pal::Guid& key, const pal::Guid& identity) { return key.bytes == identity.bytes; }
  static pal::Guid MakeKey(const pal::Guid& identity) { return identity; }
};

// The program's own entry in its file system.
constexpr char kProgramFileName[] = "Brannock.exe";
constexpr uint32_t kProgramKind = 0x4745;
// The kind word of an archived binary effect model: the model loader reads a binary model file
// whose location has a nonzero kind as an effect.
constexpr uint32_t kEffectModelKind = 0x4546;

class CFileSystem {
 public:
  using CNameTable = CHashTable<CNarrowStr, CFileLocation, CNameKeyTraits>;
  using CIdentityTable = CHashTable<pal::Guid, CNarrowStr, CIdentityKeyTraits>;

  // Reads "OutputDir" and the mount list "DataPath" (value names as given) from the settings
  // key, mounts the list, and enters the program file under its name and identity. An empty
  // key name leaves everything empty.
  CFileSystem(const char* programFile, const char* programTitle, const char* programIdentity,
              uint32_t programKind, const char* keyName, const char* dataPathValue,
              const char* outputDirValue);
  ~CFileSystem() = default;
  CFileSystem(const CFileSystem&) = delete;
  CFileSystem& operator=(const CFileSystem&) = delete;

  // Mounts one loose file (or archive) base\relative under the logical name `relative`.
  void MountFile(const char* base, const char* relative);
  // Mounts every file the pattern ("*", "?", ">") names below the base directory.
  void MountPattern(const char* base, const char* pattern);
  // Lists one directory level and goes on with MountPattern for each matching entry.
  void ExpandPattern(const char* base, const char* directory, const char* level, const char* rest);

  // Enters a name by the precedence rule (newer record time wins; a loser with a different
  // identity moves to ">" + its identity text). With `admitted` false the name itself is not
  // entered, though an older entry is still moved or removed. A record appended for this
  // location (`recordAppended`) is dropped again when the location loses. 1 when the location
  // was entered, under the name or its identity name.
  int RegisterName(const char* name, const CFileLocation& location, uint64_t time, bool admitted = true,
                   bool recordAppended = false);
  // Removes a name; for an archive, every name that lives in it.
  void UnmountFile(const char* name);

  // The physical path of the file holding the name's data, following links (at most
  // kMaxLinkDepth of them); 0 when there is none. Either out-pointer may be null.
  int Lookup(const char* name, CFileLocation* location, CNarrowStr* path) const;
  // The time stamp of the record holding the name's data, following links; 0 when none.
  uint64_t GetFileTime(const char* name) const;
  // The name filed for the identity, or the empty text.
  CNarrowStr NameFromIdentity(const pal::Guid& identity) const;

  // "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x"; the parse accepts either case and gives
  // all zeros unless it finds all eleven numbers.
  static CNarrowStr IdentityToText(const pal::Guid& identity);
  static pal::Guid TextToIdentity(const char* text);
  // 1 when the name matches the pattern: "?" one character of a level, "*" characters within
  // a level, ">" characters across levels; "\" and "/" are both separators.
  static int MatchWildcard(const char* name, const char* pattern);

  // Searches over the logical names, in the name table's order (buckets ascending, each chain
  // newest first). FindFirst gives a handle (0 or more) with the first name matching the
  // pattern, or -1 when none matches (no slot stays in use). FindNext gives 0 with the next
  // name, -1 when there is none left, -2 for a handle that is out of range or closed. FindClose
  // gives -1, or -2 for such a handle. A search still open when a name is removed ends there.
  int FindFirst(const char* pattern, CNarrowStr* name);
  int FindNext(int handle, CNarrowStr* name);
  int FindClose(int handle);
  int GetSearchSlotCount() const { return m_searches.GetSize(); }
  // A name made from the pattern by replacing each "?": the largest key (the characters at
  // the "?" positions) of the registered names that match, counted up by one in decimal, or all
  // zeros when there is none. Where that count wraps or gives a name in use, the lowest free
  // decimal key. The empty text when every key is in use. The name is not registered.
  CNarrowStr MakeUniqueName(const char* pattern) const;

  // Ends in a backslash unless empty (the current directory).
  const CNarrowStr& GetOutputDir() const { return m_outputDir; }

  // The name's own entry, links not followed; null when not registered.
  const CFileLocation* FindName(const char* name) const;
  int GetNameCount() const { return m_names.GetCount(); }
  const CNameTable& GetNameTable() const { return m_names; }

  // Records, found by name without regard to case; -1 when none.
  int FindRecord(const char* name) const;
  int AppendRecord(const char* name, uint64_t time);
  int GetRecordCount() const { return m_records.GetSize(); }
  const CArchiveRecord& GetRecord(int index) const { return m_records[index]; }
  void SetRecordTime(int index, uint64_t time) { m_records[index].time = time; }

  static constexpr int kMaxLinkDepth = 16;

 private:
  // base + "\" (unless base ends in one) + relative.
  static CNarrowStr JoinPath(const char* base, const char* relative);
  void MountDataPath(const char* dataPath);
  void AddProgramEntry(const char* programFile, const char* title, const char* identityText, uint32_t kind);
  // Reads an archive's directory once its own name is registered and enters its members; a
  // directory that fails unmounts the archive (core/archive.cpp). Link members whose target
  // has no record get one with the archive's write time.
  void MountArchive(const char* physicalPath, const CFileLocation& archive, uint64_t writeTime);
  bool IsAdmitted(const char* name, const CFileLocation& location) const;
  // Enters the name (replacing an entry) and files its identity with it.
  void Enter(const char* name, const CFileLocation& location);
  // Removes the name and its identity's entry when that names it.
  void RemoveName(const char* name);
  void RemoveNamesOfRecord(int recordIndex);
  uint64_t RecordTime(int recordIndex) const;
  int Resolve(const char* name, int depth, const CFileLocation** location, int* recordIndex) const;
  bool IsExpanding(const pal::FolderId& folder) const;

  // One search: its pattern, and where it stands: kSearchAt means `node` is examined next.
  enum : int32_t { kSearchFree = -2, kSearchNotStarted = -1, kSearchDone = 0, kSearchAt = 1 };
  struct CSearchSlot {
    CNarrowStr pattern;
    int32_t cursor;
    const CNameTable::Node* node;
    uint32_t removals;  // the table's removal count when the cursor was last set
  };
  CSearchSlot* OpenSearch(int handle);
  const CNameTable::Node* NodeAfter(const CNameTable::Node* node) const;

  CNameTable m_names{17};
  CIdentityTable m_identities{17};
  CArrayBase<CArchiveRecord, CDestructedElements> m_records;
  CNarrowStr m_outputDir;
  CGrowableArray<pal::FolderId> m_expanding;  // folders being listed by ExpandPattern
  CArrayBase<CSearchSlot, CDestructedElements> m_searches;
  uint32_t m_removals = 0;  // names removed so far; ends the searches open at the time
};

// The program's file system, made from the settings at start-up and ended at exit; null before.
CFileSystem* GetFileSystem();
void CreateFileSystem();
void DestroyFileSystem();
// The kind the program's file system reports for the name's data (links followed); 0 when the
// data has none, the name is not known or there is no file system.
uint32_t GetFileKind(const char* name);
