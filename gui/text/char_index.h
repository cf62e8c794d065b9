// The character of an element's laid-out edit text under a screen point.
#pragma once

class CGuiElement;

// The index of the character under (x, y), or -1 without a laid-out edit text, outside the
// element, above the text, beyond its last line or on a line without characters.
int CharIndexAtPoint(CGuiElement* element, int x, int y);
