// One back end opened as the program's start-up opens it: a private settings root naming it,
// the start-up's device listing, the graphics device open; and the demo frame drawn on it.
#pragma once

#include <memory>
#include <string>

namespace vt_test {
class DemoScene;
}

namespace backend_compare {

// The device type's back end (1 OpenGL, 2 Glide, 3 Direct3D) at width x height, from Open until
// the session ends, which closes the device and puts the graphics globals and settings back.
class CBackEndSession {
 public:
  CBackEndSession(int deviceType, int width, int height);
  ~CBackEndSession();
  CBackEndSession(const CBackEndSession&) = delete;
  CBackEndSession& operator=(const CBackEndSession&) = delete;
  // False with `error` set when the device is not listed or does not open.
  bool Open(std::string* error);

 private:
  struct Parts;
  int m_deviceType;
  bool m_open = false;
  std::unique_ptr<Parts> m_parts;
};

// One demo frame between RenderBeginFrame and RenderEndFrame(0) on the open back end.
void DrawDemoFrame(vt_test::DemoScene& scene);

}  // namespace backend_compare
