// Programs the benchmarks generate: built, read and linked against the registered native table.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_stream.h"
#include "script/native_table.h"
#include "script/script_program.h"
#include "tools/ecobuilder/eco_builder.h"

// Aborts when the program does not build, read or link: a benchmark must not time a broken one.
inline CScriptProgram* LinkBenchProgram(CEcoBuilder& b) {
  std::string bytes;
  if (!b.Build(&bytes)) std::abort();
  uint8_t* block = static_cast<uint8_t*>(std::malloc(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  auto* program = new CScriptProgram;
  {
    CMemoryStream stream;
    stream.Open(&block, &count, eStreamRead);
    if (!program->ReadImage(stream) || !program->LinkImage(GetNativeTable())) std::abort();
  }
  std::free(block);
  return program;
}
