// A downcast that remembers the last dynamic type it succeeded for, so that long runs of objects
// of one class (the units of a packed square) skip the walk up the class tree.
#pragma once

#include <atomic>
#include <typeinfo>

// dynamic_cast<To*>(object), answered by a plain static_cast when the object's dynamic type is
// the one the last successful cast met: that type is known to derive from To.
template <class To, class From>
To* RememberedCast(From* object) {
  static std::atomic<const std::type_info*> known{nullptr};
  if (!object) return nullptr;
  const std::type_info* type = &typeid(*object);
  if (type == known.load(std::memory_order_relaxed)) return static_cast<To*>(object);
  To* cast = dynamic_cast<To*>(object);
  if (cast) known.store(type, std::memory_order_relaxed);
  return cast;
}
