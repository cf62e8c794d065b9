// Stored references to parameter types and research entries: saved as their names, found again
// by name when read.
#pragma once

#include <cstdint>

#include "core/array.h"

class CStream;

// The name of the handle's record: record 0 of its type when the record index is beyond the
// type, nothing (length 0) for -1 or a type that does not exist or has no records.
void WriteTypeName(CStream& stream, int32_t handle);
// A stored name's type handle: -1 for length 0, an unknown name, or a stream that fails. 1 when
// the stream is still good.
int ReadTypeName(CStream& stream, int32_t* handle);
// A count, then that many type names. Reading replaces the array only when every name was read.
void WriteTypeNameArray(CStream& stream, const CGrowableArray<int32_t>& handles);
int ReadTypeNameArray(CStream& stream, CGrowableArray<int32_t>& handles);

// The same for research-table indices (length 0 for -1, an index beyond the table or an entry
// without a name).
void WriteParamEntryName(CStream& stream, int32_t index);
int ReadParamEntryName(CStream& stream, int32_t* index);
void WriteParamEntryNameArray(CStream& stream, const CGrowableArray<int32_t>& indices);
int ReadParamEntryNameArray(CStream& stream, CGrowableArray<int32_t>& indices);
