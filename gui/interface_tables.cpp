// The interface definition's tables.
#include "gui/interface_tables.h"

float InterfaceScaleX = 1.0f;
float InterfaceScaleY = 1.0f;
CTextureRefArray InterfaceTextures;
