// The JPEG library bound while the program runs: one variable per call, named and typed like the
// call of pal::jpeg.
#pragma once

#include "platform/jpeg.h"

extern decltype(&pal::jpeg::ijlInit) ijlInit;
extern decltype(&pal::jpeg::ijlFree) ijlFree;
extern decltype(&pal::jpeg::ijlRead) ijlRead;
extern decltype(&pal::jpeg::ijlWrite) ijlWrite;
extern decltype(&pal::jpeg::ijlGetLibVersion) ijlGetLibVersion;
extern decltype(&pal::jpeg::ijlErrorStr) ijlErrorStr;

// Loads the library ("ijl10.dll") and fills the six variables; 1 when it loaded, 0 when it did
// not (nothing is filled then, and a library bound before stays bound).
int BindJpegLibrary(const char* libraryName);
// Frees the library when it is loaded.
void UnbindJpegLibrary();
// 1 while the library is loaded.
int IsJpegLibraryBound();
