// The installed reader of drawn objects and its stand-in.
#include "graphics/model_object_access.h"

namespace {
CModelObjectAccess g_noObjects;
CModelObjectAccess* g_access = &g_noObjects;
}  // namespace

CModelObjectAccess& ModelObjectAccess() { return *g_access; }
void SetModelObjectAccess(CModelObjectAccess* access) { g_access = access ? access : &g_noObjects; }
