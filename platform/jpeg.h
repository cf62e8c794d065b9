// The JPEG library the texture layer binds by name: a properties record, whole images read from
// and written to memory, and the module with its table of export names.
#pragma once

#include <cstdint>
#include <span>

namespace pal::jpeg {

// Results: 0 success, negative failure. The values are this library's own.
constexpr int32_t kOk = 0;
constexpr int32_t kErrorNotInitialised = -1;  // the record has not been through ijlInit
constexpr int32_t kErrorProperties = -2;      // a field the call cannot work with
constexpr int32_t kErrorData = -3;            // not a JPEG stream, damaged, or cut short
constexpr int32_t kErrorBufferTooSmall = -4;  // the written stream does not fit its buffer
constexpr int32_t kErrorMode = -5;            // a mode the call does not offer

// Modes of ijlRead and ijlWrite.
constexpr int32_t kReadParameters = 1;  // the stream's size, channels and colour space
constexpr int32_t kReadWholeImage = 2;
constexpr int32_t kWriteWholeImage = 3;

// Colour spaces of the stream and of the uncompressed image.
constexpr int32_t kColourRgb = 1;
constexpr int32_t kColourBgr = 2;
constexpr int32_t kColourYCbCr = 3;
constexpr int32_t kColourGrey = 4;
constexpr int32_t kColourOther = 5;  // passed through without conversion

struct JpegProperties {
  // The stream in memory. A read takes jpegSize bytes from it; a write has jpegSize bytes of
  // room there and leaves the count written in jpegSize.
  uint8_t* jpegBytes;
  int32_t jpegSize;
  // The stream's picture: set by a read of the parameters and by a write.
  int32_t jpegWidth;
  int32_t jpegHeight;
  int32_t jpegChannels;
  int32_t jpegColour;  // a read converts from it; a write codes in it (kColourYCbCr or kColourGrey)
  // The uncompressed image: dibHeight rows, top first, of dibWidth x dibChannels bytes and then
  // dibPadBytes. A read needs the stream's width and height.
  uint8_t* dibBytes;
  int32_t dibWidth;
  int32_t dibHeight;
  int32_t dibPadBytes;
  int32_t dibChannels;
  int32_t dibColour;
  int32_t quality;  // of a write, 1..100; 75 after ijlInit
  uint32_t state;   // the library's own
};

struct JpegVersion {
  int32_t major;
  int32_t minor;
  int32_t build;
  const char* name;
  const char* version;
};

// The calls, in the order of the library's name table.
int32_t ijlInit(JpegProperties* properties);
int32_t ijlFree(JpegProperties* properties);
int32_t ijlRead(JpegProperties* properties, int32_t mode);
int32_t ijlWrite(JpegProperties* properties, int32_t mode);
const JpegVersion* ijlGetLibVersion();
const char* ijlErrorStr(int32_t code);

// The module's file name, compared without case.
constexpr const char* kLibraryName = "ijl10.dll";

using JpegProc = void (*)();

struct Export {
  const char* name;
  JpegProc proc;  // cast back to the call's own type
};

// The six exports in the table's order.
std::span<const Export> Exports();

// A loaded module; null for another name.
struct Module;
const Module* OpenLibrary(const char* name);
void CloseLibrary(const Module* module);
// Null for a null module or an unknown name.
JpegProc FindExport(const Module* module, const char* name);

}  // namespace pal::jpeg
