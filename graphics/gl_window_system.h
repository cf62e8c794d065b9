// The window-system calls of the OpenGL name table, made of pal::GlContext and pal::Window.
#pragma once

// The call of that name ("wglMakeCurrent", ...), null for a name that is none of them.
void* WindowSystemCall(const char* name);
