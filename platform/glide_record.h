// Lines of the 3-D board library's call log: one per call, enumerated values by name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/call_log.h"

namespace pal::glide {

// The kind of an enumerated argument, which picks its table of names.
enum class ValueKind {
  kGetName,
  kStringName,
  kResolution,
  kRefresh,
  kColorFormat,
  kOrigin,
  kDepthMode,
  kCoordinateSpace,
  kCull,
  kChromakey,
  kCompare,
  kParam,
  kParamMode,
  kPrimitive,
  kBuffer,
  kEnable,
  kFogMode,
  kCombineFunction,
  kCombineFactor,
  kCombineLocal,
  kCombineOther,
  kBlend,
  kTmu,
  kClamp,
  kFilter,
  kMipMap,
  kLevelMask,
  kTexFormat,
  kBool,
};

// The constant's name, or the number when it has none.
std::string ValueName(ValueKind kind, uint32_t value);

// Builds one line while recording is on and adds it to the log when it goes out of scope;
// does nothing otherwise.
class CallRecord {
 public:
  CallRecord(CallLog& log, const char* function);
  ~CallRecord();
  CallRecord(const CallRecord&) = delete;
  CallRecord& operator=(const CallRecord&) = delete;

  CallRecord& Named(ValueKind kind, uint32_t value);
  CallRecord& Int(int64_t value);
  CallRecord& Hex(uint32_t value);
  CallRecord& Real(double value);
  CallRecord& Text(const std::string& text);
  CallRecord& Answer(int64_t value);
  void Refuse() { refused_ = true; }
  bool Recording() const { return log_ != nullptr; }
  bool Refused() const { return refused_; }

 private:
  CallLog* log_;
  std::string line_;
  std::string answer_;
  bool refused_ = false;
};

}  // namespace pal::glide
