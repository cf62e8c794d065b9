// Writing a set of script programs, each made by its own builder function, below a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/guid.h"
#include "tools/ecobuilder/eco_builder.h"

struct CEcoProgram {
  const char* path;                 // below the output folder, '/' between folders
  bool (*build)(CEcoBuilder& eco);  // false when the program cannot be made
  // A file found by identity (a unit's default script) carries the common file header with its
  // identity and its kind; a zero kind and identity write the bare program.
  uint32_t kind = 0;
  pal::Guid identity{};
};

// The file's bytes: the common header when the program asks for one, then the program.
std::string EcoFileBytes(const CEcoProgram& program, const std::string& image);

// Builds and writes every program, creating folders as needed. Stops at the first failure and
// tells which program failed and why.
bool WriteEcoPrograms(const std::string& folder, const CEcoProgram* programs, size_t count,
                      CEcoBuilder::NativeArgumentWords natives, std::string* error);
