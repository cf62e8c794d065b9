// Writes .wd archives (the common header with the archive kind and identity, the members' stored
// bytes, the directory at the end) and packs folder trees into them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/guid.h"

struct CWdMember {
  std::string name;    // logical name, such as "Textures\Hp.tex"
  std::string stored;  // the bytes as they lie in the archive: one zlib stream with eMemberCompressed
  uint8_t flags = 0;   // eMemberCompressed, eMemberCopiedCompressed, eMemberText (core/archive.h)
  // Optional fields; each present one sets its flag (0x08, 0x10, 0x20, 0x40).
  std::string headerName;
  uint32_t kind = 0;
  bool hasIdentity = false;
  pal::Guid identity;
  std::string linkTarget;  // a logical name, or ">" and an identity text; a link stores no bytes
  // The entry's offset and size as written, where a test wants them to lie; by default where
  // the stored bytes are.
  std::optional<int32_t> offset;
  std::optional<int32_t> size;
};

struct CWdArchive {
  bool hasIdentity = true;
  pal::Guid identity;
  std::string name;         // the header's name; empty for none
  bool compressed = false;  // the header and the directory are each one zlib stream
  uint64_t time = 0;        // the directory's time stamp (100 ns units since 1601)
  std::vector<CWdMember> members;
  // The entry count and directory length as written, where a test wants them to lie.
  std::optional<uint16_t> entryCount;
  std::optional<uint32_t> directoryLength;
};

// One zlib stream of the bytes, at level 6 (a compressed member's stored form).
std::string ZlibBytes(std::string_view bytes);

// A member holding `data`: stored as it is, or deflated (eMemberCompressed) when `deflate`.
CWdMember MakeMember(const std::string& name, std::string_view data, bool deflate = false, uint8_t flags = 0);
// A link member standing for `target`.
CWdMember MakeLink(const std::string& name, const std::string& target);

// An identity made from the logical name (without regard to case), the same in every build.
pal::Guid DerivedIdentity(std::string_view name);

// The archive's bytes. False (with a reason) for a name, header name or link target over 255
// bytes, more than 65535 members, or an archive over 2 GB.
bool BuildArchive(const CWdArchive& archive, std::string* bytes, std::string* error);
// BuildArchive, written to a temporary name and renamed over the path.
bool WriteArchive(const CWdArchive& archive, const std::string& nativePath, std::string* error);

// A member from a file of the disk. A file with the common header gives the header's name, kind,
// identity, text and compression flags, and its body as the stored bytes; a link file gives a
// link member. Any other file is stored as it is, deflated when `deflate`. A member without an
// identity of its own gets DerivedIdentity of its name; a link gets none.
bool MemberFromFile(const std::string& nativePath, const std::string& name, bool deflate, CWdMember* member,
                    std::string* error);

// What the packer does with the files of a folder, by wildcard patterns over logical names.
struct CWdPackOptions {
  std::vector<std::string> deflate;                        // stored deflated (eMemberCompressed)
  std::vector<std::string> copiedCompressed;               // eMemberCopiedCompressed
  std::vector<std::string> text;                           // eMemberText
  std::vector<std::pair<std::string, std::string>> links;  // link members: name, target
};

// Adds every file below the folder, sorted by their paths, each under its path below the folder
// (with backslashes) as logical name, then the links of the options.
bool AddFolder(const std::string& nativeFolder, const CWdPackOptions& options, CWdArchive* archive,
               std::string* error);
