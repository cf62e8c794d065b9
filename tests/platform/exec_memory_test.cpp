// Executable memory: protections as mapped and as changed, and code run from it.
#include "platform/exec_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The permission field ("rw-p", "r-xp") of the mapping that holds address, "" when none does.
std::string Protection(const void* address) {
  uintptr_t at = reinterpret_cast<uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream in(line);
    std::string range, perms;
    in >> range >> perms;
    size_t dash = range.find('-');
    uintptr_t from = std::stoull(range.substr(0, dash), nullptr, 16);
    uintptr_t to = std::stoull(range.substr(dash + 1), nullptr, 16);
    if (at >= from && at < to) return perms;
  }
  return "";
}

TEST(ExecMemory, WritableThenExecutableThenWritable) {
  pal::ExecMemory m;
  ASSERT_TRUE(m.Allocate(6));
  EXPECT_EQ(m.Size(), 6u);
  EXPECT_EQ(Protection(m.Data()), "rw-p");
  EXPECT_EQ(m.Data()[5], 0);
  const uint8_t code[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3};  // mov eax, 42; ret
  std::memcpy(m.Data(), code, sizeof code);
  ASSERT_TRUE(m.MakeExecutable());
  EXPECT_EQ(Protection(m.Data()), "r-xp");
  auto fn = reinterpret_cast<int (*)()>(m.Data());
  EXPECT_EQ(fn(), 42);
  ASSERT_TRUE(m.MakeWritable());
  EXPECT_EQ(Protection(m.Data()), "rw-p");
}

TEST(ExecMemory, RefusesEmptyBlocksAndFrees) {
  pal::ExecMemory m;
  EXPECT_FALSE(m.MakeExecutable());
  EXPECT_FALSE(m.Allocate(0));
  ASSERT_TRUE(m.Allocate(5000));  // more than one page
  EXPECT_EQ(Protection(m.Data() + 4999), "rw-p");
  uint8_t* was = m.Data();
  m.Free();
  EXPECT_EQ(m.Data(), nullptr);
  EXPECT_EQ(Protection(was), "");
  EXPECT_FALSE(m.MakeWritable());
}

}  // namespace
