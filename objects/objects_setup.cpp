// The class registrations of this folder.
#include "objects/objects_setup.h"

#include "objects/order.h"
#include "world/class_registry.h"

namespace {

CClassRegistration g_classes[] = {
    {nullptr, kClassIdOrder, NewObjectOf<COrder>},
};

}  // namespace

int RegisterObjectClasses() {
  return RegisterClasses(g_classes, static_cast<int>(sizeof g_classes / sizeof g_classes[0]));
}
