// The archive writer: header, stored member bytes and directory; members from files and folders.
#include "tools/wdpack/wd_pack.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/archive.h"
#include "core/file_header.h"
#include "core/file_system.h"
#include "core/memory_stream.h"
#include "core/name_hash.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

// Passed to Collect in place of eStreamWrite wherever the collected bytes are to be a zlib stream.
constexpr uint32_t kWriteLevel6 = 0x6002;
// The largest value of the 16-bit entry count that BuildArchive writes before the entries.
constexpr size_t kMaxMembers = 65535;
// The largest int32_t, the type of the offsets: while the archive stays within it, each offset
// taken from its size fits.
constexpr uint64_t kMaxArchiveSize = 0x7FFFFFFF;

// What a memory stream opened with `flags` collects from `write`.
template <class Write>
std::string Collect(uint32_t flags, Write write) {
  // The stream reports its buffer through these two variables, so they are read after Close has
  // succeeded. A failed Close gives an empty string. The block is released with free, which also
  // accepts the null it starts with.
  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream stream;
  stream.Open(&block, &count, flags);
  write(stream);
  int ok = stream.Close();
  std::string bytes = ok ? std::string(reinterpret_cast<char*>(block), count) : std::string();
  free(block);
  return bytes;
}

// The length goes into a single byte before the text, so the text must have passed CheckLength:
// 300 bytes would be written as a length of 44 and the first 44 bytes.
void WriteShortText(CStream& stream, const std::string& text) {
  uint8_t length = static_cast<uint8_t>(text.size());
  stream.Write(&length, 1).Write(text.data(), length);
}

bool CheckLength(const std::string& text, const char* what, const std::string& member, std::string* error) {
  if (text.size() <= static_cast<size_t>(kMaxHeaderName)) return true;
  *error = std::string(what) + " of " + member + " is longer than 255 bytes";
  return false;
}

// The bits for optional fields come from the fields alone, and those a caller put into
// member.flags are masked out first, so the flags byte cannot disagree with what WriteEntry writes
// after it. A member with a kind and an identity gets 0x10 | 0x20 = 0x30 on top of its other
// flags.
uint8_t EntryFlags(const CWdMember& member) {
  uint8_t flags = member.flags & ~(eHeaderName | eHeaderKind | eHeaderIdentity | eHeaderLink);
  if (!member.headerName.empty()) flags |= eHeaderName;
  if (member.kind) flags |= eHeaderKind;
  if (member.hasIdentity) flags |= eHeaderIdentity;
  if (!member.linkTarget.empty()) flags |= eHeaderLink;
  return flags;
}

// The order is the format: name, flags, offset, size, reserved word, then the optional fields in
// the order of their bits. The flags come before the optional fields because they tell which of
// them follow. With a five-letter name and no optional field an entry takes 1 + 5 + 1 + 12 = 19
// bytes.
void WriteEntry(CStream& stream, const CWdMember& member, int32_t offset) {
  uint8_t flags = EntryFlags(member);
  WriteShortText(stream, member.name);
  stream.Write(&flags, 1);
  stream.WriteDword(static_cast<uint32_t>(member.offset.value_or(offset)));
  stream.WriteDword(static_cast<uint32_t>(member.size.value_or(static_cast<int32_t>(member.stored.size()))));
  stream.WriteDword(0);  // reserved: the reader sets the record index itself
  if (flags & eHeaderName) WriteShortText(stream, member.headerName);
  if (flags & eHeaderKind) stream.WriteDword(member.kind);
  if (flags & eHeaderIdentity) stream.Write(member.identity.bytes.data(), 16);
  if (flags & eHeaderLink) WriteShortText(stream, member.linkTarget);
}

bool ReadWholeFile(const std::string& nativePath, std::string* bytes) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// An empty pattern list matches nothing, so an option left empty changes no member.
bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return CFileSystem::MatchWildcard(name.c_str(), pattern.c_str()) != 0;
  });
}

// 64-bit FNV-1a over the lower-cased name with backslashes for slashes, from a given basis.
uint64_t NameHash(std::string_view name, uint64_t basis) {
  uint64_t h = basis;
  // Case and slash direction are folded before hashing, so "Textures/Hp.tex" and "TEXTURES\HP.TEX"
  // hash alike. The cast to uint8_t keeps a negative char from being sign-extended over the upper
  // bits of the hash.
  for (char c : name) {
    char folded = c == '/' ? '\\' : LowerAscii(c);
    h = (h ^ static_cast<uint8_t>(folded)) * 0x100000001B3ull;
  }
  return h;
}

}  // namespace

std::string ZlibBytes(std::string_view bytes) {
  return Collect(kWriteLevel6,
                 [&](CStream& s) { s.Write(bytes.data(), static_cast<int32_t>(bytes.size())); });
}

// The compressed flag is added here together with the deflating. A caller whose data is already a
// zlib stream passes deflate as false and sets the flag afterwards, as MemberFromFile does.
CWdMember MakeMember(const std::string& name, std::string_view data, bool deflate, uint8_t flags) {
  CWdMember member;
  member.name = name;
  member.stored = deflate ? ZlibBytes(data) : std::string(data);
  member.flags = static_cast<uint8_t>(flags | (deflate ? eMemberCompressed : 0));
  return member;
}

// No link flag is set here: EntryFlags derives it from the target, so an empty target would yield
// an ordinary member without bytes.
CWdMember MakeLink(const std::string& name, const std::string& target) {
  CWdMember member;
  member.name = name;
  member.linkTarget = target;
  return member;
}

pal::Guid DerivedIdentity(std::string_view name) {
  // The same name is hashed from two different bases to fill 16 bytes from a 64-bit hash. Changing
  // a basis or the folding changes the identity of each member that has none of its own.
  uint64_t halves[2] = {NameHash(name, 0xCBF29CE484222325ull), NameHash(name, 0x84222325CBF29CE4ull)};
  pal::Guid identity;
  // The bytes are taken by shifting, lowest first, so the result does not depend on the machine's
  // byte order. Byte 9, for example, is bits 8 to 15 of the second hash.
  for (int i = 0; i < 16; ++i) identity.bytes[i] = static_cast<uint8_t>(halves[i / 8] >> (8 * (i % 8)));
  identity.bytes[15] |= 1;  // never all zeros, which means none
  return identity;
}

bool BuildArchive(const CWdArchive& archive, std::string* bytes, std::string* error) {
  if (archive.members.size() > kMaxMembers && !archive.entryCount) {
    *error = "more than 65535 members";
    return false;
  }
  // Lengths are checked before anything is built, because WriteShortText has no way to report a
  // text that is too long.
  for (const CWdMember& m : archive.members) {
    if (!CheckLength(m.name, "the name", m.name, error) ||
        !CheckLength(m.headerName, "the header name", m.name, error) ||
        !CheckLength(m.linkTarget, "the link target", m.name, error))
      return false;
  }
  if (archive.name.size() > static_cast<size_t>(kMaxHeaderName)) {
    *error = "the archive's name is longer than 255 bytes";
    return false;
  }
  const pal::Guid* identity = archive.hasIdentity ? &archive.identity : nullptr;
  std::string out = Collect(archive.compressed ? kWriteLevel6 : eStreamWrite, [&](CStream& s) {
    s.WriteFileHeader(identity, archive.name.c_str(), kArchiveKind, 0);
  });
  // Offsets count from the start of the archive, header included. After a 100-byte header, a
  // 40-byte member, a link and a 10-byte member get offsets 100, 140 and 140, since the link adds
  // no bytes.
  std::vector<int32_t> offsets;
  for (const CWdMember& m : archive.members) {
    offsets.push_back(static_cast<int32_t>(out.size()));
    if (m.linkTarget.empty()) out += m.stored;
    // Checked after each member, so the cast of the next offset to int32_t cannot overflow.
    if (out.size() > kMaxArchiveSize) {
      *error = "the archive is larger than 2 GB";
      return false;
    }
  }
  uint16_t count = archive.entryCount.value_or(static_cast<uint16_t>(archive.members.size()));
  // Built after the member loop because the entries need the offsets. The time goes in as two
  // halves, low one first, then the count, low byte first, then the entries in member order.
  std::string directory = Collect(archive.compressed ? kWriteLevel6 : eStreamWrite, [&](CStream& s) {
    s.WriteDword(static_cast<uint32_t>(archive.time)).WriteDword(static_cast<uint32_t>(archive.time >> 32));
    uint8_t countBytes[2] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    s.Write(countBytes, 2);
    for (size_t i = 0; i < archive.members.size(); ++i) WriteEntry(s, archive.members[i], offsets[i]);
  });
  // The length covers the directory as it lies in the archive, deflated or not, plus the four
  // bytes of the length itself. A 96-byte directory gives 100, so it begins 100 bytes before the
  // end.
  uint32_t length = archive.directoryLength.value_or(static_cast<uint32_t>(directory.size() + 4));
  out += directory;
  for (int i = 0; i < 4; ++i) out += static_cast<char>(length >> (8 * i));
  // The directory and its length came after the last check in the member loop, so the total is
  // checked again.
  if (out.size() > kMaxArchiveSize) {
    *error = "the archive is larger than 2 GB";
    return false;
  }
  *bytes = std::move(out);
  return true;
}

bool WriteArchive(const CWdArchive& archive, const std::string& nativePath, std::string* error) {
  std::string bytes;
  if (!BuildArchive(archive, &bytes, error)) return false;
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(nativePath).parent_path();
  // The error code is not looked at: if the folder could not be made, the write below fails and
  // gives the reason.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (pal::WriteFileAtomic(nativePath, bytes)) return true;
  *error = "cannot write " + nativePath;
  return false;
}

namespace {

// A binary model file whose header word (after the magic and the version) is 1: an effect.
bool IsBinaryEffect(const std::string& name, std::string_view body) {
  // The size test comes first because the pointer to the last four characters would otherwise lie
  // before the name.
  if (name.size() < 4 || CompareNoCase(name.c_str() + name.size() - 4, ".msh") != 0) return false;
  if (body.size() < 12 || body.substr(0, 4) != "MESH") return false;
  return static_cast<uint8_t>(body[8]) == 1 && !body[9] && !body[10] && !body[11];
}

}  // namespace

bool MemberFromFile(const std::string& nativePath, const std::string& name, bool deflate, CWdMember* member,
                    std::string* error) {
  *member = CWdMember();
  member->name = name;
  std::string bytes;
  if (!ReadWholeFile(nativePath, &bytes)) {
    *error = "cannot read " + nativePath;
    return false;
  }
  CFileHeader header;
  if (bytes.size() >= 4 && !ProbeFileHeader(pal::ToEnginePath(nativePath).c_str(), &header)) {
    *error = nativePath + " has a damaged header";
    return false;
  }
  // A link returns before the body is looked at, so it keeps no stored bytes and no identity.
  if (header.flags & eHeaderLink) {
    member->linkTarget = header.linkTarget.c_str();
    return true;
  }
  std::string_view body = std::string_view(bytes).substr(static_cast<size_t>(header.bodyOffset));
  // A body that is already compressed is stored as it is, not deflated a second time. MakeMember
  // then leaves the compressed flag unset, so it is added below.
  bool compressed = header.flags & eHeaderCompressed;
  *member = MakeMember(name, body, deflate && !compressed, header.flags & eMemberText);
  if (compressed) member->flags |= eMemberCompressed;
  member->headerName = header.name.c_str();
  member->kind = header.kind;
  // The body is examined when the header gives no kind; a kind from the header wins.
  if (!member->kind && IsBinaryEffect(name, body)) member->kind = kEffectModelKind;
  member->hasIdentity = true;
  member->identity = header.hasIdentity ? header.identity : DerivedIdentity(name);
  return true;
}

bool AddFolder(const std::string& nativeFolder, const CWdPackOptions& options, CWdArchive* archive,
               std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  // The overloads with an error code end the loop on a failure instead of throwing, and the check
  // below reports it.
  for (fs::recursive_directory_iterator it(nativeFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) {
    *error = "cannot list " + nativeFolder + ": " + ec.message();
    return false;
  }
  // Directory iteration has no defined order; sorting gives the same member order on each run over
  // the same tree.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string name = file.lexically_relative(nativeFolder).generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    CWdMember member;
    // A failure stops the packing at once, but the members added before it stay in the archive.
    // The flags below are set after this call because it replaces the whole member.
    if (!MemberFromFile(file.string(), name, MatchesAny(name, options.deflate), &member, error)) return false;
    if (MatchesAny(name, options.copiedCompressed)) member.flags |= eMemberCopiedCompressed;
    if (MatchesAny(name, options.text)) member.flags |= eMemberText;
    archive->members.push_back(std::move(member));
  }
  for (const auto& [name, target] : options.links) archive->members.push_back(MakeLink(name, target));
  return true;
}
