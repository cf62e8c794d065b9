// Parameter files described in memory or in text, and written as the .par files the game reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid.h"

// A cell: a number (code 0) or a text (any other code; the empty text is a null text).
struct CParCell {
  uint8_t code = 0;
  int32_t number = 0;
  std::string text;
};

inline CParCell NumberCell(int32_t number) { return {0, number, {}}; }
inline CParCell TextCell(std::string text, uint8_t code = 1) { return {code, 0, std::move(text)}; }

struct CParRecord {
  std::string name;                   // empty: a record without a name
  std::vector<std::string> required;  // required research names (empty: a null name)
  std::vector<CParCell> cells;
};

struct CParType {
  int32_t race = 0;
  int32_t kind = 0;
  std::vector<CParRecord> records;
};

struct CParResearch {
  int32_t race = 0;
  std::array<int32_t, 4> values{};
  std::string name;
  std::string secondText;
  int32_t secondValue = 0;
  std::string thirdText;
  int32_t thirdValue = 0;
  std::vector<std::string> required;
};

struct CParFile {
  pal::Guid identity;
  uint32_t version = 0x0300;
  std::vector<CParType> types;
  std::vector<CParResearch> research;
};

// Reads the text description (see data/demo/parameters/brannock.txt):
//   identity TEXT              the file's identity, "%08x-%04x-..." (required)
//   type KIND [race N]         a new type
//   record [NAME]              a new record of the current type
//   cell INDEX VALUE...        cells INDEX, INDEX + 1, ...: numbers (decimal, 0x hex, negative)
//                              or "quoted texts" ("" a null text); cells not set are number 0
//   research NAME [race N]     a new research entry
//   values A B C D             its four values
//   second "TEXT" N            its second text and value
//   third "TEXT" N             its third text and value
//   requires NAME...           research the current record or entry requires
// "#" starts a comment outside quotes; in quotes \" and \\ stand for " and \.
// False, with "line N: reason" in `error`, for anything else.
bool ParseParText(std::string_view text, CParFile* file, std::string* error);

// The .par bytes: magic, version, types, research entries (both grow steps -1).
std::string EncodePar(const CParFile& file);

// The file as the game's file system finds it by identity: the common header with the
// identity, then the .par bytes; compressed, the header and the body are one zlib stream each.
std::string BuildParFile(const CParFile& file, bool compressed);
// BuildParFile written to a temporary name and renamed over the path.
bool WriteParFile(const CParFile& file, bool compressed, const std::string& nativePath);
