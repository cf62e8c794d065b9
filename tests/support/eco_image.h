// A minimal reader and linker of built .eco bytes, so tests can run the code in place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/exec_memory.h"

namespace vt_test {

struct EcoImage {
  uint32_t frameSize = 0;
  std::string data;
  std::vector<uint32_t> relocations;
  std::vector<std::pair<uint32_t, uint32_t>> links;  // code offset, native
  std::vector<uint32_t> states;
  std::vector<uint32_t> functionEntries;
  std::vector<uint32_t> events;
  std::string code;
};

// Parses bytes the builder made; false on anything unexpected.
inline bool ParseEco(const std::string& bytes, EcoImage* image) {
  size_t at = 0;
  auto u32 = [&](uint32_t* v) {
    if (at + 4 > bytes.size()) return false;
    std::memcpy(v, bytes.data() + at, 4);  // the test machine is little-endian like the file
    at += 4;
    return true;
  };
  auto block = [&](std::string* out) {
    uint32_t n;
    if (!u32(&n) || n > bytes.size() - at) return false;
    *out = bytes.substr(at, n);
    at += n;
    return true;
  };
  auto words = [&](std::vector<uint32_t>* out, int per, int keep) {
    uint32_t n;
    if (!u32(&n) || n > (bytes.size() - at) / (4 * per)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      for (int w = 0; w < per; ++w) {
        uint32_t v = 0;
        u32(&v);
        if (w < keep) out->push_back(v);
      }
    }
    return true;
  };
  uint32_t magic, version;
  std::vector<uint32_t> links;
  if (!u32(&magic) || !u32(&version) || !u32(&image->frameSize) || !block(&image->data)) return false;
  if (!words(&image->relocations, 1, 1) || !words(&links, 2, 2) || !words(&image->states, 1, 1)) return false;
  if (!words(&image->functionEntries, 5, 1) || !words(&image->events, 1, 1) || !block(&image->code)) return false;
  for (size_t i = 0; i + 1 < links.size(); i += 2) image->links.push_back({links[i], links[i + 1]});
  return at == bytes.size();
}

// Copies the code into executable memory, binds the call sites to `natives` and relocates the
// data addresses against image->data, which must outlive the code.
inline bool LinkEco(EcoImage* image, const std::vector<void*>& natives, pal::ExecMemory* memory) {
  if (!memory->Allocate(static_cast<uint32_t>(image->code.size()))) return false;
  uint8_t* base = memory->Data();
  std::memcpy(base, image->code.data(), image->code.size());
  for (auto [offset, native] : image->links) {
    uint32_t rel = reinterpret_cast<uintptr_t>(natives.at(native)) - reinterpret_cast<uintptr_t>(base + offset + 4);
    std::memcpy(base + offset, &rel, 4);
  }
  for (uint32_t offset : image->relocations) {
    uint32_t v;
    std::memcpy(&v, base + offset, 4);
    v += static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image->data.data()));
    std::memcpy(base + offset, &v, 4);
  }
  return memory->MakeExecutable();
}

}  // namespace vt_test
