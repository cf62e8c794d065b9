// File services over logical names: loose paths, deleting, copying into the output directory,
// and logical names built printf-style.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/str.h"

// The physical path when the name is a loose file (its location's size is -1, an archive's own
// name included), else the empty text (an archive member or an unregistered name).
CNarrowStr GetLooseFilePath(const char* name);

// 1 when the name was registered: a loose file is deleted from the disk, then the name (for an
// archive, the archive with its members) is unmounted. A member's archive stays as it is.
int DeleteDataFile(const char* name);

// Copies the source's data into the output directory under the new name and mounts it there.
// A loose file is copied whole; a member compressed and copied compressed (flags 0x01 and
// 0x02), or one without any of 0x01, 0x02 and 0x04, as its stored bytes; any other member as
// the file system reads it, written in text mode for a text member (0x04) and compressed at
// level 6 for 0x02. The copy is written to a temporary name and takes the new name only when
// complete, so a failure (0) leaves an older file of that name as it was.
int CopyDataFile(const char* newName, const char* sourceName);

// A logical name printf-style: directory + "\" + format with the arguments (a "%" in the
// directory stands for itself); with only a directory, the directory is the format; with only a
// format, the format; with neither, the empty text.
CNarrowStr FormatPath(const char* directory, const char* format, ...);
CNarrowStr FormatPathV(const char* directory, const char* format, va_list args);
// FormatPath with the directory from the string table at `id` with its low byte cleared and,
// when `format` is null or empty, the format from the string table at `id` (texts of at most
// 255 characters): 4865 and a level name give "Levels\" + the name + ".lnd".
CNarrowStr FormatResourcePath(uint32_t id, const char* format, ...);
// FormatPath under the name its callers use.
inline constexpr auto& MakePath = FormatPath;
