// Test helper for zlib data: inflating one zlib stream from the start of stored bytes.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace vt_test {

// Inflates one zlib stream from the start of `stored`; `used` tells how many bytes it took.
inline std::string Inflate(const std::string& stored, size_t* used = nullptr) {
  z_stream z = {};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
  z.avail_in = static_cast<uInt>(stored.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  if (used) *used = z.total_in;
  inflateEnd(&z);
  return out;
}

}  // namespace vt_test
