// Stream helpers for small values and value records: a byte, a 16-bit word, three shorts,
// three bytes, four dwords.
#pragma once

#include <cstdint>

class CStream;

// Little-endian values in order. 1 when the stream is open and error-free afterwards, else 0;
// a failed read leaves all the values as they were.
int ReadByte(CStream& stream, uint8_t& value);
int WriteByte(CStream& stream, uint8_t value);
int ReadWord(CStream& stream, uint16_t& value);
int WriteWord(CStream& stream, uint16_t value);
int ReadThreeShorts(CStream& stream, uint16_t* values);
int WriteThreeShorts(CStream& stream, const uint16_t* values);
int ReadThreeBytes(CStream& stream, uint8_t* values);
int WriteThreeBytes(CStream& stream, const uint8_t* values);
int ReadFourDwords(CStream& stream, uint32_t* values);
int WriteFourDwords(CStream& stream, const uint32_t* values);
