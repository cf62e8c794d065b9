// The class registrations of this folder.
#include "objects/objects_setup.h"

#include "objects/passive_object.h"
#include "objects/touch_object.h"
#include "world/class_registry.h"

namespace {

CClassRegistration g_classes[] = {
    {nullptr, kClassIdPassiveObject, NewObjectOf<CPassiveObject>},
    {nullptr, kClassIdTouchObject, NewObjectOf<CTouchObject>},
};

}  // namespace

int RegisterObjectClasses() {
  InstallPassiveObjectHooks();
  return RegisterClasses(g_classes, static_cast<int>(sizeof g_classes / sizeof g_classes[0]));
}
