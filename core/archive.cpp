// Archives: the known identities, reading a directory, and registering an archive's members.
#include "core/archive.h"

#include "core/file_header.h"
#include "core/file_stream.h"
#include "core/refused_file.h"

namespace {

// Turns the directory at the tail of an archive file into names of the file system.
// ReadArchiveDirectory opens the file twice, first for the trailing length and then as a window
// over the directory content, from which ReadEntry takes one entry after another. MountArchive
// registers the members when that read succeeds; otherwise it reports the file and removes the
// names of its record. The table of known identities stands apart from this path and is searched
// in order, by name or by identity.
constexpr uint32_t kLevel6 = 0x6000;

// Our own values, one per archive; the tools pack each archive with its entry's identity.
constexpr CKnownArchive kKnownArchives[kKnownArchiveCount] = {
    {"Textures.wd",
     {{0x23, 0x10, 0xD1, 0xC9, 0x0C, 0x32, 0x38, 0x48, 0x9A, 0x94, 0xFF, 0xDC, 0xF4, 0xF1, 0x8A, 0x7D}}},
    {"Meshes.wd",
     {{0xF0, 0x46, 0x7F, 0xFA, 0x50, 0x6E, 0xF5, 0x45, 0xBA, 0x1D, 0xBD, 0x16, 0x75, 0xED, 0x1B, 0xBF}}},
    {"Parameters.wd",
     {{0xF7, 0x0D, 0x31, 0x4A, 0xA6, 0x7C, 0xFB, 0x48, 0xA7, 0xB7, 0xBA, 0x4D, 0x9B, 0xB9, 0x84, 0xE5}}},
    {"Players.wd",
     {{0xF3, 0x29, 0xC0, 0xCB, 0x48, 0xFF, 0x17, 0x4B, 0xAE, 0xD7, 0x7C, 0xAD, 0x41, 0xD1, 0xB0, 0x3C}}},
    {"Language.wd",
     {{0xD9, 0xA1, 0x5E, 0xE4, 0xD8, 0xDC, 0x63, 0x48, 0x96, 0x23, 0xF3, 0xEC, 0x5E, 0x38, 0x01, 0x0F}}},
    {"Terrains.wd",
     {{0xBA, 0x3C, 0xEF, 0x1F, 0xB6, 0x34, 0x1A, 0x4D, 0x8B, 0xBF, 0x69, 0x08, 0x65, 0x53, 0xE2, 0x85}}},
    {"Interface.wd",
     {{0x3C, 0x53, 0xBA, 0x9C, 0x40, 0x07, 0xE1, 0x49, 0x87, 0x93, 0x88, 0x1B, 0x8B, 0xE6, 0x79, 0x7E}}},
    {"Sounds.wd",
     {{0xC2, 0x99, 0x4C, 0xDE, 0xBA, 0xFF, 0x8A, 0x4B, 0xAF, 0xBD, 0xA5, 0x7B, 0xD8, 0xED, 0xC4, 0xD3}}},
    {"LevelsDemo.wd",
     {{0xC4, 0xB8, 0x0E, 0xC1, 0x04, 0xC9, 0x5E, 0x4F, 0xA4, 0xA4, 0x20, 0x2F, 0x9E, 0x6D, 0x87, 0xD7}}},
    {"InterfaceExDemo.wd",
     {{0xB2, 0xDC, 0xDC, 0xAA, 0xA6, 0xAC, 0x7B, 0x4E, 0x91, 0x14, 0xE7, 0x63, 0x94, 0xCB, 0x95, 0xEB}}},
    {"ScriptsDemo.wd",
     {{0xA4, 0xA6, 0x5C, 0xDA, 0x01, 0x85, 0x3F, 0x45, 0xA8, 0x2D, 0x4B, 0xD4, 0xF4, 0x0B, 0x31, 0xC0}}},
    {"TerrainsExDemo.wd",
     {{0xC8, 0xB8, 0xCB, 0xBE, 0x6D, 0xFB, 0x66, 0x45, 0xB0, 0x85, 0x51, 0x14, 0x56, 0x7F, 0x96, 0xF2}}},
    {"Wave22kHDemo.wd",
     {{0x33, 0xBF, 0x42, 0x39, 0x59, 0x98, 0x69, 0x4B, 0xAB, 0x40, 0x9F, 0xDF, 0x20, 0x63, 0x34, 0xCD}}},
    {"Spare1.wd",
     {{0xB4, 0x90, 0x37, 0xA9, 0x84, 0x6C, 0xCB, 0x4F, 0x8A, 0xE9, 0x47, 0xDF, 0x24, 0xBF, 0x7E, 0xAB}}},
    {"Spare2.wd",
     {{0x19, 0xD2, 0xB2, 0x0B, 0xB8, 0x9E, 0x0E, 0x4B, 0xBE, 0x60, 0x53, 0x6B, 0xE1, 0x0D, 0x10, 0x08}}},
    {"Spare3.wd",
     {{0xF9, 0xFB, 0x70, 0xF0, 0x6C, 0xDF, 0x4D, 0x48, 0xA6, 0xA1, 0x27, 0x98, 0x85, 0x2B, 0xFC, 0x75}}},
    {"Spare4.wd",
     {{0xBE, 0xEB, 0xB2, 0x62, 0xF8, 0x7F, 0xE5, 0x4F, 0xA2, 0xD8, 0x62, 0x42, 0x87, 0x75, 0x65, 0xF4}}},
    {"Spare5.wd",
     {{0x0F, 0x46, 0x35, 0xE0, 0x8E, 0xA3, 0x95, 0x4C, 0x8B, 0xF3, 0x1A, 0xA4, 0xCC, 0xB1, 0x4C, 0x40}}},
    {"Spare6.wd",
     {{0x4C, 0x7D, 0x88, 0x13, 0x44, 0xFA, 0x1A, 0x44, 0xAC, 0x9D, 0xFD, 0x79, 0x9C, 0xE4, 0xC1, 0xB8}}},
    {"Spare7.wd",
     {{0xB8, 0xA5, 0x66, 0xEF, 0xEE, 0xEE, 0x64, 0x43, 0x92, 0x63, 0x92, 0x57, 0xF7, 0xFF, 0xE5, 0xFF}}},
    {"Spare8.wd",
     {{0x23, 0xC9, 0xFC, 0x26, 0x56, 0x75, 0xDE, 0x46, 0xBC, 0xFF, 0x8E, 0x77, 0xB2, 0x7F, 0x1F, 0x3A}}},
    {"Spare9.wd",
     {{0x45, 0x5E, 0xA5, 0x96, 0x7A, 0xA4, 0x0E, 0x40, 0x92, 0xAD, 0x55, 0xCB, 0x43, 0x0C, 0xD6, 0x6A}}},
};

// Reads one entry; 0 when the directory ends or fails inside it, or when a member's stored
// bytes do not lie inside the file.
int ReadEntry(CStream& stream, int64_t fileLength, CArchiveEntry* entry) {
  CFileHeader fields;
  ReadHeaderFields(stream, eHeaderName, &fields);  // the logical name: a length byte and bytes
  entry->name = fields.name;
  uint8_t flags = 0;
  int32_t offset = 0, size = 0;
  uint32_t reserved = 0;
  stream.Read(&flags, 1).ReadDword(offset).ReadDword(size).ReadDword(reserved);
  // The optional fields start afresh, so the logical name read above cannot end up as
  // location.name when the flags announce no name.
  fields = CFileHeader();
  ReadHeaderFields(stream, flags, &fields);
  // One test covers all the reads above, before the location is filled from them.
  if (stream.GetError() != eStreamOk) return 0;
  CFileLocation& location = entry->location;
  location.flags = flags;
  location.offset = offset;
  location.size = size;
  location.name = fields.name;
  location.kind = fields.kind;
  if (fields.hasIdentity) location.SetIdentity(fields.identity);
  entry->linkTarget = fields.linkTarget;
  // A link names its target instead of bytes in this file, so its offset and size are not checked.
  if (flags & eHeaderLink) return 1;
  // The sum is taken in 64 bits because two large int32 values could overflow. A member may end
  // exactly at the end of the file: in a file of 1000 bytes, offset 900 with size 100 passes and
  // size 101 fails.
  return offset >= 0 && size >= 0 && int64_t{offset} + size <= fileLength;
}

// A compressed directory's zlib stream must end, with its checksum, inside the window.
bool EndsCleanly(CStream& stream) {
  // The bytes are read only to drive the stream to its end and are then dropped. The loop stops
  // when a read gives nothing, and the error state then tells a proper end from damage: eStreamEnd
  // is the good result here, not eStreamOk.
  char rest[CStream::kBufferSize];
  int32_t got = 0;
  do {
    stream.ReadSome(rest, sizeof rest, &got);
  } while (got > 0);
  return stream.GetError() == eStreamEnd && stream.GetCompressedEnd() >= 0;
}

}  // namespace

const CKnownArchive* KnownArchives() { return kKnownArchives; }

const CKnownArchive* FindKnownArchive(const char* name) {
  for (const CKnownArchive& known : kKnownArchives) {
    if (StrEqualsNoCase(CNarrowStr(known.name), name)) return &known;
  }
  return nullptr;
}

bool IsKnownArchiveIdentity(const pal::Guid& identity) {
  for (const CKnownArchive& known : kKnownArchives) {
    if (known.identity.bytes == identity.bytes) return true;
  }
  return false;
}

// The last 4 bytes hold the directory's length S, themselves included; the directory's content
// is the S - 4 bytes before them. Bytes after the last entry are not read, but a compressed
// directory's stream must be whole.
int ReadArchiveDirectory(const char* path, bool compressed, uint64_t* time,
                         std::vector<CArchiveEntry>* entries, CNarrowStr* fault) {
  CNarrowStr unused;
  // Lets the code below write its reason without asking each time whether the caller wants one.
  CNarrowStr& why = fault ? *fault : unused;
  entries->clear();
  CFileStream file(path, eStreamRead | eStreamSeekable);
  int32_t length = file.GetLength();
  uint32_t directoryLength = 0;
  // Seeks to 4 bytes before the end of the file, where the directory length is stored. Opening,
  // seeking and reading are judged together by the test that follows.
  file.Seek(-4, 2).ReadDword(directoryLength);
  if (!file.IsOpen() || file.GetError() != eStreamOk || length <= 0) {
    why = "cannot be read or is too short for its directory length";
    return 0;
  }
  file.Close();
  // The lower bound keeps the window length below from going negative, the upper bound keeps the
  // start from doing so. The upper bound also makes the cast to int32_t fit, since the file length
  // is itself a positive int32_t.
  if (directoryLength < 4 || directoryLength > static_cast<uint32_t>(length)) {
    FormatString(why, "its directory length %u does not fit the file of %d bytes", directoryLength, length);
    return 0;
  }
  // With a file of 1000 bytes and a directory length of 104, the start is 896 and the window is
  // 100 bytes, 896 to 995; the length field at 996 to 999 stays outside it.
  int32_t start = length - static_cast<int32_t>(directoryLength);
  // Only a compressed directory gets the extra open flag; the offsets of the window are those of
  // the stored bytes in both cases.
  CFileStream directory(path, eStreamRead | (compressed ? kLevel6 : 0), start,
                        static_cast<int32_t>(directoryLength) - 4);
  uint32_t low = 0, high = 0;
  uint8_t count[2] = {0, 0};
  directory.ReadDword(low).ReadDword(high).Read(count, 2);
  if (!directory.IsOpen() || directory.GetError() != eStreamOk) {
    why = "its directory is cut short before its entry count";
    return 0;
  }
  *time = uint64_t{high} << 32 | low;
  // The count is stored low byte first, so bytes 0x02 and 0x01 give 258, and it can be at most
  // 65535.
  int entryCount = count[0] | count[1] << 8;
  for (int i = 0; i < entryCount; ++i) {
    CArchiveEntry entry;
    // The length passed is that of the whole file, not of the directory, because member offsets
    // count from the start of the archive.
    if (!ReadEntry(directory, length, &entry)) {
      entries->clear();
      FormatString(why, "directory entry %d of %d is cut short or its member lies outside the file", i,
                   entryCount);
      return 0;
    }
    entries->push_back(entry);
  }
  // This has to wait until the entries are read, since it uses up the rest of the stream.
  if (compressed && !EndsCleanly(directory)) {
    why = "its compressed directory does not end cleanly";
    return 0;
  }
  return 1;
}

// The whole directory is read and checked before any member is registered, so an archive that
// fails leaves every other file's names as they were.
void CFileSystem::MountArchive(const char* physicalPath, const CFileLocation& archive, uint64_t writeTime) {
  uint64_t time = 0;
  std::vector<CArchiveEntry> entries;
  CNarrowStr fault;
  if (!ReadArchiveDirectory(physicalPath, (archive.flags & eHeaderCompressed) != 0, &time, &entries,
                            &fault)) {
    ReportRefusedFile(physicalPath, fault.c_str());
    RemoveNamesOfRecord(archive.recordIndex);
    return;
  }
  // The archive's record takes the time stamp from its directory. This comes before the loop,
  // which asks for the record's time again for each entry.
  SetRecordTime(archive.recordIndex, time);
  for (CArchiveEntry& entry : entries) {
    bool appended = false;
    int record = archive.recordIndex;
    // A plain member belongs to the archive's own record. A link belongs to the record of its
    // target, which is looked up by name and appended when the look-up gives a negative index; a
    // record made this way gets the writeTime passed in, not the directory's time stamp.
    if (entry.location.flags & eHeaderLink) {
      record = FindRecord(entry.linkTarget.c_str());
      appended = record < 0;
      if (appended) record = AppendRecord(entry.linkTarget.c_str(), writeTime);
    }
    entry.location.recordIndex = record;
    RegisterName(entry.name.c_str(), entry.location, RecordTime(record), true, appended);
  }
}
