// The JPEG library over libjpeg-turbo.
#include "platform/jpeg.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
// clang-format on
#include <strings.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace pal::jpeg {

// Reads and writes JPEG images in memory through a properties record that ijlInit must prepare
// first. ijlRead and ijlWrite check the record and mode, then run libjpeg in RunRead or RunWrite,
// where a fatal error jumps back and becomes a result code. A caller can read the parameters
// first, size its image from them, and then read the whole image into it. The library is also
// reachable by name: OpenLibrary gives a handle and FindExport looks up a call in the export
// table.
struct Module {};

namespace {

// Marks a record that has been through ijlInit; with any other value in state, ijlFree, ijlRead
// and ijlWrite refuse the record.
constexpr uint32_t kInitialised = 0x4A504547;
const Module kModule{};

// libjpeg reports errors by calling back; the trap jumps out of the call that failed. Warnings
// (a stream cut short, damaged data it could step over) count as failures too.
struct ErrorTrap {
  // Must stay the first member: libjpeg holds a pointer to it, and JumpOut casts that pointer back
  // to the whole trap.
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// libjpeg requires that its error handler does not return, so this leaves by a jump to the setjmp
// in RunRead or RunWrite.
void JumpOut(j_common_ptr info) { longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1); }
// Keeps libjpeg from printing its messages to stderr.
void Silent(j_common_ptr) {}

// Installs the standard handlers first and then replaces two of them; the standard ones that
// remain count warnings in num_warnings, which RunRead checks.
jpeg_error_mgr* SetTrap(ErrorTrap* trap) {
  jpeg_std_error(&trap->manager);
  trap->manager.error_exit = JumpOut;
  trap->manager.output_message = Silent;
  return &trap->manager;
}

// The state of one read or write lives in the caller's frame, not in the frame that sets the
// jump, so nothing in it is lost by the jump.
struct ReadJob {
  JpegProperties* p;
  bool wholeImage;
  jpeg_decompress_struct info;
  ErrorTrap trap;
};

struct WriteJob {
  JpegProperties* p;
  J_COLOR_SPACE input, coded;
  int channels;
  jpeg_compress_struct info;
  ErrorTrap trap;
  unsigned char* out;
  unsigned long outSize;
};

// Spaces outside these three, such as CMYK, are reported as kColourOther.
int32_t ColourOf(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_YCbCr: return kColourYCbCr;
    case JCS_GRAYSCALE: return kColourGrey;
    case JCS_RGB: return kColourRgb;
    default: return kColourOther;
  }
}

// The colour space of an uncompressed image and its channels; false for one it cannot be.
bool ImageSpace(int32_t colour, J_COLOR_SPACE* space, int* channels) {
  switch (colour) {
    case kColourRgb:
      *space = JCS_RGB;
      *channels = 3;
      return true;
    case kColourBgr:
      *space = JCS_EXT_BGR;
      *channels = 3;
      return true;
    case kColourGrey:
      *space = JCS_GRAYSCALE;
      *channels = 1;
      return true;
    default: return false;
  }
}

// Leaves space untouched when it returns false, so PrepareOutput can fall back on what libjpeg
// found in the header.
bool StreamSpace(int32_t colour, J_COLOR_SPACE* space) {
  switch (colour) {
    case kColourYCbCr: *space = JCS_YCbCr; return true;
    case kColourGrey: *space = JCS_GRAYSCALE; return true;
    case kColourRgb: *space = JCS_RGB; return true;
    default: return false;
  }
}

bool HasStream(const JpegProperties* p) { return p->jpegBytes && p->jpegSize > 0; }

// Bytes from one row to the next, padding included: 5 pixels of 3 channels with 1 pad byte take
// 16. Widening before the multiplication keeps large images from overflowing 32 bits.
size_t RowBytes(const JpegProperties* p) {
  return static_cast<size_t>(p->dibWidth) * static_cast<size_t>(p->dibChannels) +
         static_cast<size_t>(p->dibPadBytes);
}

// Chooses the output of a whole-image read once the header is known.
int32_t PrepareOutput(ReadJob* job) {
  JpegProperties* p = job->p;
  jpeg_decompress_struct& info = job->info;
  // The caller's buffer was sized from these fields, so a stream of another size is refused before
  // a row is written. The 64-bit comparison keeps libjpeg's unsigned sizes from wrapping to
  // negative.
  if (static_cast<int64_t>(info.image_width) != p->dibWidth ||
      static_cast<int64_t>(info.image_height) != p->dibHeight)
    return kErrorProperties;
  J_COLOR_SPACE coded;
  // The caller's colour space overrides the one libjpeg inferred, and has to be set before
  // decompression starts. A value such as kColourOther keeps the inferred one.
  if (StreamSpace(p->jpegColour, &coded)) info.jpeg_color_space = coded;
  J_COLOR_SPACE out = info.jpeg_color_space;
  int channels = info.num_components;
  // kColourOther keeps the stream's own space and channel count, so nothing is converted.
  // Otherwise the image must be RGB, BGR or grey.
  if (p->dibColour != kColourOther && !ImageSpace(p->dibColour, &out, &channels)) return kErrorProperties;
  if (channels != p->dibChannels) return kErrorProperties;
  info.out_color_space = out;
  return kOk;
}

int32_t RunRead(ReadJob* job) {
  JpegProperties* p = job->p;
  jpeg_decompress_struct& info = job->info;
  info.err = SetTrap(&job->trap);
  // Returns 0 when set and 1 after a jump. It comes before the first libjpeg call that can fail,
  // since JumpOut needs a valid target.
  if (setjmp(job->trap.jump)) return kErrorData;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, p->jpegBytes, static_cast<unsigned long>(p->jpegSize));
  jpeg_read_header(&info, TRUE);
  // Stops before any result field is filled from a damaged header.
  if (job->trap.manager.num_warnings != 0) return kErrorData;
  if (!job->wholeImage) {
    p->jpegWidth = static_cast<int32_t>(info.image_width);
    p->jpegHeight = static_cast<int32_t>(info.image_height);
    p->jpegChannels = info.num_components;
    p->jpegColour = ColourOf(info.jpeg_color_space);
    return kOk;
  }
  if (int32_t result = PrepareOutput(job); result != kOk) return result;
  jpeg_start_decompress(&info);
  // The final channel count is known once decompression has started; more channels than the caller
  // allowed for would run past its rows.
  if (info.output_components != p->dibChannels) return kErrorProperties;
  size_t stride = RowBytes(p);
  // Each call advances output_scanline, which also gives the row's place in the buffer. Rows go
  // from top to bottom.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = p->dibBytes + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  // Damage found while decoding shows up here as a warning count; the rows decoded so far stay in
  // the caller's buffer.
  return job->trap.manager.num_warnings != 0 ? kErrorData : kOk;
}

int32_t RunWrite(WriteJob* job) {
  JpegProperties* p = job->p;
  jpeg_compress_struct& info = job->info;
  info.err = SetTrap(&job->trap);
  if (setjmp(job->trap.jump)) return kErrorData;
  jpeg_create_compress(&info);
  // With a null buffer and a size of 0, libjpeg allocates the output itself and grows it as
  // needed, so the stream may turn out larger than the caller's room. The finished address and
  // size are stored by jpeg_finish_compress.
  jpeg_mem_dest(&info, &job->out, &job->outSize);
  info.image_width = static_cast<JDIMENSION>(p->dibWidth);
  info.image_height = static_cast<JDIMENSION>(p->dibHeight);
  info.input_components = job->channels;
  info.in_color_space = job->input;
  // The defaults depend on in_color_space, so that is set first. They also reset the coded space
  // and the quality, so both of those are set afterwards.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, job->coded);
  jpeg_set_quality(&info, p->quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  size_t stride = RowBytes(p);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = p->dibBytes + stride * info.next_scanline;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return kOk;
}

// Leaves dibChannels unchecked; reading and writing each compare it with the channel count of the
// chosen colour space.
bool HasImage(const JpegProperties* p) {
  return p->dibBytes && p->dibWidth > 0 && p->dibHeight > 0 && p->dibPadBytes >= 0;
}

// Encodes into a separate buffer and copies the result only if it fits, so a failed write leaves
// the caller's stream bytes and size as they were.
int32_t Write(JpegProperties* p) {
  WriteJob job{};
  job.p = p;
  if (!HasStream(p) || !HasImage(p) || p->quality < 1 || p->quality > 100) return kErrorProperties;
  if (!ImageSpace(p->dibColour, &job.input, &job.channels) || job.channels != p->dibChannels)
    return kErrorProperties;
  // Stricter than StreamSpace, which also knows RGB; after this check the call below cannot fail.
  if (p->jpegColour != kColourYCbCr && p->jpegColour != kColourGrey) return kErrorProperties;
  StreamSpace(p->jpegColour, &job.coded);
  int32_t result = RunWrite(&job);
  jpeg_destroy_compress(&job.info);
  // jpegSize is still the room here: a 1200-byte stream for a 1000-byte buffer fails and jpegSize
  // stays 1000. Passing this test also means the size fits an int32_t.
  if (result == kOk && job.outSize > static_cast<unsigned long>(p->jpegSize)) result = kErrorBufferTooSmall;
  if (result == kOk) {
    memcpy(p->jpegBytes, job.out, job.outSize);
    p->jpegSize = static_cast<int32_t>(job.outSize);
    p->jpegWidth = p->dibWidth;
    p->jpegHeight = p->dibHeight;
    p->jpegChannels = p->jpegColour == kColourGrey ? 1 : 3;
  }
  free(job.out);
  return result;
}

}  // namespace

// Clears the whole record, pointers included, so buffers and sizes must be filled in after this
// call.
int32_t ijlInit(JpegProperties* properties) {
  if (!properties) return kErrorProperties;
  *properties = JpegProperties{};
  properties->jpegChannels = 3;
  properties->jpegColour = kColourYCbCr;
  properties->dibChannels = 3;
  properties->dibColour = kColourBgr;
  properties->quality = 75;
  properties->state = kInitialised;
  return kOk;
}

// Only clears the mark. The image and stream buffers remain the caller's, and a second call
// reports kErrorNotInitialised.
int32_t ijlFree(JpegProperties* properties) {
  if (!properties || properties->state != kInitialised) return kErrorNotInitialised;
  properties->state = 0;
  return kOk;
}

int32_t ijlRead(JpegProperties* properties, int32_t mode) {
  if (!properties || properties->state != kInitialised) return kErrorNotInitialised;
  if (mode != kReadParameters && mode != kReadWholeImage) return kErrorMode;
  if (!HasStream(properties)) return kErrorProperties;
  // Reading the parameters needs no image buffer, so a caller can ask for the size before
  // allocating one.
  if (mode == kReadWholeImage && !HasImage(properties)) return kErrorProperties;
  ReadJob job{};
  job.p = properties;
  job.wholeImage = mode == kReadWholeImage;
  int32_t result = RunRead(&job);
  // Reached after a jump as well, because the job lives in this frame; this releases what libjpeg
  // allocated for the read.
  jpeg_destroy_decompress(&job.info);
  return result;
}

int32_t ijlWrite(JpegProperties* properties, int32_t mode) {
  if (!properties || properties->state != kInitialised) return kErrorNotInitialised;
  if (mode != kWriteWholeImage) return kErrorMode;
  return Write(properties);
}

const JpegVersion* ijlGetLibVersion() {
  static const JpegVersion kVersion{1, 0, LIBJPEG_TURBO_VERSION_NUMBER, "Vantorra JPEG library",
                                    "1.0 (libjpeg-turbo)"};
  return &kVersion;
}

const char* ijlErrorStr(int32_t code) {
  switch (code) {
    case kOk: return "no error";
    case kErrorNotInitialised: return "the properties record is not initialised";
    case kErrorProperties: return "invalid properties";
    case kErrorData: return "invalid or damaged JPEG data";
    case kErrorBufferTooSmall: return "the output buffer is too small";
    case kErrorMode: return "unsupported mode";
    default: return "unknown error";
  }
}

std::span<const Export> Exports() {
  static const Export kExports[] = {
      {"ijlInit", reinterpret_cast<JpegProc>(&ijlInit)},
      {"ijlFree", reinterpret_cast<JpegProc>(&ijlFree)},
      {"ijlRead", reinterpret_cast<JpegProc>(&ijlRead)},
      {"ijlWrite", reinterpret_cast<JpegProc>(&ijlWrite)},
      {"ijlGetLibVersion", reinterpret_cast<JpegProc>(&ijlGetLibVersion)},
      {"ijlErrorStr", reinterpret_cast<JpegProc>(&ijlErrorStr)},
  };
  return kExports;
}

const Module* OpenLibrary(const char* name) {
  // The handle is the address of one constant, so every successful open returns the same pointer.
  return name && strcasecmp(name, kLibraryName) == 0 ? &kModule : nullptr;
}

// Nothing was allocated or counted by OpenLibrary, so there is nothing to release.
void CloseLibrary(const Module*) {}

// Export names are compared with case, unlike the library's name.
JpegProc FindExport(const Module* module, const char* name) {
  if (module != &kModule || !name) return nullptr;
  for (const Export& e : Exports()) {
    if (strcmp(e.name, name) == 0) return e.proc;
  }
  return nullptr;
}

}  // namespace pal::jpeg
