// Lines of the 3-D board library's call log: one per call, enumerated values by name.
#include "platform/glide_record.h"

#include <cstdio>

#include "platform/glide.h"

namespace pal::glide {

namespace {

// Turns library calls into text lines for the call log. A CallRecord settles in its constructor
// whether the log is recording; if so, chained calls append arguments to its line, and the
// destructor adds the outcome and hands the line over. Enumerated arguments go through ValueName,
// which searches a table by kind and value together. With recording off the log pointer is null
// and the chained calls return without formatting anything.
struct NamedValue {
  ValueKind kind;
  uint32_t value;
  const char* name;
};

// The # operator takes the argument unexpanded, so the text is the constant's name even where the
// constant is itself a macro. The cast brings signed constants to the unsigned type the field
// holds.
#define VT_NAMED(kind, constant) \
  { ValueKind::kind, static_cast<uint32_t>(constant), #constant }

// The kind is part of the key because the same number can mean different things for different
// arguments; GR_QUERY_ANY is listed under two kinds for that reason. A constant without an entry
// is logged as a number.
const NamedValue kNames[] = {
    VT_NAMED(kGetName, GR_NUM_BOARDS),
    VT_NAMED(kGetName, GR_NUM_TMU),
    VT_NAMED(kGetName, GR_SUPPORTS_PASSTHRU),
    VT_NAMED(kGetName, GR_FOG_TABLE_ENTRIES),
    VT_NAMED(kGetName, GR_GLIDE_STATE_SIZE),
    VT_NAMED(kGetName, GR_PENDING_BUFFERSWAPS),
    VT_NAMED(kStringName, GR_EXTENSION),
    VT_NAMED(kStringName, GR_HARDWARE),
    VT_NAMED(kResolution, GR_RESOLUTION_320x200),
    VT_NAMED(kResolution, GR_RESOLUTION_320x240),
    VT_NAMED(kResolution, GR_RESOLUTION_400x256),
    VT_NAMED(kResolution, GR_RESOLUTION_512x384),
    VT_NAMED(kResolution, GR_RESOLUTION_640x200),
    VT_NAMED(kResolution, GR_RESOLUTION_640x350),
    VT_NAMED(kResolution, GR_RESOLUTION_640x400),
    VT_NAMED(kResolution, GR_RESOLUTION_640x480),
    VT_NAMED(kResolution, GR_RESOLUTION_800x600),
    VT_NAMED(kResolution, GR_RESOLUTION_960x720),
    VT_NAMED(kResolution, GR_RESOLUTION_856x480),
    VT_NAMED(kResolution, GR_RESOLUTION_512x256),
    VT_NAMED(kResolution, GR_RESOLUTION_1024x768),
    VT_NAMED(kResolution, GR_RESOLUTION_1280x1024),
    VT_NAMED(kResolution, GR_RESOLUTION_1600x1200),
    VT_NAMED(kResolution, GR_RESOLUTION_400x300),
    VT_NAMED(kResolution, GR_RESOLUTION_NONE),
    VT_NAMED(kResolution, GR_QUERY_ANY),
    VT_NAMED(kRefresh, GR_REFRESH_60Hz),
    VT_NAMED(kRefresh, GR_REFRESH_NONE),
    VT_NAMED(kRefresh, GR_QUERY_ANY),
    VT_NAMED(kColorFormat, GR_COLORFORMAT_RGBA),
    VT_NAMED(kOrigin, GR_ORIGIN_UPPER_LEFT),
    VT_NAMED(kDepthMode, GR_DEPTHBUFFER_ZBUFFER),
    VT_NAMED(kCoordinateSpace, GR_WINDOW_COORDS),
    VT_NAMED(kCull, GR_CULL_DISABLE),
    VT_NAMED(kChromakey, GR_CHROMAKEY_DISABLE),
    VT_NAMED(kCompare, GR_CMP_GEQUAL),
    VT_NAMED(kCompare, GR_CMP_ALWAYS),
    VT_NAMED(kParam, GR_PARAM_XY),
    VT_NAMED(kParam, GR_PARAM_Z),
    VT_NAMED(kParam, GR_PARAM_W),
    VT_NAMED(kParam, GR_PARAM_Q),
    VT_NAMED(kParam, GR_PARAM_A),
    VT_NAMED(kParam, GR_PARAM_RGB),
    VT_NAMED(kParam, GR_PARAM_PARGB),
    VT_NAMED(kParam, GR_PARAM_ST0),
    VT_NAMED(kParam, GR_PARAM_ST1),
    VT_NAMED(kParam, GR_PARAM_Q0),
    VT_NAMED(kParam, GR_PARAM_Q1),
    VT_NAMED(kParam, GR_PARAM_FOG_EXT),
    VT_NAMED(kParamMode, GR_PARAM_DISABLE),
    VT_NAMED(kParamMode, GR_PARAM_ENABLE),
    VT_NAMED(kPrimitive, GR_TRIANGLES),
    VT_NAMED(kBuffer, GR_BUFFER_BACKBUFFER),
    VT_NAMED(kEnable, GR_PASSTHRU),
    VT_NAMED(kFogMode, GR_FOG_DISABLE),
    VT_NAMED(kFogMode, GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT),
    VT_NAMED(kCombineFunction, GR_COMBINE_FUNCTION_LOCAL),
    VT_NAMED(kCombineFunction, GR_COMBINE_FUNCTION_LOCAL_ALPHA),
    VT_NAMED(kCombineFunction, GR_COMBINE_FUNCTION_SCALE_OTHER),
    VT_NAMED(kCombineFactor, GR_COMBINE_FACTOR_NONE),
    VT_NAMED(kCombineFactor, GR_COMBINE_FACTOR_LOCAL),
    VT_NAMED(kCombineFactor, GR_COMBINE_FACTOR_LOCAL_ALPHA),
    VT_NAMED(kCombineFactor, GR_COMBINE_FACTOR_ONE),
    VT_NAMED(kCombineLocal, GR_COMBINE_LOCAL_ITERATED),
    VT_NAMED(kCombineLocal, GR_COMBINE_LOCAL_CONSTANT),
    VT_NAMED(kCombineOther, GR_COMBINE_OTHER_ITERATED),
    VT_NAMED(kCombineOther, GR_COMBINE_OTHER_TEXTURE),
    VT_NAMED(kCombineOther, GR_COMBINE_OTHER_CONSTANT),
    VT_NAMED(kBlend, GR_BLEND_ZERO),
    VT_NAMED(kBlend, GR_BLEND_ONE),
    VT_NAMED(kBlend, GR_BLEND_SRC_ALPHA),
    VT_NAMED(kBlend, GR_BLEND_ONE_MINUS_SRC_ALPHA),
    VT_NAMED(kBlend, GR_BLEND_SRC_COLOR),
    VT_NAMED(kBlend, GR_BLEND_DST_COLOR),
    VT_NAMED(kTmu, GR_TMU0),
    VT_NAMED(kTmu, GR_TMU1),
    VT_NAMED(kClamp, GR_TEXTURECLAMP_WRAP),
    VT_NAMED(kClamp, GR_TEXTURECLAMP_CLAMP),
    VT_NAMED(kFilter, GR_TEXTUREFILTER_POINT_SAMPLED),
    VT_NAMED(kFilter, GR_TEXTUREFILTER_BILINEAR),
    VT_NAMED(kMipMap, GR_MIPMAP_NEAREST),
    VT_NAMED(kMipMap, GR_MIPMAP_NEAREST_DITHER),
    VT_NAMED(kLevelMask, GR_MIPMAPLEVELMASK_BOTH),
    VT_NAMED(kTexFormat, GR_TEXFMT_INTENSITY_8),
    VT_NAMED(kTexFormat, GR_TEXFMT_RGB_565),
    VT_NAMED(kTexFormat, GR_TEXFMT_ARGB_1555),
    VT_NAMED(kTexFormat, GR_TEXFMT_ARGB_4444),
    VT_NAMED(kBool, FXFALSE),
    VT_NAMED(kBool, FXTRUE),
};

#undef VT_NAMED

}  // namespace

std::string ValueName(ValueKind kind, uint32_t value) {
  // The first match wins, so if two constants of one kind share a value, the one earlier in the
  // table names it.
  for (const NamedValue& n : kNames)
    if (n.kind == kind && n.value == value) return n.name;
  // Signed, so that an unnamed 0xFFFFFFFF reads as -1 and not as 4294967295.
  return std::to_string(static_cast<int32_t>(value));
}

// Recording is asked for once, here: a log switched on or off during the call does not cut its
// line in half. The log is kept by pointer and must outlive the record.
CallRecord::CallRecord(CallLog& log, const char* function) : log_(log.Recording() ? &log : nullptr) {
  if (log_) line_ = function;
}

CallRecord::~CallRecord() {
  if (!log_) return;
  // A refusal wins over an answer that was already set. Without either, answer_ is empty and the
  // line ends at the last argument.
  if (refused_)
    line_ += " refused";
  else
    line_ += answer_;
  log_->Record(std::move(line_));
}

CallRecord& CallRecord::Named(ValueKind kind, uint32_t value) {
  // Tested here as well as in Text, so the table is not searched while recording is off.
  return log_ ? Text(ValueName(kind, value)) : *this;
}

CallRecord& CallRecord::Int(int64_t value) { return log_ ? Text(std::to_string(value)) : *this; }

CallRecord& CallRecord::Hex(uint32_t value) {
  if (!log_) return *this;
  char text[16];
  // Padded to eight digits: 255 becomes 0x000000FF. That is ten characters and the terminator,
  // which the buffer holds.
  std::snprintf(text, sizeof text, "0x%08X", value);
  return Text(text);
}

CallRecord& CallRecord::Real(double value) {
  if (!log_) return *this;
  char text[32];
  // Six significant digits without trailing zeros: 1.0 prints as 1 and 1234567.0 as 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return Text(text);
}

CallRecord& CallRecord::Text(const std::string& text) {
  if (log_) {
    // The space goes before each part, so the line starts with the bare function name and has no
    // trailing blank.
    line_ += ' ';
    line_ += text;
  }
  return *this;
}

CallRecord& CallRecord::Answer(int64_t value) {
  // Kept apart from line_, so arguments added later still stand before the arrow. A second answer
  // replaces the first.
  if (log_) answer_ = " -> " + std::to_string(value);
  return *this;
}

}  // namespace pal::glide
