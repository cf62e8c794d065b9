// The release rules of the counted bases.
#include "core/object_base.h"

namespace {

// One per thread, so a graph being read on one thread does not catch releases made on another.
thread_local constinit CReleaseWatch* t_releaseWatch = nullptr;

}  // namespace

CReleaseWatch* SwapReleaseWatch(CReleaseWatch* watch) {
  CReleaseWatch* previous = t_releaseWatch;
  t_releaseWatch = watch;
  return previous;
}

int32_t ReleasePersistentRef(CPersistentObject* object) {
  if (!object) return 0;
  int32_t count = --object->m_refCount;
  // The count is already lowered when the watch sees it, so the watch can tell a last release by a
  // zero count.
  if (t_releaseWatch && t_releaseWatch->TakeRelease(object)) return count;
  if (count == 0) {
    // Runs before the delete, while a derived class's override can still be reached.
    if (object->IsActive()) object->Deactivate();
    delete object;
  }
  return count;
}

int32_t CRefCounted::Release() {
  int32_t count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

int32_t ReleaseRefCounted(CRefCounted* object) { return object ? object->Release() : 0; }

int32_t CSharedSerializable::Release() {
  int32_t count = --m_refCount;
  if (count == 0) delete this;
  return count;
}
