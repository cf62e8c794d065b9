// Writing a set of script programs, each made by its own builder function, below a folder.
#pragma once

#include <cstddef>
#include <string>

#include "tools/ecobuilder/eco_builder.h"

struct CEcoProgram {
  const char* path;                  // below the output folder, '/' between folders
  bool (*build)(CEcoBuilder& eco);  // false when the program cannot be made
};

// Builds and writes every program, creating folders as needed. Stops at the first failure and
// tells which program failed and why.
bool WriteEcoPrograms(const std::string& folder, const CEcoProgram* programs, size_t count,
                      CEcoBuilder::NativeArgumentWords natives, std::string* error);
