// The class registrations of this folder.
#include "objects/objects_setup.h"

#include "world/class_registry.h"

// No class of this folder is registered yet; each adds its line to a table passed to
// RegisterClasses, as world/world_setup.cpp does.
int RegisterObjectClasses() { return 1; }
