// Counted test objects that log their deactivation and deletion.
#pragma once

#include <string>

#include "core/object_base.h"

namespace vt_test {

class CProbe : public CPersistentObject {
 public:
  CProbe(std::string* log, char name) : m_log(log), m_name(name) {}
  ~CProbe() override { *m_log += std::string("delete ") + m_name + ";"; }
  void Deactivate() override {
    *m_log += std::string("deactivate ") + m_name + ";";
    CPersistentObject::Deactivate();
  }

 private:
  std::string* m_log;
  char m_name;
};

class CCountedProbe : public CRefCounted {
 public:
  CCountedProbe(std::string* log, char name) : m_log(log), m_name(name) {}
  ~CCountedProbe() override { *m_log += std::string("delete ") + m_name + ";"; }

 private:
  std::string* m_log;
  char m_name;
};

}  // namespace vt_test
