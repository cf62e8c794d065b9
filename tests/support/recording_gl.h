// A recording form of the OpenGL library: opened by name like the system's, each call it answers
// is written to a log as a line such as "glEnable(0xb71)".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/call_log.h"

namespace vt_test {

// The file name BindOpenGL opens it by.
constexpr const char* kRecordingGlLibrary = "recording-gl.so";

// One at a time. Unsigned integers are written in hex, signed ones in decimal, floating-point
// values with %g; float arrays of the calls that take a known count as {a,b,...}, other
// pointers as "p". Calls answer 0 (null, false), glGetString the strings below.
class RecordingGl {
 public:
  RecordingGl();  // provides the library under kRecordingGlLibrary, recording
  ~RecordingGl();
  RecordingGl(const RecordingGl&) = delete;
  RecordingGl& operator=(const RecordingGl&) = delete;

  std::vector<std::string> Calls() const { return log.Calls(); }
  void ClearCalls() { log.ClearCalls(); }
  // Puts recorders into the extension variables (which BindOpenGL does not fill).
  void RecordExtensions();

  std::string vendor = "Vantorra";
  std::string renderer = "Recorder";
  std::string version = "1.1.0";
  std::string extensions;
  std::vector<std::string> missing;  // names the library does not have
  // Window-system calls the library has (the binding takes pal::GlContext's for the others),
  // each cast from a function of the variable's type.
  std::map<std::string, void*> windowSystem;
  pal::CallLog log;
};

}  // namespace vt_test
