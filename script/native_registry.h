// The holders of the script runtime's registry of native classes.
#pragma once

#include "core/array.h"
#include "core/ref_ptr.h"

// Empty from the start-up on, each released once at exit by the start-up's clean-ups; only the
// script runtime fills and reads them.
struct CNativeRegistryHolders {
  CRefPtr<CRefCounted> first;
  CRefPtr<CRefCounted> second;
  CRefArray<CRefCounted> classes;
};

extern CNativeRegistryHolders NativeRegistryHolders;
