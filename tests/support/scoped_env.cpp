// Scoped environment variables for tests.
#include "tests/support/scoped_env.h"

#include <cstdlib>

namespace vt_test {

// The old value is copied before the environment changes, and had_ keeps an unset variable apart
// from an empty one, so the destructor restores either.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace vt_test
