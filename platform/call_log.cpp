// The recording form of the platform layers: a switchable, thread-safe list of call lines.
#include "platform/call_log.h"

namespace pal {

void CallLog::SetRecording(bool on) {
  std::lock_guard lock(mutex_);
  recording_ = on;
}

bool CallLog::Recording() const {
  std::lock_guard lock(mutex_);
  return recording_;
}

void CallLog::Record(std::string line) {
  std::lock_guard lock(mutex_);
  if (recording_) calls_.push_back(std::move(line));
}

std::vector<std::string> CallLog::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void CallLog::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace pal
