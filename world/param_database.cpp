// The parameter database's tables, their loading from parameter files, and the lookups.
#include "world/param_database.h"

#include <algorithm>
#include <type_traits>

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/object_stream.h"
#include "core/refused_file.h"
#include "core/stream.h"
#include "core/vfs_file.h"
#include "platform/resources.h"
#include "world/param_links.h"
#include "world/param_reader.h"
#include "world/race_table.h"

namespace {

// Loads parameter files into the single global g_params and answers lookups by name, handle or
// index. ReadParameterFiles empties the tables, then hands each opened file to ReadParamStream,
// which parses into local arrays and appends them only when the whole file parsed. After the last
// file the two name maps are filled, and only then are the name links resolved, since they are
// looked up through those maps. A record's handle is its position in the tables, so files are
// added at the end and everything is emptied together.
constexpr int kStartBuckets = 17;
constexpr uint32_t kParametersFolderText = 5120;
constexpr uint32_t kParameterFileText = 5123;

// Also the slack above kMaxParamFileBytes in ReadRest, which leaves room for one more full read
// while the size is still within the limit.
constexpr int32_t kReadPiece = 64 * 1024;

struct CParamDatabase {
  // The index here is the upper half of a type handle, so moving or removing a single type would
  // make handles already given out name other records.
  CParamTypeArray types;
  CParamEntryArray research;
  CNameIndexMap records{kStartBuckets};
  CNameIndexMap entries{kStartBuckets};
  CFileIdentityArray loaded;
  // Caches the handle found for kSpecialUpdatesName after a load; -1 while the tables are empty or
  // no record has that name.
  int32_t specialUpdate = -1;
};

CParamDatabase g_params;

bool IsLoaded(const pal::Guid& identity) {
  for (int i = 0; i < g_params.loaded.GetSize(); ++i) {
    if (g_params.loaded[i].bytes == identity.bytes) return true;
  }
  return false;
}

bool AreLoaded(const CFileIdentityArray& identities) {
  // A refused file is not in `loaded`, so a list containing one fails here and is read again on
  // the next request: 3 files asked for and 2 accepted gives 3 != 2.
  if (identities.GetSize() != g_params.loaded.GetSize()) return false;
  for (int i = 0; i < identities.GetSize(); ++i) {
    if (!IsLoaded(identities[i])) return false;
  }
  return true;
}

void EmptyTables() {
  ClearRaceTable();  // it points into the records
  g_params.loaded.SetSize(0, -1, 1);
  g_params.research.SetSize(0, -1, 1);
  g_params.types.SetSize(0, -1, 1);
  g_params.records.RemoveAll();
  g_params.entries.RemoveAll();
  g_params.specialUpdate = -1;
}

// The first name wins; a later record of that name keeps its place but is not found by name.
void EnterFirst(CNameIndexMap& map, const char* name, int32_t value) {
  // A null name is skipped, so such an element can be reached only by its handle or index.
  if (name && !map.Find(name)) map.Insert(name)->value = value;
}

// Packs both indices into one value: record 5 of type 2 is entered as 2 << 16 | 5 = 0x20005.
// Walking in table order is what lets the earliest loaded record keep a shared name.
void HashParamRecords() {
  for (int t = 0; t < g_params.types.GetSize(); ++t) {
    const CParamType& type = *g_params.types[t];
    for (int r = 0; r < type.GetRecordCount(); ++r)
      EnterFirst(g_params.records, type.GetRecord(r)->GetName(), t << 16 | r);
  }
}

void HashResearchNames() {
  for (int i = 0; i < g_params.research.GetSize(); ++i)
    EnterFirst(g_params.entries, g_params.research[i]->GetName(), i);
}

void ResolveResearchNames() {
  for (int i = 0; i < g_params.research.GetSize(); ++i) g_params.research[i]->GetRequiredResearch().Resolve();
  for (int t = 0; t < g_params.types.GetSize(); ++t) {
    const CParamType& type = *g_params.types[t];
    for (int r = 0; r < type.GetRecordCount(); ++r) type.GetRecord(r)->GetRequiredResearch().Resolve();
  }
}

// The rest of the stream into `bytes`; false when it is longer than any parameter file may be.
// A stream that fails part-way gives what it delivered before.
bool ReadRest(CStream& stream, CGrowableArray<uint8_t>& bytes, int32_t* size) {
  *size = 0;
  while (stream.GetError() == eStreamOk) {
    if (*size > kMaxParamFileBytes) return false;
    // The buffer grows from 0 to 64 KiB, then 192 KiB, then 448 KiB. Even at its cap of limit plus
    // one piece a full piece is free, because the size is at most the limit here.
    if (bytes.GetSize() - *size < kReadPiece)
      bytes.SetSize(std::min(2 * bytes.GetSize() + kReadPiece, kMaxParamFileBytes + kReadPiece));
    int32_t got = 0;
    stream.ReadSome(bytes.GetData() + *size, kReadPiece, &got);
    *size += got;
  }
  // The last piece can pass the limit and end the stream at the same time, and then the check
  // inside the loop is not reached again.
  return *size <= kMaxParamFileBytes;
}

// An array head (count, grow step) and its elements; `what` names the elements in the reason.
template <class Array>
bool LoadElements(CParamReader& reader, Array& array, int32_t* growStep, int32_t minBytes, int32_t limit,
                  const char* what, CNarrowStr* reason) {
  using Element = std::remove_pointer_t<typename Array::Element>;
  int32_t count = 0;
  // `minBytes` is the least one element takes in the file, so the count is held to what the
  // remaining bytes could contain before SetSize makes room for it.
  if (!reader.ReadCount(&count, minBytes, limit)) {
    FormatString(*reason, "the %s count is negative, too large or runs past the end of the file", what);
    return false;
  }
  if (!reader.ReadGrowStep(growStep)) {
    FormatString(*reason, "the %s grow step is out of range", what);
    return false;
  }
  array.SetSize(count);
  for (int i = 0; i < count; ++i) {
    // The element enters the array before it loads, so one that fails part-way is still held there
    // with those before it.
    array[i] = new Element;
    if (!array[i]->Load(reader)) {
      FormatString(*reason, "%s %d of %d: a count or length runs past the end of the file or its limit", what,
                   i, count);
      return false;
    }
  }
  return true;
}

// Moves the loaded elements onto the end of the table. A table that was empty takes the file's
// grow step, as if the file had been loaded into it in place.
template <class Array>
void Append(Array& table, Array& loaded, int32_t growStep) {
  if (table.GetSize() == 0 && growStep != -1) table.SetSize(0, growStep);
  for (int i = 0; i < loaded.GetSize(); ++i) {
    // The table takes the pointer and the source slot is then nulled, so the two owning arrays do
    // not both keep the element.
    table.Add(loaded[i]);
    loaded[i] = nullptr;
  }
}

pal::Guid IdentityOfName(const char* name) {
  CFileLocation location;
  CFileSystem* files = GetFileSystem();
  if (files && files->Lookup(name, &location, nullptr) && location.HasIdentity())
    return location.identity->GetIdentity();
  return pal::Guid();
}

}  // namespace

int LoadParameterDatabase() {
  const pal::Resources& texts = pal::ProgramResources();
  CNarrowStr name =
      MakePath(texts.String(kParametersFolderText).c_str(), "%s", texts.String(kParameterFileText).c_str());
  CFileIdentityArray identities;
  identities.Add(IdentityOfName(name.c_str()));
  return ReadParameterFiles(identities);
}

int LoadParameterFiles(const CStrArray<CNarrowStr>& names) {
  CFileIdentityArray identities;
  for (int i = 0; i < names.GetSize(); ++i) identities.Add(IdentityOfName(names[i].c_str()));
  return ReadParameterFiles(identities);
}

int ReadParameterFiles(const CFileIdentityArray& identities) {
  if (AreLoaded(identities)) return 1;
  // The old tables go before any new file is opened, so when no file can be read the database
  // stays empty and the result is 0. Handles and record pointers obtained earlier must not be used
  // after this.
  EmptyTables();
  int result = 0;
  for (int i = 0; i < identities.GetSize(); ++i) {
    auto* file = new CVfsFile;
    file->OpenByIdentity(identities[i], eStreamRead);
    CNarrowStr name = GetFileSystem() ? GetFileSystem()->NameFromIdentity(identities[i]) : CNarrowStr();
    CObjectStream stream(file);
    CNarrowStr reason;
    if (stream.IsOpen() && stream.GetError() == eStreamOk && ReadParamStream(stream, &reason)) {
      result = 1;
      g_params.loaded.Add(identities[i]);
    } else if (stream.IsOpen()) {
      // `reason` is still empty when the stream opened but was already in error, because
      // ReadParamStream is then not called. A file that did not open at all is passed over without
      // a report.
      ReportRefusedFile(name.c_str(), reason.IsEmpty() ? "cannot be read" : reason.c_str());
    }
    stream.Close();
  }
  // The maps come first because ResolveNameLinks reads them through FindParamType. Waiting until
  // all files are in lets a record of the first file link to a name that only the last one
  // defines.
  HashParamRecords();
  HashResearchNames();
  ResolveNameLinks();
  ResolveResearchNames();
  g_params.specialUpdate = FindParamType(kSpecialUpdatesName);
  BuildRaceTable();
  return result;
}

// Only appends to the tables: the new names are not yet in the maps and their links are unresolved
// until the steps at the end of ReadParameterFiles have run.
int ReadParamStream(CStream& stream, CNarrowStr* reason) {
  CNarrowStr unused;
  if (!reason) reason = &unused;
  uint32_t magic = 0, version = 0;
  stream.ReadDword(magic).ReadDword(version);
  if (stream.GetError() != eStreamOk) {
    *reason = "cut short before its version";
    return 0;
  }
  // Only the low half of the version is compared: 0x00010300 is accepted, 0x00000301 is refused.
  if (magic != kParamFileMagic || (version & 0xFFFF) != kParamFileVersion) {
    FormatString(*reason, "not a parameter file of version %X (magic %08X, version %08X)", kParamFileVersion,
                 magic, version);
    return 0;
  }
  CGrowableArray<uint8_t> bytes;
  int32_t size = 0;
  CParamTypeArray types;
  CParamEntryArray research;
  int32_t typeStep = -1, researchStep = -1;
  // From here each step runs only if those before it succeeded, so `reason` keeps the first
  // failure.
  bool read = ReadRest(stream, bytes, &size);
  if (!read) FormatString(*reason, "longer than %d MiB", kMaxParamFileBytes >> 20);
  CParamReader reader(bytes.GetData(), size);
  // The limit is the room left after the types of earlier files, so kMaxTypes bounds the total and
  // not the count of one file.
  read = read && LoadElements(reader, types, &typeStep, kMinTypeBytes,
                              CParamType::kMaxTypes - g_params.types.GetSize(), "object type", reason);
  read = read && LoadElements(reader, research, &researchStep, kMinResearchBytes, INT32_MAX, "research entry",
                              reason);
  if (!read) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  // Nothing can refuse the file past this point, so either both tables receive their part or
  // neither does.
  Append(g_params.types, types, typeStep);
  Append(g_params.research, research, researchStep);
  return 1;
}

void CreateParamHashTables(int recordBuckets, int researchBuckets) {
  g_params.records.RemoveAll();
  g_params.entries.RemoveAll();
  if (recordBuckets > 0) g_params.records.InitHashTable(recordBuckets);
  if (researchBuckets > 0) g_params.entries.InitHashTable(researchBuckets);
  // Whatever is loaded stays found by name.
  HashParamRecords();
  HashResearchNames();
}

void FreeParameterDatabase() {
  EmptyTables();
  g_params.records.InitHashTable(kStartBuckets);
  g_params.entries.InitHashTable(kStartBuckets);
}

int32_t FindParamType(const char* name) {
  const CNameIndexMap::Node* node = name ? g_params.records.Find(name) : nullptr;
  return node ? node->value : -1;
}

int32_t FindParamEntry(const char* name) {
  const CNameIndexMap::Node* node = name ? g_params.entries.Find(name) : nullptr;
  return node ? node->value : -1;
}

int32_t GetSpecialUpdateValue(int n) {
  if (g_params.specialUpdate < 0 || n < 0 || n > 0xFFFF) return -1;
  // Clearing the low half makes n count from record 0 of the type, not from the named record:
  // 0x30002 with n = 4 gives 0x30004. As n is at most 0xFFFF, the sum cannot run into the next
  // type.
  const CParamRecord* record = GetParamRecord((g_params.specialUpdate & ~0xFFFF) + n);
  return record ? record->GetHandleCell(1) : -1;
}

int32_t GetSpecialUpdateHandle() { return g_params.specialUpdate; }

int GetParamTypeCount() { return g_params.types.GetSize(); }

CParamType* GetParamType(int index) {
  return index >= 0 && index < g_params.types.GetSize() ? g_params.types[index] : nullptr;
}

CParamRecord* GetParamRecord(int32_t handle) {
  // Negative handles are turned away before the shift; 0x20005 splits into type 2, record 5.
  const CParamType* type = handle < 0 ? nullptr : GetParamType(handle >> 16);
  return type ? type->GetRecord(handle & 0xFFFF) : nullptr;
}

int GetResearchEntryCount() { return g_params.research.GetSize(); }

CParamNamedEntry* GetResearchEntry(int index) {
  return index >= 0 && index < g_params.research.GetSize() ? g_params.research[index] : nullptr;
}

const CFileIdentityArray& GetLoadedParamFiles() { return g_params.loaded; }
const CNameIndexMap& GetParamRecordMap() { return g_params.records; }
const CNameIndexMap& GetParamEntryMap() { return g_params.entries; }
