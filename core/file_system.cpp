// The file system's tables: construction from the settings, mounting, precedence, lookups.
#include "core/file_system.h"

#include <cstdio>

#include "core/archive.h"
#include "core/crash_log.h"
#include "core/file_header.h"
#include "core/refused_file.h"
#include "core/settings.h"
#include "core/str_array.h"
#include "platform/path.h"
#include "platform/resources.h"

namespace {

// The program's own entry: a fixed title and identity of this build.
constexpr char kProgramTitle[] = "Vantorra";
// Must keep the form that TextToIdentity parses. Text it can't parse gives all zeros, and
// AddProgramEntry then enters the program without an identity.
constexpr char kProgramIdentity[] = "6F1D2A48-93C5-4E07-B8A2-5C0E91D37B64";

// String-table texts: the settings key and its two values.
constexpr uint32_t kFileSystemKeyText = 7939;
constexpr uint32_t kDataPathText = 7952;
constexpr uint32_t kOutputDirText = 7953;

CFileSystem* g_fileSystem = nullptr;

// A text shorter than the prefix fails at its own terminating zero, so nothing past its end is
// read. An empty prefix matches.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    if (LowerAscii(*text) != LowerAscii(*prefix)) return false;
  }
  return true;
}

// The ">" marks an identity name. Resolve tests for the same character in a link's target, so the
// two must stay in step.
CNarrowStr IdentityName(const pal::Guid& identity) {
  return CNarrowStr::Concat(">", CFileSystem::IdentityToText(identity));
}

// recordIndex stays -1 here. The caller must set it before entering the location, since Resolve
// refuses an entry without a record.
CFileLocation LocationFromHeader(const CFileHeader& header) {
  CFileLocation location;
  location.flags = header.flags;
  location.offset = header.bodyOffset;
  location.size = -1;
  location.name = header.name;
  location.kind = header.kind;
  if (header.hasIdentity) location.SetIdentity(header.identity);
  return location;
}

}  // namespace

// An empty base gives the relative path itself, so nothing before the base is looked at.
CNarrowStr CFileSystem::JoinPath(const char* base, const char* relative) {
  CNarrowStr path(base);
  // The emptiness test has to come first, because the index of the last character would be -1 for
  // an empty base.
  if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path.Append("\\");
  path.Append(relative);
  return path;
}

CFileSystem::CFileSystem(const char* programFile, const char* programTitle, const char* programIdentity,
                         uint32_t programKind, const char* keyName, const char* dataPathValue,
                         const char* outputDirValue) {
  if (!keyName || !*keyName) return;
  CSettingsKey key(keyName);
  key.QueryString(outputDirValue, &m_outputDir);
  // Users of the output directory can append a file name directly. An empty value stays empty,
  // since a lone backslash would mean the root of the drive.
  if (!m_outputDir.IsEmpty() && m_outputDir[m_outputDir.GetLength() - 1] != '\\') m_outputDir.Append("\\");
  CNarrowStr dataPath;
  key.QueryString(dataPathValue, &dataPath);
  // The tables are sized here, ahead of the mounts that fill them.
  m_names.InitHashTable(503);
  m_identities.InitHashTable(199);
  MountDataPath(dataPath.c_str());
  // Entered after the mounts and without the precedence rule, so the program's entry replaces a
  // mounted file of the same name.
  AddProgramEntry(programFile, programTitle, programIdentity, programKind);
  key.Close();
}

void CFileSystem::AddProgramEntry(const char* programFile, const char* title, const char* identityText,
                                  uint32_t kind) {
  CFileLocation location;
  location.name = title;
  location.kind = kind;
  pal::Guid identity = TextToIdentity(identityText);
  // All zeros is what TextToIdentity gives for text it can't parse, so it counts as no identity
  // here.
  if (identity.bytes != pal::Guid().bytes) location.SetIdentity(identity);
  // This is the index that the AppendRecord call below will hand out. Nothing may append a record
  // in between.
  location.recordIndex = m_records.GetSize();
  Enter(programFile, location);
  // Time 0 makes this record older than one with a real time stamp, so a later registration of the
  // same name with such a time displaces the program's entry.
  AppendRecord(pal::ProgramFilePath().c_str(), 0);
}

void CFileSystem::MountFile(const char* base, const char* relative) {
  if (!relative) return;
  CNarrowStr path = JoinPath(base, relative);
  pal::DirEntry info;
  // Paths that are too long, missing files and folders are skipped silently, before the tables are
  // touched.
  if (path.GetLength() > static_cast<int>(pal::kMaxPath) || !pal::GetFileInfo(path.View(), &info) ||
      info.isFolder)
    return;
  // The names go but the record stays, because locations refer to records by index and taking one
  // out would shift those after it. The search for a record below can then find it again.
  int previous = FindRecord(path.c_str());
  if (previous >= 0) RemoveNamesOfRecord(previous);  // a re-mount starts from nothing
  CFileHeader header;
  if (!ProbeFileHeader(path.c_str(), &header)) return;
  CFileLocation location = LocationFromHeader(header);
  // A link is filed under its target's name instead of its own path. Resolve later reads that name
  // from the record to go on to the target.
  const char* recordName = (header.flags & eHeaderLink) ? header.linkTarget.c_str() : path.c_str();
  location.recordIndex = FindRecord(recordName);
  bool appended = location.recordIndex < 0;
  // Whether the record is new is passed on to RegisterName, which may take back a record appended
  // here but must leave one that was there before.
  if (appended) location.recordIndex = AppendRecord(recordName, info.writeTime);
  bool admitted = IsAdmitted(relative, location);
  if (!admitted && location.kind == kArchiveKind)
    ReportRefusedFile(path.c_str(), "an archive whose identity is none of the known archives'");
  // Also called when the name was not admitted, because an older holder of the name must still
  // give way. It returns 0 in that case, so a refused archive's directory is not read.
  if (RegisterName(relative, location, info.writeTime, admitted, appended) && location.kind == kArchiveKind)
    MountArchive(path.c_str(), location, info.writeTime);
}

// Archives need a known identity; any other file a name under Players or Banners (the first
// seven characters, as the profiles and banners folders are spelled) or the name Temp. Names
// under FontsCache are admitted too, beyond the original rule, so the GUI's fonts cache files
// from the output folder are found at the next start.
bool CFileSystem::IsAdmitted(const char* name, const CFileLocation& location) const {
  // For an archive the name plays no part: without an identity, or with one that is not known, it
  // is refused.
  if (location.kind == kArchiveKind)
    return location.HasIdentity() && IsKnownArchiveIdentity(location.identity->GetIdentity());
  // Players and Banners match as bare beginnings, so "Players2\a" passes. FontsCache needs its
  // backslash, and Temp must be the whole name.
  return StartsWithNoCase(name, "Players") || StartsWithNoCase(name, "Banners") ||
         StartsWithNoCase(name, "FontsCache\\") || StrEqualsNoCase(CNarrowStr(name), "Temp");
}

// Times are compared between records. If the name is held with time 100 and the newcomer has 200,
// the newcomer takes the name and the holder moves to its identity name if both have identities
// and these differ. If the newcomer has 100 or less, the holder stays, and the newcomer is dropped
// or, with a different identity, tries for its own identity name.
int CFileSystem::RegisterName(const char* name, const CFileLocation& location, uint64_t time, bool admitted,
                              bool recordAppended) {
  CNarrowStr target(name);
  if (const CFileLocation* held = FindName(name)) {
    // A copy is needed because RemoveName destroys the node that held points into, and the entry
    // may be entered again afterwards.
    CFileLocation existing = *held;
    // Both sides need an identity to count as distinct. A file without one can't be told from
    // another version of the same file, so the loser is dropped.
    bool distinct = existing.HasIdentity() && location.HasIdentity() &&
                    existing.identity->GetIdentity().bytes != location.identity->GetIdentity().bytes;
    bool dropped = false;
    // The comparison is strict, so on equal times the name stays with the entry that was there
    // first.
    if (RecordTime(existing.recordIndex) < time) {
      RemoveName(target.c_str());
      // RemoveName has just taken the identity's filing away. Entering the old location again
      // files the identity under its new name, so links by identity still reach it.
      if (distinct) Enter(IdentityName(existing.identity->GetIdentity()).c_str(), existing);
    } else if (!distinct) {
      dropped = true;
    } else {
      // The older file keeps its identity name unless a file as new or newer holds it.
      target = IdentityName(location.identity->GetIdentity());
      const CFileLocation* other = FindName(target.c_str());
      // The same rule decides over the identity name: an equal or newer holder keeps it, an older
      // one is removed.
      if (other && RecordTime(other->recordIndex) >= time) {
        dropped = true;
      } else if (other) {
        RemoveName(target.c_str());
      }
    }
    if (dropped) {
      // Only the last record can be taken out without shifting the indexes stored in other
      // locations.
      if (recordAppended && location.recordIndex == m_records.GetSize() - 1)
        m_records.RemoveAt(location.recordIndex);
      return 0;
    }
  }
  // Tested this late on purpose: by now an older holder of the name has been moved or removed even
  // though the newcomer is not entered.
  if (!admitted) return 0;
  Enter(target.c_str(), location);
  return 1;
}

void CFileSystem::Enter(const char* name, const CFileLocation& location) {
  CNameTable::Node* node = m_names.Insert(name);
  node->value = location;
  // An identity is filed with one name, the one entered last. Entering a second name with the same
  // identity takes the filing over from the first.
  if (location.HasIdentity()) m_identities.Insert(location.identity->GetIdentity())->value = name;
}

void CFileSystem::RemoveName(const char* name) {
  const CFileLocation* location = FindName(name);
  if (!location) return;
  if (location->HasIdentity()) {
    const pal::Guid& identity = location->identity->GetIdentity();
    CIdentityTable::Node* filed = m_identities.Find(identity);
    // The identity may since have been filed under another name. Removing it unchecked would cut
    // that other name off from lookups by identity.
    if (filed && StrEqualsNoCase(filed->value, name)) m_identities.Remove(identity);
  }
  // Comes last because location and identity point into the node destroyed here. Open searches
  // hold node pointers too, and the count below tells them that these may no longer be valid.
  m_names.Remove(name);
  ++m_removals;
}

void CFileSystem::RemoveNamesOfRecord(int recordIndex) {
  CNarrowStrArray names;
  // The names are collected first and removed afterwards, since removing nodes during the walk
  // would change the chains being walked.
  m_names.ForEach([&](const CNameTable::Node& node) {
    if (node.value.recordIndex == recordIndex) names.Add(node.key);
  });
  for (int i = 0; i < names.GetSize(); ++i) RemoveName(names[i].c_str());
}

void CFileSystem::UnmountFile(const char* name) {
  const CFileLocation* location = FindName(name);
  if (!location) return;
  if (location->kind == kArchiveKind) {
    // An archive's members carry its record index, so this removes them together with the
    // archive's own name. The index is passed by value and outlives the entry.
    RemoveNamesOfRecord(location->recordIndex);
  } else {
    CNarrowStr own(name);  // the name may live in the node being removed
    RemoveName(own.c_str());
  }
}

const CFileLocation* CFileSystem::FindName(const char* name) const {
  const CNameTable::Node* node = m_names.Find(name ? name : "");
  return node ? &node->value : nullptr;
}

int CFileSystem::FindRecord(const char* name) const {
  // A linear search that gives the first match. Links to the same target therefore share one
  // record.
  for (int i = 0; i < m_records.GetSize(); ++i) {
    if (StrEqualsNoCase(m_records[i].name, name)) return i;
  }
  return -1;
}

int CFileSystem::AppendRecord(const char* name, uint64_t time) {
  CArchiveRecord record;
  record.name = name;
  record.time = time;
  m_records.Add(record);
  return m_records.GetSize() - 1;
}

uint64_t CFileSystem::RecordTime(int recordIndex) const {
  // An index without a record counts as time 0, so such an entry gives way to a file with a real
  // time.
  return recordIndex >= 0 && recordIndex < m_records.GetSize() ? m_records[recordIndex].time : 0;
}

// A link's record names its target: a logical name, or ">" and an identity text. A chain longer
// than kMaxLinkDepth (a cycle among them) resolves to nothing.
int CFileSystem::Resolve(const char* name, int depth, const CFileLocation** location,
                         int* recordIndex) const {
  const CFileLocation* found = FindName(name);
  // The out-pointers are written only on success, so callers must go by the return value.
  if (!found || found->recordIndex < 0 || found->recordIndex >= m_records.GetSize()) return 0;
  if (!(found->flags & eHeaderLink)) {
    *location = found;
    *recordIndex = found->recordIndex;
    return 1;
  }
  // The first call has depth 0, so sixteen links are followed and a seventeenth fails. This also
  // ends a cycle such as A to B to A.
  if (depth >= kMaxLinkDepth) return 0;
  const CNarrowStr& target = m_records[found->recordIndex].name;
  if (target[0] != '>') return Resolve(target.c_str(), depth + 1, location, recordIndex);
  // Going through the identity table finds the file under its present name, even after
  // RegisterName has moved it to its identity name.
  CNarrowStr targetName = NameFromIdentity(TextToIdentity(target.c_str() + 1));
  return !targetName.IsEmpty() && Resolve(targetName.c_str(), depth + 1, location, recordIndex);
}

int CFileSystem::Lookup(const char* name, CFileLocation* location, CNarrowStr* path) const {
  const CFileLocation* found = nullptr;
  int record = -1;
  if (!Resolve(name, 0, &found, &record)) return 0;
  // For a link this is the location of the file at the end of the chain, not the link's own entry.
  if (location) *location = *found;
  if (path) *path = m_records[record].name;
  return 1;
}

uint64_t CFileSystem::GetFileTime(const char* name) const {
  const CFileLocation* found = nullptr;
  int record = -1;
  return Resolve(name, 0, &found, &record) ? m_records[record].time : 0;
}

CNarrowStr CFileSystem::NameFromIdentity(const pal::Guid& identity) const {
  const CIdentityTable::Node* node = m_identities.Find(identity);
  return node ? node->value : CNarrowStr();
}

CNarrowStr CFileSystem::IdentityToText(const pal::Guid& identity) {
  const auto& b = identity.bytes;
  // The first three groups are little-endian numbers: bytes 01 02 03 04 print as "04030201". The
  // last eight bytes print in stored order. The cast keeps a high byte of 80 hex or more from
  // being shifted into the sign bit of an int.
  unsigned dword = b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24;
  CNarrowStr text;
  FormatString(text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", dword, b[4] | b[5] << 8,
               b[6] | b[7] << 8, b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

pal::Guid CFileSystem::TextToIdentity(const char* text) {
  unsigned v[11] = {};
  pal::Guid identity;
  // Fewer than eleven numbers leaves the identity all zeros, so a partly parsed text gives no
  // half-filled result.
  if (!text || sscanf(text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", &v[0], &v[1], &v[2], &v[3],
                      &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]) != 11)
    return identity;
  auto& b = identity.bytes;
  // Undoes the byte order of IdentityToText: "04030201" gives the bytes 01 02 03 04.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v[0] >> (8 * i));
  b[4] = static_cast<uint8_t>(v[1]);
  b[5] = static_cast<uint8_t>(v[1] >> 8);
  b[6] = static_cast<uint8_t>(v[2]);
  b[7] = static_cast<uint8_t>(v[2] >> 8);
  for (int i = 0; i < 8; ++i) b[8 + i] = static_cast<uint8_t>(v[3 + i]);
  return identity;
}

CFileSystem* GetFileSystem() { return g_fileSystem; }

uint32_t GetFileKind(const char* name) {
  CFileLocation location;
  // 0 stands both for an unknown name and for data without a kind, so callers can't tell the two
  // apart here.
  return g_fileSystem && g_fileSystem->Lookup(name, &location, nullptr) ? location.kind : 0;
}

void CreateFileSystem() {
  DestroyFileSystem();
  const pal::Resources& texts = pal::ProgramResources();
  // The pointer is set after the constructor returns. Code that runs during the mounts gets null
  // from GetFileSystem.
  g_fileSystem = new CFileSystem(kProgramFileName, kProgramTitle, kProgramIdentity, kProgramKind,
                                 texts.String(kFileSystemKeyText).c_str(),
                                 texts.String(kDataPathText).c_str(), texts.String(kOutputDirText).c_str());
  // Crash reports go to the output directory from now on.
  PrepareCrashLog(g_fileSystem->GetOutputDir().c_str());
}

void DestroyFileSystem() {
  delete g_fileSystem;
  g_fileSystem = nullptr;
}
