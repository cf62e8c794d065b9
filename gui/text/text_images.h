// Images in GUI texts: the texture an image tag names and the size it is shown at.
#pragma once

#include <cstdint>

#include "gui/gui_quad.h"

class CTexture;
struct CTextTag;

struct CTextImage {
  CTexture* texture = nullptr;  // counted; the caller releases it
  CGuiRect source;              // in texture pixels
  int32_t width = 0, height = 0;  // on screen
};

// Loads the texture of an image tag (the default texture when the file does not load) and
// sizes the image for the screen width; 0 when not even the default texture loads.
int LoadTextImage(const CTextTag& tag, CTextImage* image);
// The line ascent and height an image of the displayed height asks for, by placement (b, j, t).
void FitLineToImage(char16_t placement, int imageHeight, int fontDescent, int* ascent, int* height);
