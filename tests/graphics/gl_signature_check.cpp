// The OpenGL binding's call types and values checked against the system's own OpenGL headers
// when this file compiles: a call declared with another signature would be called with the
// wrong arguments. It is built on its own, apart from the binding's variables of the same names.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <type_traits>

#include "graphics/gl_types.h"

#define VT_GL(result, name, parameters) \
  static_assert(std::is_same_v<decltype(&::name), result(*) parameters>, #name);
#include "graphics/gl_functions.inc"
#undef VT_GL

#define VT_GL_EXTENSION(table, name, parameters) \
  static_assert(std::is_same_v<decltype(&::name), void(*) parameters>, #name);
#include "graphics/gl_extension_functions.inc"
#undef VT_GL_EXTENSION

// The name expands to the header's value, the second argument is the binding's.
#define VT_GL_CONSTANT(name, value) static_assert((name) == (value), #name);
#include "graphics/gl_constants.inc"
#undef VT_GL_CONSTANT
