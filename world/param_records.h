// The records of the parameter database: object types, their records of 32-bit cells, and the
// research entries, each read from and written in the parameter file's layout.
#pragma once

#include <cstdint>

#include "core/alloc.h"

class CParamReader;
class CStream;

static_assert(sizeof(char*) == 4, "a text cell holds its text's address in 32 bits");

// A text of the parameter file and of stored names: a 32-bit length, then the characters without
// a terminator; length 0 for null.
void WriteParamText(CStream& stream, const char* text);

// The research a record or research entry requires: names as loaded, then research-table
// indices once the names are resolved (the names are freed then).
class CRequiredResearch {
 public:
  CRequiredResearch() = default;
  ~CRequiredResearch();
  CRequiredResearch(const CRequiredResearch&) = delete;
  CRequiredResearch& operator=(const CRequiredResearch&) = delete;

  // The count, then that many names (every index -1 until resolved).
  bool Load(CParamReader& reader);
  // The count and the names; a resolved (or null) name is written as length 0.
  void Save(CStream& stream) const;

  int32_t GetCount() const { return m_count; }
  int32_t GetIndex(int k) const { return k >= 0 && k < m_count ? m_indices[k] : -1; }
  const char* GetName(int k) const { return k >= 0 && k < m_count && m_names ? m_names[k] : nullptr; }
  bool Includes(int32_t index) const;
  // Each index from the research-name map (-1 for a null or unknown name); the names are freed.
  void Resolve();

 private:
  void ReleaseNames();

  int32_t m_count = 0;
  char** m_names = nullptr;
  int32_t* m_indices = nullptr;
};

// Field type codes: 0 a number cell, any other a text cell (owned C string or null).
constexpr uint8_t kNumberCell = 0;
constexpr uint8_t kLentTextCell = 255;  // a text the record does not free; never one read from a file

// One record: a name and its cells. Cells beyond the field count read as 0 (handle cells as
// -1) and are never written, so no layout that a class expects can reach past a short record.
class CParamRecord : public CZeroedNew {
 public:
  CParamRecord() = default;
  ~CParamRecord();
  CParamRecord(const CParamRecord&) = delete;
  CParamRecord& operator=(const CParamRecord&) = delete;

  // Name, required research, field count, the type codes, then each cell by its code.
  bool Load(CParamReader& reader);
  void Save(CStream& stream) const;

  const char* GetName() const { return m_name; }
  int32_t GetFieldCount() const { return m_fieldCount; }
  uint8_t GetFieldType(int index) const { return IsCell(index) ? m_fieldTypes[index] : kNumberCell; }
  // The cell's 32 bits (a text cell's are its text's address); 0 beyond the field count.
  int32_t GetCell(int index) const { return IsCell(index) ? m_cells[index] : 0; }
  // A cell that holds a type handle: -1 beyond the field count.
  int32_t GetHandleCell(int index) const { return IsCell(index) ? m_cells[index] : -1; }
  // Cell 0 of an object record.
  uint32_t GetClassId() const { return static_cast<uint32_t>(GetCell(0)); }
  // The text of a text cell; null for a number cell, a null text and beyond the field count.
  const char* GetText(int index) const;
  // Stores a number. A text cell becomes a number cell first (its text freed when owned), so no
  // number is ever taken for a text. Beyond the field count nothing is stored (0).
  int SetNumberCell(int index, int32_t value);

  CRequiredResearch& GetRequiredResearch() { return m_research; }
  const CRequiredResearch& GetRequiredResearch() const { return m_research; }

 private:
  bool IsCell(int index) const { return index >= 0 && index < m_fieldCount; }
  void FreeText(int index);

  char* m_name = nullptr;
  CRequiredResearch m_research;
  int32_t m_fieldCount = 0;
  uint8_t* m_fieldTypes = nullptr;
  int32_t* m_cells = nullptr;
};

// Type kinds: 1, 2, 3 and 6 are object kinds with research lists; 7 to 10 data kinds whose
// records carry no class id.
enum : int32_t {
  eParamKindSoundData = 8,      // sound-pack, talk-pack, music-pack and mesh-button data
  eParamKindSpecialUpdate = 9,  // special-update links
  eParamKindRace = 10,
};
constexpr bool IsDataKind(int32_t kind) { return kind >= 7 && kind <= 10; }

// One type: its race (0 common to all), its kind and its records, the successive levels of it.
class CParamType : public CZeroedNew {
 public:
  // Type handles hold the type index in 16 bits and the record index in 16, and -1 is no type.
  static constexpr int32_t kMaxTypes = 0x8000;
  static constexpr int32_t kMaxRecords = 0x10000;

  CParamType() = default;
  ~CParamType();
  CParamType(const CParamType&) = delete;
  CParamType& operator=(const CParamType&) = delete;

  bool Load(CParamReader& reader);
  void Save(CStream& stream) const;

  int32_t GetRace() const { return m_race; }
  int32_t GetKind() const { return m_kind; }
  int32_t GetRecordCount() const { return m_recordCount; }
  CParamRecord* GetRecord(int index) const {
    return index >= 0 && index < m_recordCount ? &m_records[index] : nullptr;
  }

 private:
  int32_t m_race = 0;
  int32_t m_kind = 0;
  int32_t m_recordCount = 0;
  CParamRecord* m_records = nullptr;
};

// One research entry. The four values, the second and third texts and their values belong to
// the entry's users; the database only keys the entry by its name.
class CParamNamedEntry : public CZeroedNew {
 public:
  CParamNamedEntry() = default;
  ~CParamNamedEntry();
  CParamNamedEntry(const CParamNamedEntry&) = delete;
  CParamNamedEntry& operator=(const CParamNamedEntry&) = delete;

  bool Load(CParamReader& reader);
  void Save(CStream& stream) const;

  int32_t GetRace() const { return m_race; }
  int32_t GetValue(int k) const { return k >= 0 && k < 4 ? m_values[k] : 0; }
  const char* GetName() const { return m_name; }
  const char* GetSecondText() const { return m_secondText; }
  int32_t GetSecondValue() const { return m_secondValue; }
  const char* GetThirdText() const { return m_thirdText; }
  int32_t GetThirdValue() const { return m_thirdValue; }
  CRequiredResearch& GetRequiredResearch() { return m_research; }
  const CRequiredResearch& GetRequiredResearch() const { return m_research; }

 private:
  int32_t m_race = 0;
  int32_t m_values[4] = {};
  char* m_name = nullptr;
  char* m_secondText = nullptr;
  int32_t m_secondValue = 0;
  char* m_thirdText = nullptr;
  int32_t m_thirdValue = 0;
  CRequiredResearch m_research;
};

// Fewest bytes each element takes in a file: a type (race, kind, record count), a record (name
// length, research count, field count), a research entry, a name, a cell (code and value).
constexpr int32_t kMinTypeBytes = 12;
constexpr int32_t kMinRecordBytes = 12;
constexpr int32_t kMinResearchBytes = 44;
constexpr int32_t kMinTextBytes = 4;
constexpr int32_t kMinCellBytes = 5;
