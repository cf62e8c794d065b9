// The parameter database: the process-wide tables of object types and research entries, loaded
// from parameter files and found by name or by type handle.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/hash_table.h"
#include "core/name_hash.h"
#include "core/str.h"
#include "core/str_array.h"
#include "platform/guid.h"
#include "world/param_records.h"

class CStream;

// A name -> value map (chained, case-free names, nodes in blocks of ten).
using CNameIndexMap = CHashTable<CNarrowStr, int32_t, CNameKeyTraits>;
// The list of parameter file names that saved games store.
using CPersistentStrArray = CNarrowStrArray;
using CFileIdentityArray = CGrowableArray<pal::Guid>;

using CParamTypeArray = CArrayBase<CParamType*, COwnedElements>;
using CParamEntryArray = CArrayBase<CParamNamedEntry*, COwnedElements>;

constexpr uint32_t kParamFileMagic = 0x00524150;  // "PAR" and a zero byte
constexpr uint32_t kParamFileVersion = 0x0300;    // the low half of the version dword
constexpr char kSpecialUpdatesName[] = "__SPECIAL_UPDATES_FIRST__";
// Far beyond any real parameter file (5,000 records take about 1.3 MiB); a longer stream, damaged
// or hostile or inflating without end, is refused before it can exhaust memory.
constexpr int32_t kMaxParamFileBytes = 16 << 20;

// Loads "Parameters\brannock.par" (string-table texts 5120 and 5123).
int LoadParameterDatabase();
// Loads the files of these logical names in order, in place of the files loaded now.
int LoadParameterFiles(const CStrArray<CNarrowStr>& names);
// Reloads the database from the files of these identities (a missing file is all zeros): 1 when
// at least one file was read, else 0; 1 at once, with nothing changed, when the same files are
// loaded already. A file whose magic, version or any count or length is wrong contributes
// nothing and is not entered in the loaded-file list.
int ReadParameterFiles(const CFileIdentityArray& identities);
// Reads one parameter stream onto the end of the tables; 0 with the tables unchanged when the
// stream is refused (error 2 on it when a count or length breaks its bound), and then what was
// wrong in `reason`. A refused file of ReadParameterFiles is reported by its logical name.
int ReadParamStream(CStream& stream, CNarrowStr* reason = nullptr);

// Empties both name maps and gives them these bucket counts (17 each until the game's data
// initialisation asks for 199 and 101).
void CreateParamHashTables(int recordBuckets, int researchBuckets);
// Frees every table, map and the race table (the clean-up at exit; tests between cases).
void FreeParameterDatabase();

// The type handle (type << 16 | record) of the first record of that name, or -1.
int32_t FindParamType(const char* name);
// The research-table index of the first entry of that name, or -1.
int32_t FindParamEntry(const char* name);
// Cell 1 (the resolved handle) of record n of the type holding "__SPECIAL_UPDATES_FIRST__";
// -1 when there is no such record or type.
int32_t GetSpecialUpdateValue(int n);
int32_t GetSpecialUpdateHandle();

int GetParamTypeCount();
// The type of the index, or null.
CParamType* GetParamType(int index);
// The record of a type handle, or null for -1 and any handle outside the tables.
CParamRecord* GetParamRecord(int32_t handle);
int GetResearchEntryCount();
CParamNamedEntry* GetResearchEntry(int index);
// The identities of the files the tables hold, in load order.
const CFileIdentityArray& GetLoadedParamFiles();
const CNameIndexMap& GetParamRecordMap();
const CNameIndexMap& GetParamEntryMap();
