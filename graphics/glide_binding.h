// The Glide library bound while the program runs: one variable per call, named and typed like
// the call of pal::glide.
#pragma once

#include "platform/glide.h"

// Null until BindGlide fills them and when the library lacks the name.
#define VT_GLIDE(name, bytes) extern decltype(&pal::glide::name) name;
#include "graphics/glide_functions.inc"
#undef VT_GLIDE

// Loads the library ("glide3x.dll") and fills every variable of the name table by the call's
// decorated name; 1 when it loaded, 0 when it did not (nothing is filled then, and a library
// bound before stays bound).
int BindGlide(const char* libraryName);
// Frees the library; the variables keep their values and are not called until the next
// BindGlide.
void UnbindGlide();
