// The recording form of the platform layers: a switchable, thread-safe list of call lines.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace pal {

class CallLog {
 public:
  void SetRecording(bool on);
  bool Recording() const;
  // Kept only while recording.
  void Record(std::string line);
  std::vector<std::string> Calls() const;
  void ClearCalls();

 private:
  mutable std::mutex mutex_;
  bool recording_ = false;
  std::vector<std::string> calls_;
};

}  // namespace pal
