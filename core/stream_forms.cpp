// The stream forms of the object bases and string arrays. They come with the streams; until
// those exist nothing can call them, and they report failure.
#include "core/object_base.h"
#include "core/str_array.h"

int CFlagObject::Load(CStream&) { return 0; }
int CFlagObject::Save(CStream&) { return 0; }
int CPersistentObject::Load(CStream&) { return 0; }
int CPersistentObject::Save(CStream&) { return 0; }
int CNarrowStrArray::Load(CStream&) { return 0; }
int CNarrowStrArray::Save(CStream&) { return 0; }
int CWideStrArray::Load(CStream&) { return 0; }
int CWideStrArray::Save(CStream&) { return 0; }
