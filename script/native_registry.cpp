// The holders of the native class registry.
#include "script/native_registry.h"

CNativeRegistryHolders NativeRegistryHolders;
