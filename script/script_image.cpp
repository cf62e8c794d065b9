// Reading, writing, copying and checking the tables of a script program.
#include "script/script_image.h"

#include <algorithm>
#include <cstring>

#include "core/stream.h"

namespace {

// Tables are filled in spans that start at this many elements and then double what was read,
// so memory follows the bytes the stream really holds.
constexpr int32_t kFirstSpan = 4096;

// A count; 0 when the stream failed or the count's bytes could never fit a byte buffer (a
// negative count as a signed value included).
int ReadCount(CStream& stream, uint32_t elementBytes, int32_t* count) {
  uint32_t n = 0;
  if (stream.ReadDword(n).GetError() != eStreamOk) return 0;
  // Dividing the limit avoids a product that could wrap: with 8-byte elements, counts above
  // 0x08000000 are refused. What passes also fits the int32_t below.
  if (n > static_cast<uint32_t>(CByteBuffer::kMaxSize) / elementBytes) return 0;
  *count = static_cast<int32_t>(n);
  return 1;
}

// Sizes the table to its count span by span, reading each span's elements with readSpan(first,
// n); 0 at the first stream error.
template <class Table, class ReadSpan>
int ReadTable(CStream& stream, Table& table, uint32_t elementBytes, ReadSpan readSpan) {
  int32_t count = 0;
  if (!ReadCount(stream, elementBytes, &count)) return 0;
  int32_t done = 0;
  while (done < count) {
    // For a count of 20000 the spans are 4096, 4096, 8192 and 3616, so a false huge count fails at
    // the stream's end before much memory is taken.
    int32_t span = std::min(count - done, std::max(kFirstSpan, done));
    table.SetSize(done + span);
    // GetData is asked again for each span because the resize may have moved the elements.
    readSpan(table.GetData() + done, span);
    if (stream.GetError() != eStreamOk) return 0;
    done += span;
  }
  // This matters for a count of 0, where the loop does not run and the table's earlier contents
  // must still go.
  table.SetSize(count);
  return 1;
}

int ReadBytes(CStream& stream, CByteBuffer& buffer) {
  return ReadTable(stream, buffer, 1, [&](uint8_t* at, int32_t n) { stream.Read(at, n); });
}

int ReadDwords(CStream& stream, CGrowableArray<uint32_t>& table) {
  return ReadTable(stream, table, 4, [&](uint32_t* at, int32_t n) {
    for (int32_t i = 0; i < n; ++i) stream.ReadDword(at[i]);
  });
}

void WriteDwords(CStream& stream, const CGrowableArray<uint32_t>& table) {
  stream.WriteDword(static_cast<uint32_t>(table.GetSize()));
  for (int32_t i = 0; i < table.GetSize(); ++i) stream.WriteDword(table[i]);
}

template <class Table>
void CopyTable(Table& to, const Table& from) {
  to.SetSize(from.GetSize());
  if (from.GetSize() > 0) {
    // A bytewise copy, so element types must be trivially copyable. Empty tables skip it, as
    // memcpy needs valid pointers even for 0 bytes.
    std::memcpy(static_cast<void*>(to.GetData()), from.GetData(), sizeof(*from.GetData()) * from.GetSize());
  }
}

uint32_t DataDword(const CByteBuffer& data, uint32_t offset) {
  uint32_t value;
  // The offset need not be a multiple of 4, hence memcpy; the caller has already checked that the
  // bytes lie inside the data.
  std::memcpy(&value, data.GetData() + offset, 4);
  return value;
}

// Testing size first keeps size - 4 from wrapping. With 10 bytes, offset 6 is the last that
// passes.
bool DwordInside(uint32_t offset, uint32_t size) { return size >= 4 && offset <= size - 4; }

bool DescriptorInside(const CByteBuffer& data, uint32_t offset) {
  uint32_t size = static_cast<uint32_t>(data.GetSize());
  // The sum is made in 64 bits so that an offset near the top of the range cannot wrap to a small
  // one. The head must fit before its two dwords are read.
  if (uint64_t{offset} + CScriptImage::kDescriptorHead > size) return false;
  uint32_t count = DataDword(data, offset);
  uint32_t variable = DataDword(data, offset + 4);
  // A count of 0 with variable 0 still needs one item, a count of 0 with another variable needs
  // none, and a count of 3 needs three.
  uint64_t items = count == 0 && variable == 0 ? 1 : count;  // the caption is item 0
  return uint64_t{offset} + CScriptImage::kDescriptorHead + items * CScriptImage::kDescriptorItem <= size;
}

}  // namespace

// The && chain fixes the order of the sections, which must match WriteImage. A result of 0 can
// leave some tables replaced and others as they were, so the image is not usable then. Offsets are
// not judged here; that is CheckImage's work.
int CScriptImage::ReadImage(CStream& stream) {
  uint32_t magic = 0;
  uint32_t version = 0;
  stream.ReadDword(magic);
  if (stream.GetError() != eStreamOk || magic != kMagic) return 0;
  stream.ReadDword(version);
  if (stream.GetError() != eStreamOk || version != kVersion) return 0;
  if (stream.ReadDword(frameSize).GetError() != eStreamOk) return 0;
  return ReadBytes(stream, data) && ReadDwords(stream, relocations) &&
         ReadTable(stream, links, 8,
                   [&](CNativeLink* at, int32_t n) {
                     for (int32_t i = 0; i < n; ++i) stream.ReadDword(at[i].offset).ReadDword(at[i].native);
                   }) &&
         ReadDwords(stream, states) &&
         ReadTable(stream, functions, sizeof(CScriptFunctionEntry),
                   [&](CScriptFunctionEntry* at, int32_t n) {
                     for (int32_t i = 0; i < n; ++i) {
                       stream.ReadDword(at[i].entry).ReadDword(at[i].descriptor).Read(at[i].extra, 12);
                     }
                   }) &&
         ReadDwords(stream, events) && ReadBytes(stream, code);
}

int CScriptImage::WriteImage(CStream& stream) const {
  stream.WriteDword(kMagic).WriteDword(kVersion).WriteDword(frameSize);
  // Each section is its element count followed by the elements, the form ReadTable expects; for
  // data and code the count is in bytes.
  stream.WriteDword(static_cast<uint32_t>(data.GetSize())).Write(data.GetData(), data.GetSize());
  WriteDwords(stream, relocations);
  stream.WriteDword(static_cast<uint32_t>(links.GetSize()));
  for (int32_t i = 0; i < links.GetSize(); ++i)
    stream.WriteDword(links[i].offset).WriteDword(links[i].native);
  WriteDwords(stream, states);
  stream.WriteDword(static_cast<uint32_t>(functions.GetSize()));
  for (int32_t i = 0; i < functions.GetSize(); ++i) {
    stream.WriteDword(functions[i].entry).WriteDword(functions[i].descriptor).Write(functions[i].extra, 12);
  }
  WriteDwords(stream, events);
  stream.WriteDword(static_cast<uint32_t>(code.GetSize())).Write(code.GetData(), code.GetSize());
  return 1;
}

void CScriptImage::CopyImage(const CScriptImage& source) {
  frameSize = source.frameSize;
  CopyTable(data, source.data);
  CopyTable(relocations, source.relocations);
  CopyTable(links, source.links);
  CopyTable(states, source.states);
  CopyTable(functions, source.functions);
  CopyTable(events, source.events);
  CopyTable(code, source.code);
}

int CScriptImage::CheckImage(int32_t nativeCount, const char** fault) const {
  const char* unused = nullptr;
  // Binding to a local when fault is null lets the checks below set the reason without testing for
  // it. Each reason is set before its check, so an early return leaves the right one behind.
  const char*& why = fault ? *fault : unused;
  uint32_t codeSize = static_cast<uint32_t>(code.GetSize());
  why = "its frame size is below 8 or too large";
  if (frameSize < kMinFrameSize || frameSize > kMaxFrameSize) return 0;
  why = "a native call lies outside its code or names a native that does not exist";
  for (int32_t i = 0; i < links.GetSize(); ++i) {
    // Four whole bytes must lie inside the code at the link's offset. Native numbers start at 0,
    // so with 904 natives 903 is the last accepted.
    if (!DwordInside(links[i].offset, codeSize) || links[i].native >= static_cast<uint32_t>(nativeCount))
      return 0;
  }
  why = "a relocation lies outside its code";
  for (int32_t i = 0; i < relocations.GetSize(); ++i) {
    if (!DwordInside(relocations[i], codeSize)) return 0;
  }
  why = "a function's entry lies outside its code or its descriptor outside its data";
  for (int32_t i = 0; i < functions.GetSize(); ++i) {
    const CScriptFunctionEntry& f = functions[i];
    // An entry of 0 passes without a look at its descriptor; any other needs both parts valid.
    if (f.entry != 0 && (f.entry >= codeSize || !DescriptorInside(data, f.descriptor))) return 0;
  }
  why = "an event entry lies outside its code";
  for (int32_t i = 0; i < events.GetSize(); ++i) {
    // An event entry of 0 passes even when the code is empty.
    if (events[i] >= codeSize && events[i] != 0) return 0;
  }
  why = "a state entry lies outside its code";
  for (int32_t i = 0; i < states.GetSize(); ++i) {
    // Unlike functions and events, 0 gets no exception here, so a program with states must have
    // code.
    if (states[i] >= codeSize) return 0;
  }
  why = nullptr;
  return 1;
}
