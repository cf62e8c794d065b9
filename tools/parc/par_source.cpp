// The text description of parameter files, and their .par bytes.
#include "tools/parc/par_source.h"

#include <cstdlib>
#include <set>

#include "core/file_system.h"
#include "core/memory_stream.h"
#include "platform/file.h"
#include "tools/sourcetext/source_text.h"

namespace {

// Turns the text description of a parameter file into its binary form. CParTextReader takes one
// line of tokens at a time and remembers the record or research entry opened last, to which the
// following lines add. The finished CParFile reaches the caller only when the whole text has been
// accepted. EncodePar then lays it out as 32-bit numbers with counted texts and lists,
// BuildParFile puts the header with the identity before that, and WriteParFile stores the result.
constexpr uint32_t kMagic = 0x00524150;
constexpr int kMaxCellIndex = 1023;

// Low byte first whatever the machine's own order: 258 is written as 02 01 00 00.
void PutDword(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// The length counts bytes and no terminator follows: "abc" takes seven bytes, four for the length
// and three for the text.
void PutText(std::string& out, const std::string& text) {
  PutDword(out, static_cast<uint32_t>(text.size()));
  out += text;
}

void PutNames(std::string& out, const std::vector<std::string>& names) {
  PutDword(out, static_cast<uint32_t>(names.size()));
  for (const std::string& name : names) PutText(out, name);
}

// The codes of all cells stand together, one byte each, before the first value, hence the two
// loops. A record with the cells 5 and "ab" has the count 2, two code bytes, four bytes for the
// number and six for the text.
void PutRecord(std::string& out, const CParRecord& record) {
  PutText(out, record.name);
  PutNames(out, record.required);
  PutDword(out, static_cast<uint32_t>(record.cells.size()));
  for (const CParCell& cell : record.cells) out.push_back(static_cast<char>(cell.code));
  for (const CParCell& cell : record.cells) {
    if (cell.code == 0)
      PutDword(out, static_cast<uint32_t>(cell.number));
    else
      PutText(out, cell.text);
  }
}

// The order of the fields is the file's layout, and nothing in the bytes marks them, so it must
// not be changed.
void PutResearch(std::string& out, const CParResearch& entry) {
  PutDword(out, static_cast<uint32_t>(entry.race));
  for (int32_t value : entry.values) PutDword(out, static_cast<uint32_t>(value));
  PutText(out, entry.name);
  PutText(out, entry.secondText);
  PutDword(out, static_cast<uint32_t>(entry.secondValue));
  PutText(out, entry.thirdText);
  PutDword(out, static_cast<uint32_t>(entry.thirdValue));
  PutNames(out, entry.required);
}

class CParTextReader {
 public:
  explicit CParTextReader(CParFile* file) : m_file(file) {}

  bool ReadLine(std::vector<CSourceToken>& words, std::string* why);
  bool Finish(std::string* why) const;

 private:
  bool ReadType(std::vector<CSourceToken>& words, std::string* why);
  bool ReadCells(std::vector<CSourceToken>& words, std::string* why);
  // "race N" after the first words, or nothing.
  static bool ReadRace(const std::vector<CSourceToken>& words, size_t at, int32_t* race, std::string* why);

  CParFile* m_file;
  bool m_hasIdentity = false;
  // Points into the records of the last type, as m_research points into the research list. At most
  // one of the two is set, and each is taken anew after its list grows, because growing may move
  // the elements.
  CParRecord* m_record = nullptr;
  CParResearch* m_research = nullptr;
  std::set<int> m_cellsSet;  // of the current record
};

// `at` is the number of words already used. When no more follow, the race keeps the value it had;
// otherwise exactly two more are required.
bool CParTextReader::ReadRace(const std::vector<CSourceToken>& words, size_t at, int32_t* race,
                              std::string* why) {
  if (words.size() == at) return true;
  if (words.size() == at + 2 && words[at].text == "race" && ParseSourceNumber(words[at + 1], race))
    return true;
  *why = "expected \"race N\" after \"" + words[0].text + "\"";
  return false;
}

bool CParTextReader::ReadType(std::vector<CSourceToken>& words, std::string* why) {
  CParType type;
  if (words.size() < 2 || !ParseSourceNumber(words[1], &type.kind)) {
    *why = "\"type\" takes a kind number";
    return false;
  }
  if (!ReadRace(words, 2, &type.race, why)) return false;
  m_file->types.push_back(type);
  // A new type closes whatever was open. Growing the list of types may also move the records, so
  // the old pointer could not be kept.
  m_record = nullptr;
  m_research = nullptr;
  return true;
}

bool CParTextReader::ReadCells(std::vector<CSourceToken>& words, std::string* why) {
  int32_t first = 0;
  if (!m_record) {
    *why = "\"cell\" outside a record";
    return false;
  }
  if (words.size() < 3 || !ParseSourceNumber(words[1], &first) || first < 0 || first > kMaxCellIndex) {
    *why = "\"cell\" takes an index 0..1023 and values";
    return false;
  }
  for (size_t k = 2; k < words.size(); ++k) {
    // The values go to consecutive cells: "cell 10 5 7" sets cell 10 to 5 and cell 11 to 7.
    int index = first + static_cast<int>(k) - 2;
    // The range is tested first, so an index that is too large never enters the set. The insertion
    // fails when an earlier value of this record already took the index.
    if (index > kMaxCellIndex || !m_cellsSet.insert(index).second) {
      *why = "cell " + std::to_string(index) + (index > kMaxCellIndex ? " is beyond 1023" : " is set twice");
      return false;
    }
    CParCell cell;
    if (words[k].quoted) {
      cell = TextCell(words[k].text);
    } else if (!ParseSourceNumber(words[k], &cell.number)) {
      *why = "\"" + words[k].text + "\" is neither a number nor a quoted text";
      return false;
    }
    // Cells may come in any order and leave gaps, which hold default cells: setting cell 4 of an
    // empty record makes five cells.
    if (m_record->cells.size() <= static_cast<size_t>(index)) m_record->cells.resize(index + 1);
    m_record->cells[index] = cell;
  }
  return true;
}

// Handles one line and changes which entry is open. `words` must not be empty, as its first word
// is read before any check.
bool CParTextReader::ReadLine(std::vector<CSourceToken>& words, std::string* why) {
  const std::string& key = words[0].text;
  size_t n = words.size();
  if (words[0].quoted) {
    *why = "a line starts with a keyword";
    return false;
  }
  if (key == "identity") {
    m_hasIdentity = ParseSourceIdentity(words, &m_file->identity, why);
    return m_hasIdentity;
  }
  if (key == "type") return ReadType(words, why);
  if (key == "record") {
    if (m_file->types.empty() || n > 2) {
      *why = m_file->types.empty() ? "\"record\" before any \"type\"" : "\"record\" takes one name";
      return false;
    }
    // The name may be left out, which gives a record with an empty name.
    m_file->types.back().records.push_back({n == 2 ? words[1].text : std::string(), {}, {}});
    m_record = &m_file->types.back().records.back();
    m_research = nullptr;
    // Cell indices are unique only within one record, so the next record starts with none taken.
    m_cellsSet.clear();
    return true;
  }
  if (key == "cell") return ReadCells(words, why);
  if (key == "research") {
    CParResearch entry;
    // Unlike a record, a research entry needs a name that is not empty, but no "type" line has to
    // come before it.
    if (n < 2 || words[1].text.empty()) {
      *why = "\"research\" takes a name";
      return false;
    }
    entry.name = words[1].text;
    if (!ReadRace(words, 2, &entry.race, why)) return false;
    m_file->research.push_back(entry);
    m_research = &m_file->research.back();
    m_record = nullptr;
    return true;
  }
  if (key == "requires") {
    if (!m_record && !m_research) {
      *why = "\"requires\" outside a record or research entry";
      return false;
    }
    std::vector<std::string>& names = m_record ? m_record->required : m_research->required;
    // Names add up over several "requires" lines of the same entry, in the order read.
    for (size_t k = 1; k < n; ++k) names.push_back(words[k].text);
    return true;
  }
  if (key == "values" || key == "second" || key == "third") {
    if (!m_research) {
      *why = "\"" + key + "\" outside a research entry";
      return false;
    }
    if (key == "values") {
      bool good = n == 5;
      for (size_t k = 1; good && k < 5; ++k) good = ParseSourceNumber(words[k], &m_research->values[k - 1]);
      if (!good) *why = "\"values\" takes four numbers";
      return good;
    }
    bool second = key == "second";
    // The number is stored in the entry while it is being checked. That does no harm on failure,
    // as ParseParText then drops everything read.
    bool good = n == 3 && words[1].quoted &&
                ParseSourceNumber(words[2], second ? &m_research->secondValue : &m_research->thirdValue);
    if (good) (second ? m_research->secondText : m_research->thirdText) = words[1].text;
    if (!good) *why = "\"" + key + "\" takes a quoted text and a number";
    return good;
  }
  *why = "unknown keyword \"" + key + "\"";
  return false;
}

// The identity is the one thing a text cannot leave out, because BuildParFile writes it into the
// header.
bool CParTextReader::Finish(std::string* why) const {
  if (!m_hasIdentity) *why = "no \"identity\" line";
  return m_hasIdentity;
}

}  // namespace

bool ParseParText(std::string_view text, CParFile* file, std::string* error) {
  CParFile parsed;
  CParTextReader reader(&parsed);
  if (!ReadSourceText(text, reader, error)) return false;
  *file = std::move(parsed);
  return true;
}

// Two sections follow the opening numbers, types with their records and then research, each with
// its count ahead of it. A type's race is written before its kind, the reverse of their order in
// the text.
std::string EncodePar(const CParFile& file) {
  std::string out;
  PutDword(out, kMagic);
  PutDword(out, file.version);
  PutDword(out, static_cast<uint32_t>(file.types.size()));
  PutDword(out, 0xFFFFFFFF);
  for (const CParType& type : file.types) {
    PutDword(out, static_cast<uint32_t>(type.race));
    PutDword(out, static_cast<uint32_t>(type.kind));
    PutDword(out, static_cast<uint32_t>(type.records.size()));
    for (const CParRecord& record : type.records) PutRecord(out, record);
  }
  PutDword(out, static_cast<uint32_t>(file.research.size()));
  PutDword(out, 0xFFFFFFFF);
  for (const CParResearch& entry : file.research) PutResearch(out, entry);
  return out;
}

std::string BuildParFile(const CParFile& file, bool compressed) {
  std::string body = EncodePar(file);
  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream out;
  // The stream reports its memory through block and count, which are read only after Close. The
  // block is then copied and freed here, so the string returned does not depend on it.
  out.Open(&block, &count, eStreamWrite | (compressed ? 0x6000u : 0u));
  out.WriteFileHeader(&file.identity, nullptr, 0, 1).Write(body.data(), static_cast<int32_t>(body.size()));
  out.Close();
  std::string bytes(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
  free(block);
  return bytes;
}

bool WriteParFile(const CParFile& file, bool compressed, const std::string& nativePath) {
  // The whole file is built in memory before the output path is touched.
  return pal::WriteFileAtomic(nativePath, BuildParFile(file, compressed));
}
