// Type and research references stored as names.
#include "world/param_names.h"

#include "core/str.h"
#include "core/stream.h"
#include "world/param_database.h"

namespace {

// Converts type handles and research indices to names when saving and back when loading, so a
// stored reference survives a change in table order. The type and research functions share
// ReadName, WriteArray and ReadArray, and pass in the lookup or the element function that differs.
// Reading needs the parameter database loaded first, because names are found through its maps.
bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// A stored name looked up by `find`; -1 for none.
int ReadName(CStream& stream, int32_t* value, int32_t (*find)(const char*)) {
  *value = -1;
  CNarrowStr name;
  CNarrowStr::ReadFrom(stream, name);
  if (!Good(stream)) return 0;
  // An unknown name leaves -1 but still counts as a successful read, so a record that no longer
  // exists does not fail the whole load.
  if (!name.IsEmpty()) *value = find(name.c_str());
  return 1;
}

void WriteArray(CStream& stream, const CGrowableArray<int32_t>& values, void (*write)(CStream&, int32_t)) {
  stream.WriteDword(static_cast<uint32_t>(values.GetSize()));
  // An element without a name is still written, as an empty one, so the count and the positions
  // hold when read back.
  for (int i = 0; i < values.GetSize(); ++i) write(stream, values[i]);
}

// The values grow as their names arrive, so a count beyond the data claims nothing.
int ReadArray(CStream& stream, CGrowableArray<int32_t>& values, int (*read)(CStream&, int32_t*)) {
  int32_t count = 0;
  if (!Good(stream.ReadDword(count))) return 0;
  if (count < 0) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  // Names are collected here first, so a failure part-way leaves the caller's array untouched.
  CGrowableArray<int32_t> loaded;
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = -1;
    if (!read(stream, &value)) return 0;
    loaded.Add(value);
  }
  values.SetSize(count, -1, count == 0);
  for (int32_t i = 0; i < count; ++i) values[i] = loaded[i];
  return 1;
}

}  // namespace

void WriteTypeName(CStream& stream, int32_t handle) {
  const CParamType* type = handle < 0 ? nullptr : GetParamType(handle >> 16);
  const CParamRecord* record = type ? type->GetRecord(handle & 0xFFFF) : nullptr;
  // With 4 records in type 2, handle 0x20009 is saved under the name of record 0 and normally
  // reads back as 0x20000.
  if (type && !record) record = type->GetRecord(0);
  WriteParamText(stream, record ? record->GetName() : nullptr);
}

int ReadTypeName(CStream& stream, int32_t* handle) { return ReadName(stream, handle, FindParamType); }

void WriteTypeNameArray(CStream& stream, const CGrowableArray<int32_t>& handles) {
  WriteArray(stream, handles, WriteTypeName);
}

int ReadTypeNameArray(CStream& stream, CGrowableArray<int32_t>& handles) {
  return ReadArray(stream, handles, ReadTypeName);
}

void WriteParamEntryName(CStream& stream, int32_t index) {
  const CParamNamedEntry* entry = GetResearchEntry(index);
  WriteParamText(stream, entry ? entry->GetName() : nullptr);
}

int ReadParamEntryName(CStream& stream, int32_t* index) { return ReadName(stream, index, FindParamEntry); }

void WriteParamEntryNameArray(CStream& stream, const CGrowableArray<int32_t>& indices) {
  WriteArray(stream, indices, WriteParamEntryName);
}

int ReadParamEntryNameArray(CStream& stream, CGrowableArray<int32_t>& indices) {
  return ReadArray(stream, indices, ReadParamEntryName);
}
