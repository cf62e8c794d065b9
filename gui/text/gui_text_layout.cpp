// The cached layout's clean-up.
#include "gui/text/gui_text_layout.h"

CGuiTextLayout::~CGuiTextLayout() { delete caretQuad; }
