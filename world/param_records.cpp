// Reading, writing and freeing the parameter database's records.
#include "world/param_records.h"

#include <cstdlib>
#include <cstring>

#include "core/stream.h"
#include "world/param_database.h"
#include "world/param_reader.h"

namespace {

// Moves parameter records between the file's byte layout and memory, each Save writing the fields
// in the order its Load reads them. A type loads its records, a record its name, required research
// and cells, and the first refused read ends the load with false. What was read by then stays in
// the object for its destructor to free. A field's type code decides whether the cell's bits are a
// number or a text's address, so code and cell must change together.
int32_t TextCell(char* text) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(text)); }
char* CellText(int32_t cell) {
  return reinterpret_cast<char*>(static_cast<uintptr_t>(static_cast<uint32_t>(cell)));
}

}  // namespace

// An empty text is written just like null, so it comes back as null.
void WriteParamText(CStream& stream, const char* text) {
  auto length = static_cast<int32_t>(text ? strlen(text) : 0);
  stream.WriteDword(static_cast<uint32_t>(length)).Write(text, length);
}

CRequiredResearch::~CRequiredResearch() {
  ReleaseNames();
  free(m_indices);
}

bool CRequiredResearch::Load(CParamReader& reader) {
  if (!reader.ReadCount(&m_count, kMinTextBytes)) return false;
  if (m_count == 0) return true;
  // Zeroed pointers let ReleaseNames run after a load that stopped partway, as free ignores the
  // names not yet read.
  m_names = static_cast<char**>(AllocZeroedArray(m_count, sizeof(char*)));
  m_indices = static_cast<int32_t*>(AllocZeroedArray(m_count, sizeof(int32_t)));
  for (int k = 0; k < m_count; ++k) m_indices[k] = -1;
  for (int k = 0; k < m_count; ++k) {
    if (!reader.ReadText(&m_names[k])) return false;
  }
  return true;
}

void CRequiredResearch::Save(CStream& stream) const {
  stream.WriteDword(static_cast<uint32_t>(m_count));
  for (int k = 0; k < m_count; ++k) WriteParamText(stream, GetName(k));
}

bool CRequiredResearch::Includes(int32_t index) const {
  for (int k = 0; k < m_count; ++k) {
    if (m_indices[k] == index) return true;
  }
  return false;
}

// Runs once after loading: the names are gone afterwards, so a second call would set each index to
// -1.
void CRequiredResearch::Resolve() {
  for (int k = 0; k < m_count; ++k) m_indices[k] = m_names && m_names[k] ? FindParamEntry(m_names[k]) : -1;
  ReleaseNames();
}

void CRequiredResearch::ReleaseNames() {
  if (!m_names) return;
  for (int k = 0; k < m_count; ++k) free(m_names[k]);
  free(m_names);
  m_names = nullptr;
}

CParamRecord::~CParamRecord() {
  // FreeText reads the codes and the cells, so it must run before either array is freed.
  for (int i = 0; i < m_fieldCount; ++i) FreeText(i);
  free(m_cells);
  free(m_fieldTypes);
  free(m_name);
}

bool CParamRecord::Load(CParamReader& reader) {
  if (!reader.ReadText(&m_name) || !m_research.Load(reader)) return false;
  int32_t count = 0;
  if (!reader.ReadCount(&count, kMinCellBytes)) return false;
  m_fieldTypes = static_cast<uint8_t*>(AllocZeroedArray(count, 1));
  m_cells = static_cast<int32_t*>(AllocZeroedArray(count, sizeof(int32_t)));
  m_fieldCount = count;  // every cell a zero number until read, so a failed load frees only texts
  // The file holds the codes together ahead of the cells, so they wait here, and m_fieldTypes
  // takes a code only once its cell holds a text. Codes 0, 3 and 255 end up as 0, 3 and 1.
  uint8_t* codes = static_cast<uint8_t*>(AllocZeroedArray(count, 1));
  bool read = true;
  for (int i = 0; read && i < count; ++i) read = reader.ReadByte(&codes[i]);
  for (int i = 0; read && i < count; ++i) {
    if (codes[i] == kNumberCell) {
      read = reader.ReadInt(&m_cells[i]);
      continue;
    }
    char* text = nullptr;
    read = reader.ReadText(&text);
    m_cells[i] = TextCell(text);
    // Every text of a file is the record's own: no file can lend one.
    m_fieldTypes[i] = codes[i] == kLentTextCell ? 1 : codes[i];
  }
  free(codes);
  return read;
}

void CParamRecord::Save(CStream& stream) const {
  WriteParamText(stream, m_name);
  m_research.Save(stream);
  // A lent text goes out under its code 255, and Load stores it as an owned text with code 1.
  stream.WriteDword(static_cast<uint32_t>(m_fieldCount)).Write(m_fieldTypes, m_fieldCount);
  for (int i = 0; i < m_fieldCount; ++i) {
    if (m_fieldTypes[i] == kNumberCell)
      stream.WriteDword(static_cast<uint32_t>(m_cells[i]));
    else
      WriteParamText(stream, CellText(m_cells[i]));
  }
}

const char* CParamRecord::GetText(int index) const {
  return GetFieldType(index) == kNumberCell ? nullptr : CellText(m_cells[index]);
}

int CParamRecord::SetNumberCell(int index, int32_t value) {
  if (!IsCell(index)) return 0;
  // The old code decides whether a text is freed, so this comes before the code is overwritten.
  FreeText(index);
  m_fieldTypes[index] = kNumberCell;
  m_cells[index] = value;
  return 1;
}

void CParamRecord::FreeText(int index) {
  uint8_t code = m_fieldTypes[index];
  if (code != kNumberCell && code != kLentTextCell) free(CellText(m_cells[index]));
}

CParamType::~CParamType() { delete[] m_records; }

bool CParamType::Load(CParamReader& reader) {
  int32_t count = 0;
  if (!reader.ReadInt(&m_race) || !reader.ReadInt(&m_kind) ||
      !reader.ReadCount(&count, kMinRecordBytes, kMaxRecords))
    return false;
  // The count was checked against the remaining bytes first: with 100 left, at 12 a record, more
  // than 8 records are refused before this array is made.
  m_records = new CParamRecord[count];
  m_recordCount = count;
  for (int r = 0; r < count; ++r) {
    if (!m_records[r].Load(reader)) return false;
  }
  return true;
}

void CParamType::Save(CStream& stream) const {
  stream.WriteDword(static_cast<uint32_t>(m_race))
      .WriteDword(static_cast<uint32_t>(m_kind))
      .WriteDword(static_cast<uint32_t>(m_recordCount));
  for (int r = 0; r < m_recordCount; ++r) m_records[r].Save(stream);
}

CParamNamedEntry::~CParamNamedEntry() {
  free(m_name);
  free(m_secondText);
  free(m_thirdText);
}

// With null texts and no required research an entry takes 4 + 16 + 4 + 4 + 4 + 4 + 4 + 4 = 44
// bytes, which is kMinResearchBytes, so a change of fields here changes that minimum too.
bool CParamNamedEntry::Load(CParamReader& reader) {
  bool read = reader.ReadInt(&m_race);
  for (int32_t& value : m_values) read = read && reader.ReadInt(&value);
  return read && reader.ReadText(&m_name) && reader.ReadText(&m_secondText) &&
         reader.ReadInt(&m_secondValue) && reader.ReadText(&m_thirdText) && reader.ReadInt(&m_thirdValue) &&
         m_research.Load(reader);
}

void CParamNamedEntry::Save(CStream& stream) const {
  stream.WriteDword(static_cast<uint32_t>(m_race));
  for (int32_t value : m_values) stream.WriteDword(static_cast<uint32_t>(value));
  WriteParamText(stream, m_name);
  WriteParamText(stream, m_secondText);
  stream.WriteDword(static_cast<uint32_t>(m_secondValue));
  WriteParamText(stream, m_thirdText);
  stream.WriteDword(static_cast<uint32_t>(m_thirdValue));
  m_research.Save(stream);
}
